#pragma once
// Start-up and the main loop with its two modes.

// Start values, backup, settings bootstrap and first load.
void StartUp();
// Screen, Window-Move and Choose passes until Esc or "e" (which end the program).
void RunMainLoop();
// StartUp, then RunMainLoop: the whole launcher. Ends only through ProgramEnd.
void RunLauncher();
