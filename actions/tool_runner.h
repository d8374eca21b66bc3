#pragma once
// The one-time installation steps and their product files.

#include <string_view>

// Runs one installation step: when the file productName is missing, clears the screen, runs
// command through the command interpreter (for the game executable's patch after backing
// the executable up as "OLD.EXE"), and then says in a notice on row 10 whether productName
// exists, waiting for a key. When productName is there already, it says so and runs nothing.
// messageWidth is the width of the "already exists" notice box; the other two notices are
// as much narrower or wider as their words are shorter or longer.
void ToolRunner(std::string_view command, std::string_view productName, int messageWidth);
// The "Build Executable" step: asks in a box which game version the executable is (1.666 or
// 1.9; Esc cancels) and patches it with that version's patch through ToolRunner.
void DoomVersionDialog();
