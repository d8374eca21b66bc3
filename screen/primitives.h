#pragma once
// Drawing primitives shared by every screen: item row, framed window, message box, notice
// box, key waits, choice mark and help row.

#include <string>
#include <string_view>
#include <vector>

void DrawItemRow(int column, int row, std::string_view label);
void DrawFrame(int column, int row, int dashCount, int padCount, int rowCount, int fillCount,
               int frameColour, std::string_view title);
void MessageBox(int column, int row, int width, std::string_view text);
void WaitKey();

// The widest text row a notice box holds.
constexpr int kNoticeTextWidth = 76;
// A framed notice of several rows in the message box's colours and frame, centred on the
// screen, with a blank on either side of the text. Rows longer than kNoticeTextWidth are cut;
// rows beyond what the screen holds are left out.
void NoticeBox(const std::vector<std::string>& rows);
// Waits for one whole key: a key without a character is read with its scan code, so nothing
// of it is left for the next read. lastKey holds the character, or 0 for such a key.
void WaitWholeKey();
void DrawMark(int column, int row, int item);
void DrawHelpRow(int row);
