#pragma once
// The one-time installation steps and their product files.

#include <string_view>

void ToolRunner(std::string_view command, std::string_view productName, int messageWidth);
void DoomVersionDialog();
