// The launcher's entry point: answers --help and --version, or takes the terminal, runs the
// launcher, gives the terminal back and ends with the launcher's exit code.

#include <cstdlib>
#include <iostream>
#include <string>

#include "app/arguments.h"
#include "app/main_loop.h"
#include "platform/fatal.h"
#include "platform/terminal.h"

int main(int argc, char** argv) {
  std::string engineProgram;
  if (std::optional<int> answered =
          AnswerArguments(argc, argv, std::cout, std::cerr, engineProgram)) {
    return *answered;
  }
  StartTerminalConsole();
  int exitCode = 0;
  try {
    RunLauncher(engineProgram);
  } catch (const ProgramEnd& end) {
    exitCode = end.exitCode;
  }
  StopTerminalConsole();
  return exitCode;
}
