#pragma once
// The rules that tie one choice to another or keep a value in its range. The main loop applies
// them before it draws, so that drawing only reads the launcher state.

// A fixed level turns the "Levels" patch on: the add-on's levels live in it.
void ApplyChoiceRules();
// Stores the current item as the active window's remembered one; ComPort's stays within its
// four ports.
void RememberActiveItem();
