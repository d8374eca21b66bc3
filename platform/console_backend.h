#pragma once
// Where the console's presentation and keys come from: the real terminal, or a headless
// screen with scripted keys for tests. Only platform/ uses this header directly.

#include <string>
#include <string_view>

#include "platform/console.h"

struct ConsoleBackend {
  virtual ~ConsoleBackend() = default;
  // Show the buffer. Called before every wait and before an outside program.
  virtual void Present(const ConsoleScreen& screen) = 0;
  // Append the DOS key codes that are ready to `keys`; block until at least one is there
  // when `wait` is true. A headless backend whose script is used up throws KeysExhausted.
  virtual void ReadKeys(std::string& keys, bool wait) = 0;
  // Rings the bell (control code 7).
  virtual void Bell() {}
  // Hand the terminal to an outside program and take it back afterwards.
  virtual void Suspend() {}
  virtual void Resume() {}
};

// Which cells the console has written since the terminal was last taken back from an outside
// program. ClearScreen and a scroll count as writing every cell.
struct WrittenCells {
  bool cells[kScreenRows][kScreenColumns] = {};
};
const WrittenCells& CellsWrittenSinceResume();
// The terminal has just been taken back: no cell counts as written any more.
void ForgetWrittenCells();

// Thrown by the headless backend when a test's key script has no key left.
struct KeysExhausted {};

// Installs a backend; the console does not own it. nullptr selects the headless default.
void UseConsoleBackend(ConsoleBackend* backend);
ConsoleBackend& CurrentConsoleBackend();

// The headless console of the tests: presents nothing, counts presentations and bells,
// and takes its keys from a script of DOS codes ("\0H" is Up).
struct HeadlessConsole : ConsoleBackend {
  std::string script;
  size_t next = 0;
  int presentations = 0;
  int bells = 0;
  int suspensions = 0;
  void Present(const ConsoleScreen&) override { ++presentations; }
  void ReadKeys(std::string& keys, bool wait) override;
  void Bell() override { ++bells; }
  void Suspend() override { ++suspensions; }
};

// Resets the buffer and the key queue and installs a fresh headless console with `script`.
HeadlessConsole& StartHeadlessConsole(std::string_view script = {});
