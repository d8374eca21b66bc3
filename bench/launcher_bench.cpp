// CPU time of the main loop over the headless console: one Choose pass per key, one
// Window-Move pass per key, with and without the diff renderer's work at each presentation,
// and the renderer on its own. Run in a scratch directory (the launcher's files go there).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/main_loop.h"
#include "bench/frame_sequence.h"
#include "console/renderer.h"
#include "platform/fatal.h"
#include "platform/process.h"
#include "platform/program_recorder.h"

namespace {

constexpr long kKeysPerRun = 1000;

// Starts the launcher (not timed), then runs kKeysPerRun keys of `cycle` through its main loop.
void RunKeys(benchmark::State& state, int moveMode, std::vector<std::string> cycle, bool render) {
  WriteSettingsFile(moveMode, 1, 1);
  std::vector<std::string> programs;
  RecordOutsidePrograms(&programs);
  RecordingConsole console;
  console.cycle = std::move(cycle);
  console.render = render;
  for (auto _ : state) {
    state.PauseTiming();
    StartHeadlessConsole();
    UseConsoleBackend(&console);
    console.current = 0;
    console.reads = 0;  // the first screen: start-up only
    try {
      RunLauncher();
    } catch (const KeysExhausted&) {
    }
    console.reads = kKeysPerRun;
    state.ResumeTiming();
    try {
      RunMainLoop();
    } catch (const KeysExhausted&) {
    } catch (const ProgramEnd&) {
    }
  }
  UseConsoleBackend(nullptr);
  RecordOutsidePrograms(nullptr);
  state.SetItemsProcessed(state.iterations() * kKeysPerRun);
  state.counters["us_per_key"] =
      benchmark::Counter(static_cast<double>(state.iterations() * kKeysPerRun) / 1e6,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Typed "P" and "H" act as Down and Up in one pass each (an arrow key is a 0 and its scan
// code: two passes).
void BM_ChoosePass(benchmark::State& state) {
  RunKeys(state, 0, {"P", "H"}, false);
}
void BM_ChoosePassRendered(benchmark::State& state) {
  RunKeys(state, 0, {"P", "H"}, true);
}
void BM_ChooseArrowKeyRendered(benchmark::State& state) {
  RunKeys(state, 0, {std::string("\0P", 2), std::string("\0H", 2)}, true);
}
void BM_ChooseWindowStepRendered(benchmark::State& state) {
  RunKeys(state, 0, {"M", "K"}, true);
}
void BM_WindowMovePass(benchmark::State& state) {
  RunKeys(state, 1, {"M", "K"}, false);
}
void BM_WindowMovePassRendered(benchmark::State& state) {
  RunKeys(state, 1, {"M", "K"}, true);
}
void BM_UnlistedKeyRendered(benchmark::State& state) {
  RunKeys(state, 0, {"x"}, true);
}

// The renderer alone on the first screen of the standard run: unchanged (the usual case
// for a pass whose drawing changes nothing) and a full repaint.
std::vector<Step>& RecordedSteps() {
  static std::vector<Step> steps = [] {
    WriteSettingsFile(0, 1, 1);
    std::vector<Step> s = StandardSteps();
    RecordRun(s);
    return s;
  }();
  return steps;
}

void BM_RenderUnchanged(benchmark::State& state) {
  const Frame& frame = RecordedSteps()[0].frames.back();
  Renderer renderer;
  StartRenderer(renderer, AnsiTerminalCaps());
  RenderScreen(renderer, frame.screen, frame.written);
  for (auto _ : state) {
    benchmark::DoNotOptimize(RenderScreen(renderer, frame.screen, frame.written));
  }
}

void BM_RenderFullRepaint(benchmark::State& state) {
  const Frame& frame = RecordedSteps()[0].frames.back();
  Renderer renderer;
  StartRenderer(renderer, AnsiTerminalCaps());
  for (auto _ : state) {
    RepaintAll(renderer);
    benchmark::DoNotOptimize(RenderScreen(renderer, frame.screen, frame.written));
  }
}

void BM_StartUpToFirstScreen(benchmark::State& state) {
  WriteSettingsFile(0, 1, 1);
  std::vector<std::string> programs;
  RecordOutsidePrograms(&programs);
  RecordingConsole console;
  console.cycle = {"x"};
  console.render = true;
  for (auto _ : state) {
    StartHeadlessConsole();
    UseConsoleBackend(&console);
    console.reads = 0;
    try {
      RunLauncher();
    } catch (const KeysExhausted&) {
    }
  }
  UseConsoleBackend(nullptr);
  RecordOutsidePrograms(nullptr);
}

}  // namespace

BENCHMARK(BM_ChoosePass);
BENCHMARK(BM_ChoosePassRendered);
BENCHMARK(BM_ChooseArrowKeyRendered);
BENCHMARK(BM_ChooseWindowStepRendered);
BENCHMARK(BM_UnlistedKeyRendered);
BENCHMARK(BM_WindowMovePass);
BENCHMARK(BM_WindowMovePassRendered);
BENCHMARK(BM_RenderUnchanged);
BENCHMARK(BM_RenderFullRepaint);
BENCHMARK(BM_StartUpToFirstScreen);

int main(int argc, char** argv) {
  // The launcher's files go into a scratch directory of its own.
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("bhr-bench-" + std::to_string(getpid()));
  if (const char* given = std::getenv("BHR_BENCH_DIR")) dir = given;
  std::filesystem::create_directories(dir);
  std::filesystem::current_path(dir);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
