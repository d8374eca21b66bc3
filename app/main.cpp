// The launcher's entry point: takes the terminal, runs the launcher, gives the terminal back
// and ends with the launcher's exit code.

#include <cstdlib>

#include "app/main_loop.h"
#include "platform/fatal.h"
#include "platform/terminal.h"

int main() {
  StartTerminalConsole();
  int exitCode = 0;
  try {
    RunLauncher();
  } catch (const ProgramEnd& end) {
    exitCode = end.exitCode;
  }
  StopTerminalConsole();
  return exitCode;
}
