#include "actions/tool_runner.h"

void ToolRunner(std::string_view, std::string_view, int) {}
void DoomVersionDialog() {}
