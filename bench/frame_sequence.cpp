/*
 * Plays a fixed run of keys through the launcher and keeps the screens it presents. RecordRun
 * installs a RecordingConsole as the backend; Present files each frame under the current step, and
 * a blocking ReadKeys moves to the next. Running out of steps throws, which ends the otherwise
 * endless main loop.
 */
#include "bench/frame_sequence.h"

#include <fstream>

#include "app/main_loop.h"
#include "console/renderer.h"
#include "core/launcher_state.h"
#include "platform/fatal.h"
#include "platform/process.h"
#include "platform/program_recorder.h"
#include "tests/support/settings_file.h"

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
  // The first step has no keys, since its frames come before the first wait. An arrow key starts
  // with a zero byte, so its length is given.
  return {
      {"first screen", "", {}},
      {"cursor step (Down)", std::string("\0P", 2), {}},
      {"unlisted key (x)", "x", {}},
      {"Space to Window-Move", " ", {}},
      {"window move (Right)", std::string("\0M", 2), {}},
  };
}

void WriteSettingsFile(int moveMode, int window, int item) {
  std::string text = SettingsText({{SettingsLine::CurrentWindow, std::to_string(window)},
                                   {WindowItemLine(window), std::to_string(item)},
                                   {SettingsLine::CurrentItem, std::to_string(item)},
                                   {SettingsLine::MoveMode, std::to_string(moveMode)}});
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
  // Moves on before handing over keys, so the first wait already gives the second step's; with
  // five steps the fifth wait ends the run.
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
  // The recorder and the program list are local, so both are detached before they go.
  UseConsoleBackend(nullptr);
  RecordOutsidePrograms(nullptr);
}
