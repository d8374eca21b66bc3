#include "platform/terminal.h"

void StartTerminalConsole() {}
void StopTerminalConsole() {}
