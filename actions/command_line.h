#pragma once
// The game command line built from the choices: launched, written as the batch file, or only
// built.

// What the built line is for; any other value only builds it.
enum class CommandLineMode : int {
  BuildOnly = 0,
  Launch = 1,     // F10: run it through the command interpreter on a cleared black screen
  BatchFile = 2,  // "Build BHR.BAT": write it as "bhr.bat" and say so
};

// Saves the settings, then builds the line into commandLine ("doom " or a driver with its
// options, the start map, the game options and the add-on files) and does what `mode` asks.
// Several players without a connection type launch or write nothing but a notice.
void BuildGameCommandLine(CommandLineMode mode);
// Replaces commandLine with the driver program of the chosen connection type and its options
// (nodes, COM ports, answer or dial).
void BuildDriverPrefix();
