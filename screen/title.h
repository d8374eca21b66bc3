#pragma once
// The fixed screens: title frame, hint line, mode prompt and help page.

void DrawTitleFrame();
void ShowHint();
void ShowModePrompt();
// Shows the help page until a key is waiting (the key is left for the caller), then redraws
// the title frame.
void ShowHelp();
