/*
 * The settings calls here have empty bodies, so they leave the launcher state unchanged.
 */
#include "core/settings.h"

void SaveSettings(std::string_view) {}
void LoadSettings(std::string_view) {}
void EnsureSettingsFile() {}
