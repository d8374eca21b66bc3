#pragma once
// The fixed screens: title frame, hint line, mode prompt and help page.

// Clears the screen to blue and draws the title frame with the hint box in its bottom border.
void DrawTitleFrame();
// Blanks the hint line on row 25 and writes the hint of the current window and item.
void ShowHint();
// Writes the Window-Move mode prompt on the hint line.
void ShowModePrompt();
// Shows the help page until a key is waiting (the key is left for the caller), then redraws
// the title frame.
void ShowHelp();
