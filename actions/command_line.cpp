#include "actions/command_line.h"

void BuildGameCommandLine(int) {}
void BuildDriverPrefix() {}
