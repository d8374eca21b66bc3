#pragma once
// The screens the launcher presents for a fixed run of keys, recorded through a console
// backend of the benchmarks' own, so that other renderers can be fed the very same frames.

#include <string>
#include <vector>

#include "console/console.h"
#include "console/headless_console.h"

// One presentation: the buffer and the cells written since the terminal was last taken back.
struct Frame {
  ConsoleScreen screen;
  WrittenCells written;
};

// One step of the run: the DOS key codes handed over at once (as a terminal read delivers a
// whole escape sequence), and every frame presented until the launcher next waits for keys.
struct Step {
  std::string name;
  std::string keys;
  std::vector<Frame> frames;
};

// The run every renderer comparison uses: the first screen in Choose mode on the Map window,
// a cursor step (Down), an unlisted key, Space into Window-Move mode, and a window move
// (Right). The names match those the measuring script prints.
std::vector<Step> StandardSteps();

// Writes "bhrstart.cfg" in the current directory: the start values, with the mode, the
// active window and its item given.
void WriteSettingsFile(int moveMode, int window, int item);

// A backend that records every presentation into `steps` and hands over one step's keys per
// blocking read; after the last step it throws KeysExhausted. It can also run the diff
// renderer on each frame, so that a benchmark pays what the terminal backend pays.
struct RecordingConsole : ConsoleBackend {
  std::vector<Step>* steps = nullptr;  // nullptr: frames are not kept, `cycle` gives the keys
  size_t current = 0;
  // Without steps: the keys handed over, one read each, round and round, `reads` times.
  std::vector<std::string> cycle;
  long reads = 0;
  bool render = false;
  void Present(const ConsoleScreen& screen) override;
  void ReadKeys(std::string& keys, bool wait) override;
};

// Runs the launcher headless in the current directory (which must hold a settings file) over
// `steps`, filling in each step's frames.
void RecordRun(std::vector<Step>& steps);
