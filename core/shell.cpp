#include "core/shell.h"

void RunThroughShell(std::string_view) {}
void ScratchCopy(std::string_view) {}
void NumberToText(int16_t) {}
