#pragma once
// The launcher state of a fresh start.

// Every field to 0 or empty, then the start values: the stored fields' from the settings
// table, the rest (colours, the settings file's name) their own.
void GiveStartValues();
