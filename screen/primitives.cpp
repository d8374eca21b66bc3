#include "screen/primitives.h"

void DrawItemRow(int, int, std::string_view) {}
void DrawFrame(int, int, int, int, int, int, int, std::string_view) {}
void MessageBox(int, int, int, std::string_view) {}
void WaitKey() {}
void DrawMark(int, int, int) {}
void DrawHelpRow(int) {}
