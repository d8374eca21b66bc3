#pragma once
// The settings file: 73 lines, one stored field each, in a fixed order.

#include <string_view>

// Writes every stored field to the file fileName, one line each (no extra files as "0").
void SaveSettings(std::string_view fileName);
// Clears the screen to blue, reads every stored field from the file fileName, then redraws
// the title frame.
void LoadSettings(std::string_view fileName);
// Start-up: creates "bhrstart.cfg" from the backup through the command interpreter when the
// directory search does not find it.
void EnsureSettingsFile();
