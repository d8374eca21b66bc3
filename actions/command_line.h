#pragma once
// The game command line built from the choices: launched, written as the batch file, or only
// built; and shown as it is before anything runs (F9).

// What the built line is for; any other value only builds it.
enum class CommandLineMode : int {
  BuildOnly = 0,
  Launch = 1,     // F10: run it through the command interpreter on a cleared black screen
  BatchFile = 2,  // "Build BHR.BAT": write it as "bhr.bat" and say so
};

// Saves the settings, then builds the line into commandLine ("doom " or a driver with its
// options, the start map, the game options and the add-on files) and does what `mode` asks.
// A line that cannot run (see CommandLineCanRun) launches or writes nothing but a notice; a
// launch first names what the line needs and the directory lacks, and goes ahead on Enter.
void BuildGameCommandLine(CommandLineMode mode);
// Replaces commandLine with the driver program of the chosen connection type and its options
// (nodes, COM ports, answer or dial).
void BuildDriverPrefix();
// The line from the choices into commandLine, whole; nothing saved, nothing run.
void ComposeGameCommandLine();
// Whether the line can run at all: when it cannot (no connection type for several players, no
// number to call), the notice that says why is shown and waited for.
bool CommandLineCanRun();
// The line that F10 would hand to the interpreter, in a notice with its length; waits for any
// key. Saves nothing and runs nothing.
void ShowGameCommandLine();
