#pragma once
// The game command line: launch (mode 1), batch file (mode 2), or build only.

void BuildGameCommandLine(int mode);
void BuildDriverPrefix();
