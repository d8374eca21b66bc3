#pragma once
// The one-time installation steps and their product files.

struct InstallStep;

// Runs one installation step: when its product file is missing, clears the screen, runs the
// step's program with its arguments through the command interpreter (for the game executable's
// patch after backing the executable up as "OLD.EXE"), and then says in a notice on row 10
// whether the product exists, waiting for a key. When the product is there already, it says so
// and runs nothing. Where the built-in interpreter finds no deusf, deutex merges instead,
// started directly with the IWAD FindIwad chose (a notice, and nothing run, when none plays the
// add-on).
void ToolRunner(const InstallStep& step);
// The "Build Executable" step: asks in a box which game version the executable is (1.666 or
// 1.9; Esc cancels) and patches it with that version's patch through ToolRunner.
void DoomVersionDialog();
