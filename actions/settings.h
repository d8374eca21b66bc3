#pragma once
// The settings file: 73 lines, one stored field each, in a fixed order.

#include <string_view>

void SaveSettings(std::string_view fileName);
// Reads every stored field, then redraws the title frame.
void LoadSettings(std::string_view fileName);
// Start-up: creates "bhrstart.cfg" from the backup through the command interpreter when the
// directory search does not find it.
void EnsureSettingsFile();
