/*
 * Checks the text console on its buffer of 80 by 25 cells: where text lands, when the screen
 * scrolls, how typed input is edited and echoed, and when the cursor shows. MoveCursor and the
 * screen helpers count columns and rows from 1, while console.cells counts from 0.
 * StartHeadlessConsole gives a new screen and a queue of keys, which keeps the cases of a table
 * apart.
 */
#include "console/console.h"

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

class ConsoleTest : public LauncherTest {};

// Numbers every row at its left edge, so that a scroll shows.
void LabelRows() {
  for (int row = 1; row <= kScreenRows; ++row) {
    MoveCursor(1, row);
    WriteText("row" + std::to_string(row));
  }
}

TEST_F(ConsoleTest, WrapsAfterColumn80AndScrollsAfterRow25) {
  LabelRows();
  MoveCursor(79, 3);
  // Columns 79 and 80 take "ab"; the "c" goes on at column 1 of row 4 and turns "row4" into
  // "cow4".
  WriteText("abc");
  EXPECT_EQ(ScreenText(79, 3, 2), "ab");
  EXPECT_EQ(ScreenText(1, 4, 4), "cow4");
  EXPECT_EQ(console.cursorColumn, 2);
  EXPECT_EQ(console.cursorRow, 4);

  // The last cell of the screen: writing it scrolls, the new bottom row takes the colours.
  SetTextColour(14);
  SetBackColour(1);
  MoveCursor(80, 25);
  // The scroll comes with the write itself and not with the next character, so the "z" is already
  // on row 24 and the cursor on the empty row 25.
  WriteText('z');
  EXPECT_TRUE(RowsAre(1, {"row2"}));
  EXPECT_EQ(ScreenText(1, 24, 5), "row25");
  EXPECT_EQ(ScreenText(80, 24, 1), "z");
  EXPECT_TRUE(RowsAre(25, {""}));
  EXPECT_EQ(BackgroundRow(25), std::string(80, '1'));
  EXPECT_EQ(console.cursorColumn, 1);
  EXPECT_EQ(console.cursorRow, 25);
}

TEST_F(ConsoleTest, WriteLineOnRow25LeavesABlankBottomRowInTheCurrentColours) {
  LabelRows();
  SetTextColour(15);
  SetBackColour(4);
  MoveCursor(1, 25);
  // "last" covers the first four characters of "row25" and leaves its 5, then the line end scrolls
  // the result up to row 24.
  WriteLine("last");
  EXPECT_TRUE(RowsAre(1, {"row2", "row3"}));
  EXPECT_TRUE(RowsAre(24, {"last5", ""}));
  EXPECT_EQ(ForegroundRow(25), std::string(80, 'F'));
  EXPECT_EQ(BackgroundRow(25), std::string(80, '4'));
  EXPECT_EQ(console.cursorColumn, 1);
  EXPECT_EQ(console.cursorRow, 25);

  MoveCursor(30, 10);
  WriteLine("mid");
  EXPECT_EQ(console.cursorColumn, 1);
  EXPECT_EQ(console.cursorRow, 11);
}

