// The launcher's entry point: answers --help and --version, or takes the terminal, runs the
// launcher, gives the terminal back and ends with the launcher's exit code.

#include <cstdlib>
#include <iostream>
#include <string>

#include "actions/engine_choice.h"
#include "app/arguments.h"
#include "app/main_loop.h"
#include "core/launcher_state.h"
#include "platform/fatal.h"
#include "platform/terminal.h"
#include "platform/text_file.h"

int main(int argc, char** argv) {
  std::string engineProgram;
  if (std::optional<int> answered =
          AnswerArguments(argc, argv, std::cout, std::cerr, engineProgram)) {
    return *answered;
  }
  StartTerminalConsole();
  int exitCode = 0;
  // Why the start-up failed, said on standard error once the terminal is the shell's again.
  std::string complaint;
  bool started = false;
  try {
    StartUp(engineProgram);
    started = true;
    ReadEngineChoice();
    RunMainLoop();
  } catch (const ProgramEnd& end) {
    exitCode = end.exitCode;
    // The copy that makes the first settings file is the one program start-up runs.
    if (!started && exitCode != 0 && !launcher.shellFailure.empty()) {
      complaint = "cannot make " + launcher.settingsFileName + ": " + launcher.shellFailure;
    }
  } catch (const FileRefused& refused) {
    // Only start-up lets one through: the main loop shows it in a notice and goes on.
    exitCode = 1;
    complaint = refused.reason + "; it was left as it is";
  }
  StopTerminalConsole();
  if (!complaint.empty()) std::cerr << "bhrstart: " << complaint << '\n';
  return exitCode;
}
