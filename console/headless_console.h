#pragma once
// The headless console of the tests, fuzzers and benchmarks: presents nothing, counts
// presentations and bells, and takes its keys from a script of DOS codes ("\0H" is Up). For
// each key it hands out it notes where the terminal would show its cursor.

#include <string>
#include <string_view>
#include <vector>

#include "console/console_backend.h"

struct HeadlessConsole : ConsoleBackend {
  std::string script;
  size_t next = 0;
  int presentations = 0;
  int bells = 0;
  int suspensions = 0;
  // One entry per key handed out: "-" while the cursor is hidden, else "+" and its place.
  std::vector<std::string> cursorAtKeys;
  void Present(const ConsoleScreen&) override { ++presentations; }
  // The next key of the script; KeysExhausted when a wait finds none left.
  void ReadKeys(std::string& keys, bool wait) override;
  void Bell() override { ++bells; }
  void Suspend() override { ++suspensions; }
};

// Resets the buffer and the key queue and installs a fresh headless console with `script`.
HeadlessConsole& StartHeadlessConsole(std::string_view script = {});
