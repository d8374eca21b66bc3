#pragma once
// The rules that tie one choice to another. The main loop applies them before it draws, so that
// drawing only reads the launcher state.

// A fixed level turns the "Levels" patch on: the add-on's levels live in it.
void ApplyChoiceRules();
