#pragma once
// The game command line built from the choices: launched, written as the batch file, or only
// built; and shown as it is before anything runs (F9).

// What the built line is for; any other value only builds it.
enum class CommandLineMode : int {
  BuildOnly = 0,
  Launch = 1,     // F10: run it through the command interpreter on a cleared black screen
  BatchFile = 2,  // "Build BHR.BAT": write it as "bhr.bat" and say so
};

// Saves the settings, then builds the game into gamePieces and its DOS line into commandLine
// ("doom " or a driver with its options, the start map, the game options and the add-on files)
// and does what `mode` asks.
// A line that cannot run (several players without a connection type, a call without a
// number) launches or writes nothing but a notice saying why; a launch first names what the
// line needs and the directory lacks, and goes ahead only on Enter.
void BuildGameCommandLine(CommandLineMode mode);
// The line that F10 would hand to the interpreter, built the same way, in a notice with its
// length; waits for any key. Saves nothing and runs nothing; a line that cannot run gets the
// notice F10 gives.
void ShowGameCommandLine();
