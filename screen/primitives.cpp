#include "screen/primitives.h"

#include <algorithm>
#include <string>

#include "core/launcher_state.h"
#include "platform/console.h"

namespace {

// Code-page-437 frame characters.
constexpr char kTopLeft = '\xDA';      // ┌
constexpr char kTopRight = '\xB7';     // ╖
constexpr char kSide = '\xB3';         // │
constexpr char kDoubleSide = '\xBA';   // ║
constexpr char kBottomLeft = '\xD4';   // ╘
constexpr char kBottomRight = '\xBC';  // ╝
constexpr char kDash = '\xC4';         // ─
constexpr char kDoubleDash = '\xCD';   // ═
constexpr char kMarkGlyph = '\x04';    // ♦

// The lowest row a frame's top may have so that its bottom border stays on row 23.
constexpr int kLowestBottomRow = 22;
constexpr int kMaxBodyRows = 11;

std::string Repeat(char c, int count) {
  return std::string(std::max(count, 0), c);
}

}  // namespace

void DrawItemRow(int column, int row, std::string_view label) {
  MoveCursor(column, row);
  SetTextColour(LightCyan);
  WriteText("( )");
  SetTextColour(White);
  WriteText(label);
}

void DrawFrame(int column, int row, int dashCount, int padCount, int rowCount, int fillCount,
               int frameColour, std::string_view title) {
  // A frame that would reach below row 23 is lifted; the caller's items keep their row.
  if (row + rowCount > kLowestBottomRow) row = kLowestBottomRow - rowCount;
  const std::string dashes = Repeat(kDash, std::clamp(dashCount - 1, 0, 9));
  const std::string blanks = Repeat(' ', 6 + std::clamp(padCount, 0, 19));

  SetTextColour(frameColour);
  MoveCursor(column, row);
  WriteText(kTopLeft);
  WriteText(dashes);
  SetTextColour(LightCyan);
  WriteText('*');
  SetTextColour(White);
  WriteText(title);
  SetTextColour(LightCyan);
  WriteText('*');
  SetTextColour(frameColour);
  WriteText(dashes);
  WriteText(kTopRight);

  // The blank cells take the current background and so erase what lay under the window.
  for (int i = 1; i <= std::min(rowCount, kMaxBodyRows); ++i) {
    MoveCursor(column, row + i);
    WriteText(kSide);
    WriteText(blanks);
    WriteText(kDoubleSide);
  }

  MoveCursor(column, row + rowCount + 1);
  WriteText(kBottomLeft);
  WriteText(Repeat(kDoubleDash, 12 + std::clamp(fillCount, 0, 14)));
  WriteText(kBottomRight);
}

void MessageBox(int column, int row, int width, std::string_view text) {
  SetBackColour(Blue);
  SetTextColour(LightCyan);
  const int inner = 6 + std::clamp(width - 8, 0, 22);
  MoveCursor(column, row);
  WriteText(kTopLeft);
  WriteText(Repeat(kDash, inner));
  WriteText(kTopRight);
  MoveCursor(column, row + 1);
  WriteText(kSide);
  WriteText(Repeat(' ', inner));
  WriteText(kDoubleSide);
  MoveCursor(column, row + 2);
  WriteText(kBottomLeft);
  WriteText(Repeat(kDoubleDash, inner));
  WriteText(kBottomRight);
  // The text is not cut: a long one runs over the right side.
  MoveCursor(column + 1, row + 1);
  SetTextColour(Yellow);
  WriteText(text);
}

void WaitKey() {
  launcher.lastKey = static_cast<unsigned char>(GetKey());
}

void DrawMark(int column, int row, int item) {
  MoveCursor(column + 2, row + item);
  SetBackColour(launcher.markBackground);
  SetTextColour(launcher.activeFrameColor);
  WriteText(kMarkGlyph);
  launcher.markBackground = Blue;
}

void DrawHelpRow(int row) {
  MoveCursor(14, row);
  WriteText(kSide);
  WriteText(Repeat(' ', 52));
  WriteText(kDoubleSide);
}