TEST_F(ConsoleTest, ControlCodesActOnTheCursor) {
  struct Case {
    const char* name;
    int column, row;
    std::string text;
    std::vector<std::string> rows;  // from row 5
    int cursorColumn, cursorRow, bells;
  };
  // In the second case the cursor goes from column 4 back to 2, so "X" replaces the "b" and the
  // "c" stays. In the line feed case it stays at column 3, which puts two blanks before "cd".
  const std::vector<Case> cases = {
      {"bell rings and writes nothing", 1, 5, "a\ab", {"ab"}, 3, 5, 1},
      {"backspace steps back without erasing", 1, 5, "abc\b\bX", {"aXc"}, 3, 5, 0},
      {"backspace stops at column 1", 1, 5, "\b\bQ", {"Q"}, 2, 5, 0},
      {"line feed keeps the column", 1, 5, "ab\ncd", {"ab", "  cd"}, 5, 6, 0},
      {"carriage return to column 1", 1, 5, "abc\rX", {"Xbc"}, 2, 5, 0},
      {"CR LF starts the next row", 3, 5, "ab\r\ncd", {"  ab", "cd"}, 3, 6, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartHeadlessConsole();
    MoveCursor(c.column, c.row);
    WriteText(c.text);
    EXPECT_TRUE(RowsAre(5, c.rows));
    EXPECT_EQ(console.cursorColumn, c.cursorColumn);
    EXPECT_EQ(console.cursorRow, c.cursorRow);
    // The bells are counted by the headless backend, which StartHeadlessConsole has just put in
    // place, so the cast holds.
    EXPECT_EQ(static_cast<HeadlessConsole&>(CurrentConsoleBackend()).bells, c.bells);
  }
}

TEST_F(ConsoleTest, LineFeedOnRow25Scrolls) {
  LabelRows();
  MoveCursor(6, 25);
  WriteText("\nx");
  EXPECT_TRUE(RowsAre(1, {"row2"}));
  EXPECT_TRUE(RowsAre(24, {"row25", "     x"}));
}

TEST_F(ConsoleTest, OtherControlBytesShowAsGlyphs) {
  MoveCursor(1, 1);
  for (int code = 0; code < 32; ++code) {
    // These four act on the cursor instead of showing. The other 28 codes fill columns 1 to 28 and
    // leave the cursor at 29.
    if (code == 7 || code == 8 || code == 10 || code == 13) continue;
    WriteText(static_cast<char>(code));
  }
  std::vector<unsigned char> shown;
  for (int column = 1; column <= 28; ++column) shown.push_back(console.cells[0][column - 1].glyph);
  std::vector<unsigned char> expected;
  for (int code = 0; code < 32; ++code) {
    if (code != 7 && code != 8 && code != 10 && code != 13) expected.push_back(code);
  }
  EXPECT_EQ(shown, expected);
  EXPECT_EQ(ScreenText(1, 1, 6), " ☺☻♥♦♣");
  EXPECT_EQ(console.cursorColumn, 29);
}

TEST_F(ConsoleTest, CursorOffTheScreenNeverWritesOutsideTheBuffer) {
  LabelRows();
  std::vector<std::string> before = ScreenRows();
  struct Place {
    int column, row;
  };
  // Includes the places one step past the edge, column 81 and row 26. From none of them may the
  // text, the line feed or WriteLine change a cell or scroll the screen.
  const std::vector<Place> places = {{200, 1}, {1, 40}, {5, -3}, {-7, -7}, {81, 25}, {1, 26}};
  for (const Place& p : places) {
    SCOPED_TRACE(std::to_string(p.column) + "," + std::to_string(p.row));
    MoveCursor(p.column, p.row);
    WriteText("abc\nde");
    WriteLine("hij");
    EXPECT_EQ(ScreenRows(), before);
  }
}

TEST_F(ConsoleTest, GetLineEchoesAndEdits) {
  struct Case {
    const char* name;
    std::string keys;
    std::string line;
    std::string echo;  // row 5 from column 10
  };
  // The echo of the last case lacks the final blank of the line, since a blank at the end of a row
  // looks like the empty screen.
  const std::vector<Case> cases = {
      {"plain", "abc\r", "abc", "abc"},
      {"backspace erases the last", "abx\bc\r", "abc", "abc"},
      {"backspace on an empty line", "\b\ba\r", "a", "a"},
      {"Esc erases the whole line", "abc\x1bxy\r", "xy", "xy"},
      {"keys without a character are not typed", "a" + Key::Left + Key::F1 + "b\r", "ab", "ab"},
      {"empty line", "\r", "", ""},
      {"blanks kept", "  a b \r", "  a b ", "  a b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartHeadlessConsole(c.keys);
    SetTextColour(14);
    SetBackColour(1);
    MoveCursor(10, 5);
    EXPECT_EQ(GetLine(), c.line);
    EXPECT_TRUE(RowsAre(5, {std::string(9, ' ') + c.echo}));
    EXPECT_EQ(ForegroundRow(5).substr(9, c.echo.size()), std::string(c.echo.size(), 'E'));
    EXPECT_EQ(console.cursorColumn, 1);
    EXPECT_EQ(console.cursorRow, 6);
  }
}

TEST_F(ConsoleTest, GetLineTakesAt126Characters) {
  Keys(std::string(130, 'x') + "\r");
  MoveCursor(1, 3);
  // The last four of the 130 characters are dropped, but Enter still ends the line. The 126 kept
  // fill row 3 and 46 columns of row 4, so the cursor ends on row 5.
  EXPECT_EQ(GetLine(), std::string(126, 'x'));
  EXPECT_TRUE(RowsAre(3, {std::string(80, 'x'), std::string(46, 'x'), ""}));
  EXPECT_EQ(console.cursorRow, 5);
}

TEST_F(ConsoleTest, CtrlCAtAKeyReadEndsWithCaretC) {
  Keys("ab\x03");
  MoveCursor(1, 2);
  EXPECT_EQ(Run([] { GetLine(); }), 255);
  // On a line of its own under what was typed, and the prompt on a clean line after it.
  EXPECT_TRUE(RowsAre(2, {"ab", "^C", ""}));
  EXPECT_EQ(console.cursorColumn, 1);
  EXPECT_EQ(console.cursorRow, 4);
}

TEST_F(ConsoleTest, GetNumberTakesTheFirstWordOfTheFirstLineWithOne) {
  struct Case {
    std::string keys;
    std::optional<int32_t> number;
    int rowAfter;
  };
  // The first word alone decides, so "12x 3" gives no number instead of 3. Of thirty zeros and
  // "42x" the 32 characters kept end before the "x"; of 22 zeros and "21474836479" they drop the
  // final 9, which leaves the largest 32-bit number.
  const std::vector<Case> cases = {
      {"42\r", 42, 2},
      // Enter before a word keeps waiting at the field: the echo never leaves its row.
      {"\r   \r  17 rest of it\r", 17, 2},
      {"  \b\b\r8\r", 8, 2},
      {"-5\r", -5, 2},
      {"+7\r", 7, 2},
      {"$1F\r", 31, 2},
      {"2147483647\r", 2147483647, 2},
      {"abc\r", std::nullopt, 2},
      {"12x 3\r", std::nullopt, 2},
      {"99999999999\r", std::nullopt, 2},
      // Only the first 32 characters of the word count, as for a number in a file.
      {std::string(30, '0') + "42x\r", 42, 2},
      {std::string(22, '0') + "21474836479\r", 2147483647, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    // The extra line shows whether GetNumber left anything of its own line unread.
    StartHeadlessConsole(c.keys + "next\r");
    MoveCursor(1, 1);
    EXPECT_EQ(GetNumber(), c.number);
    EXPECT_EQ(console.cursorRow, c.rowAfter);
    EXPECT_TRUE(RowsAre(2, {""}));
    // The rest of the line is gone: the next entry reads a fresh line.
    EXPECT_EQ(GetLine(), "next");
  }
}

TEST_F(ConsoleTest, TheCursorShowsOnlyWhileAValueIsTyped) {
  struct Case {
    const char* name;
    std::string keys;
    void (*read)();
    std::vector<std::string> cursorAtKeys;  // as the headless console notes it
  };
  // A note is taken at each key read: "-" for a hidden cursor, "+10,5" for one shown at column 10
  // of row 5. ShowTypingCursor lasts for one key, so the second read in that case finds it hidden.
  const std::vector<Case> cases = {
      {"a plain key read", "a", [] { GetKey(); }, {"-"}},
      {"one typed key, then a plain read",
       "ab",
       [] {
         ShowTypingCursor();
         GetKey();
         GetKey();
       },
       {"+10,5", "-"}},
      {"a line follows its echo",
       "ab\b\r",
       [] { GetLine(); },
       {"+10,5", "+11,5", "+12,5", "+11,5"}},
      {"a number", "7\r", [] { GetNumber(); }, {"+10,5", "+11,5"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessConsole& keys = StartHeadlessConsole(c.keys);
    MoveCursor(10, 5);
    c.read();
    EXPECT_EQ(keys.cursorAtKeys, c.cursorAtKeys);
    EXPECT_FALSE(console.cursorShown);  // hidden again once the value is in
  }
}

}  // namespace
