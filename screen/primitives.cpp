#include "screen/primitives.h"

#include <algorithm>
#include <string>

#include "console/console.h"
#include "core/launcher_state.h"
#include "core/window_table.h"

namespace {

constexpr int kMaxBodyRows = 11;

// One body row of a box: the sides and innerWidth blanks, which take the current background
// and so erase what lay under the box.
void DrawBoxRow(int column, int row, int innerWidth) {
  MoveCursor(column, row);
  WriteText(kSide);
  WriteText(Repeat(' ', innerWidth));
  WriteText(kDoubleSide);
}

}  // namespace

std::string Repeat(char glyph, int count) {
  return std::string(std::max(count, 0), glyph);
}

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
  if (row + rowCount > kLowestFrameTop) row = kLowestFrameTop - rowCount;
  const std::string dashes = Repeat(kDash, std::clamp(dashCount - 1, 0, 9));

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

  for (int i = 1; i <= std::min(rowCount, kMaxBodyRows); ++i) {
    DrawBoxRow(column, row + i, 6 + std::clamp(padCount, 0, 19));
  }

  MoveCursor(column, row + rowCount + 1);
  WriteText(kBottomLeft);
  WriteText(Repeat(kDoubleDash, 12 + std::clamp(fillCount, 0, 14)));
  WriteText(kBottomRight);
}

void DrawBox(int column, int row, int innerWidth, int innerRows) {
  MoveCursor(column, row);
  WriteText(kTopLeft);
  WriteText(Repeat(kDash, innerWidth));
  WriteText(kTopRight);
  for (int i = 1; i <= innerRows; ++i) DrawBoxRow(column, row + i, innerWidth);
  MoveCursor(column, row + innerRows + 1);
  WriteText(kBottomLeft);
  WriteText(Repeat(kDoubleDash, innerWidth));
  WriteText(kBottomRight);
}

void MessageBox(int column, int row, int width, std::string_view text) {
  SetBackColour(Blue);
  SetTextColour(LightCyan);
  DrawBox(column, row, 6 + std::clamp(width - 8, 0, 22), 1);
  // The text is not cut: a long one runs over the right side.
  MoveCursor(column + 1, row + 1);
  SetTextColour(Yellow);
  WriteGlyphs(text);
}

int ReadKey() {
  launcher.lastKey = static_cast<unsigned char>(GetKey());
  return launcher.lastKey;
}

void WaitKey() {
  ReadKey();
}

void NoticeBox(const std::vector<std::string>& rows) {
  const int count = std::min(static_cast<int>(rows.size()), kScreenRows - 2);
  size_t longest = 0;
  for (int i = 0; i < count; ++i) longest = std::max(longest, rows[i].size());
  const int inner = static_cast<int>(std::min<size_t>(longest, kNoticeTextWidth)) + 2;
  const int column = (kScreenColumns - inner - 2) / 2 + 1;
  const int top = (kScreenRows - count - 2) / 2 + 1;

  SetBackColour(Blue);
  SetTextColour(LightCyan);
  DrawBox(column, top, inner, count);
  // The cursor waits after the box, as after every other box.
  const int afterColumn = console.cursorColumn, afterRow = console.cursorRow;
  SetTextColour(Yellow);
  for (int i = 0; i < count; ++i) {
    std::string text = rows[i];
    if (text.size() > static_cast<size_t>(kNoticeTextWidth)) {
      text.resize(kNoticeTextWidth - 1);
      text += kCutMark;
    }
    text.resize(inner - 2, ' ');
    MoveCursor(column + 1, top + 1 + i);
    WriteGlyphs(' ' + text + ' ');
  }
  MoveCursor(afterColumn, afterRow);
}

void WaitWholeKey() {
  WaitKey();
  // The scan code of a key without a character is already waiting behind its 0.
  if (launcher.lastKey == KeyCode::Extended && KeyWaiting()) GetKey();
}

void DrawMark(int column, int row, int item, int background) {
  MoveCursor(column + 2, row + item);
  SetBackColour(background);
  SetTextColour(launcher.activeFrameColor);
  WriteText(kMarkGlyph);
}

void DrawHelpRow(int row) {
  DrawBoxRow(kHelpColumn, row, kHelpInnerWidth);
}
