#pragma once
// Drawing primitives shared by every screen: item row, framed window, message box, key wait,
// choice mark and help row.

#include <string_view>

void DrawItemRow(int column, int row, std::string_view label);
void DrawFrame(int column, int row, int dashCount, int padCount, int rowCount, int fillCount,
               int frameColour, std::string_view title);
void MessageBox(int column, int row, int width, std::string_view text);
void WaitKey();
void DrawMark(int column, int row, int item);
void DrawHelpRow(int row);
