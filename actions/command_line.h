#pragma once
// The game command line: launch (mode 1), batch file (mode 2), or build only; and the line
// shown before anything runs (F9).

// Saves the settings, builds the line and, in modes 1 and 2, launches it or writes bhr.bat.
// A launch first checks that the program and the files the line names are there.
void BuildGameCommandLine(int mode);
void BuildDriverPrefix();
// The line from the choices into commandLine, whole; nothing saved, nothing run.
void ComposeGameCommandLine();
// Whether the line can run at all: when it cannot (no connection type for several players, no
// number to call), the notice that says why is shown and waited for.
bool CommandLineCanRun();
// The line that F10 would hand to the interpreter, in a notice with its length; waits for any
// key. Saves nothing and runs nothing.
void ShowGameCommandLine();
