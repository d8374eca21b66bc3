#include "screen/title.h"

void DrawTitleFrame() {}
void ShowHint() {}
void ShowModePrompt() {}
void ShowHelp() {}
