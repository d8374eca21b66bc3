/*
 * Plays a script as console input, one character per read.
 */
#include "platform/headless_console.h"

void HeadlessConsole::ReadKeys(std::string& keys, bool wait) {
  if (next < script.size()) {
    keys.push_back(script[next++]);
  } else if (wait) {
    throw KeysExhausted{};
  }
}

HeadlessConsole& StartHeadlessConsole(std::string_view script) {
  static HeadlessConsole headless;
  // Starting again resets the same static object, so references returned earlier see the new
  // script.
  headless = HeadlessConsole{};
  headless.script = std::string(script);
  ResetConsole();
  UseConsoleBackend(&headless);
  return headless;
}
