#include "bench/frame_sequence.h"

#include <fstream>

#include "core/launcher_state.h"
#include "app/main_loop.h"
#include "platform/fatal.h"
#include "platform/process.h"
#include "platform/program_recorder.h"
#include "platform/renderer.h"

namespace {

Renderer& BenchRenderer() {
  static Renderer renderer = [] {
    Renderer r;
    StartRenderer(r, AnsiTerminalCaps());
    return r;
  }();
  return renderer;
}

}  // namespace

std::vector<Step> StandardSteps() {
  return {
      {"first screen", "", {}},
      {"cursor step (Down)", std::string("\0P", 2), {}},
      {"unlisted key (x)", "x", {}},
      {"Space to Window-Move", " ", {}},
      {"window move (Right)", std::string("\0M", 2), {}},
  };
}

void WriteSettingsFile(int moveMode, int window, int item) {
  const int places[18] = {29, 10, 55, 19, 59, 14, 57, 8, 51, 3, 32, 2, 10, 3, 3, 8, 3, 17};
  std::string text;
  auto line = [&](const std::string& value) { text += value + "\r\n"; };
  for (int place : places) line(std::to_string(place));
  for (int n = 19; n <= 57; ++n) line("0");
  line(std::to_string(window));  // 58: the active window
  for (int w = 1; w <= kWindowCount; ++w) line(w == window ? std::to_string(item) : "1");
  line(std::to_string(item));  // 68: the current item
  line("2");
  line("8");
  line(std::string(kDefaultPhoneNumber));
  line(std::to_string(moveMode));  // 72
  line("0");
  std::ofstream("bhrstart.cfg", std::ios::binary) << text;
}

void RecordingConsole::Present(const ConsoleScreen& screen) {
  if (render) {
    std::string bytes = RenderScreen(BenchRenderer(), screen, CellsWrittenSinceResume());
    (void)bytes;
  }
  if (steps && current < steps->size()) {
    (*steps)[current].frames.push_back(Frame{screen, CellsWrittenSinceResume()});
  }
}

void RecordingConsole::ReadKeys(std::string& keys, bool wait) {
  // A terminal that is not sent anything has no key waiting.
  if (!wait) return;
  if (!steps) {
    if (reads-- <= 0) throw KeysExhausted{};
    keys += cycle[current++ % cycle.size()];
    return;
  }
  if (++current >= steps->size()) throw KeysExhausted{};
  keys += (*steps)[current].keys;
}

void RecordRun(std::vector<Step>& steps) {
  std::vector<std::string> programs;
  RecordOutsidePrograms(&programs);
  StartHeadlessConsole();
  RecordingConsole recorder;
  recorder.steps = &steps;
  UseConsoleBackend(&recorder);
  try {
    RunLauncher();
  } catch (const KeysExhausted&) {
  } catch (const ProgramEnd&) {
  }
  UseConsoleBackend(nullptr);
  RecordOutsidePrograms(nullptr);
}
