/*
 * Runs the start-up step to its end before entering the main loop.
 */
#include "core/main_loop.h"

void StartUp() {}
void RunMainLoop() {}
void RunLauncher() { StartUp(); RunMainLoop(); }
