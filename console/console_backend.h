#pragma once
// Where the console's presentation and keys come from: the real terminal, or the headless
// screen with scripted keys of the tests (console/headless_console.h). Implemented by the
// host's terminal code; tests, fuzzers and benchmarks use it to install their own.

#include <string>
#include <string_view>

#include "console/console.h"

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
  // Whether this is the terminal the launcher was started on. Only then does an outside program
  // get it as the foreground, and a failed one wait there for a key; a test's headless screen
  // leaves whatever terminal the test runs in alone.
  virtual bool HoldsTerminal() const { return false; }
  // From the start until the launcher first reads keys (before its first screen), Ctrl-C ends
  // it at once, whatever it is waiting for (a slow file, the start-up copy): "^C", exit code
  // 255, the terminal given back. While this holds, an outside program leaves the break to the
  // launcher, which ends the program too.
  virtual bool BreakEndsAtOnce() const { return false; }
};

// Which cells the console has written since the terminal was last taken back from an outside
// program. ClearScreen and a scroll count as writing every cell.
struct WrittenCells {
  bool cells[kScreenRows][kScreenColumns] = {};
  bool cleared = false;  // ClearScreen has run
};
const WrittenCells& CellsWrittenSinceResume();
// The terminal has just been taken back: no cell counts as written any more.
void ForgetWrittenCells();

// Thrown by a backend that can never give another key (a test's key script used up, or no
// backend installed at all).
struct KeysExhausted {};

// Installs a backend; the console does not own it. nullptr selects none: nothing is shown and
// a wait for a key throws KeysExhausted.
void UseConsoleBackend(ConsoleBackend* backend);
ConsoleBackend& CurrentConsoleBackend();

// Starts the console afresh: the buffer, its colours and cursor, the keys not yet taken and the
// record of written cells.
void ResetConsole();
