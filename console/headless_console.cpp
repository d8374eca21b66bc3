/*
 * Hands the console one scripted code per read, waiting or not, so each noted cursor place belongs
 * to a single code.
 */
#include "console/headless_console.h"

#include <cstdio>

void HeadlessConsole::ReadKeys(std::string& keys, bool wait) {
  if (next < script.size()) {
    keys.push_back(script[next++]);
    char place[32] = "-";
    if (console.cursorShown) {
      std::snprintf(place, sizeof place, "+%d,%d", console.cursorColumn, console.cursorRow);
    }
    cursorAtKeys.push_back(place);
  } else if (wait) {
    throw KeysExhausted{};
  }
}

HeadlessConsole& StartHeadlessConsole(std::string_view script) {
  static HeadlessConsole headless;
  // All calls share one instance, so a reference kept from an earlier start now sees the new
  // script and zeroed counts.
  headless = HeadlessConsole{};
  headless.script = std::string(script);
  ResetConsole();
  UseConsoleBackend(&headless);
  return headless;
}
