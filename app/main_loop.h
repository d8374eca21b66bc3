#pragma once
// Start-up and the main loop with its two modes.

#include <string_view>

// Start values, backup, settings bootstrap and first load; engineProgram is the program given
// with --engine ("" without it).
void StartUp(std::string_view engineProgram = {});
// Screen, Window-Move and Choose passes until Esc or "e" (which end the program).
void RunMainLoop();
// StartUp, then RunMainLoop: the whole launcher. Ends only through ProgramEnd.
void RunLauncher(std::string_view engineProgram = {});
