/*
 * Checks the screen drawing routines and the key wait by calling them and reading back the
 * characters and colours they leave in the global console. Every test except the key wait one
 * starts from a screen of dots in colour 7 on 1 and draws over it, so both stray writes and gaps
 * show up. Screen positions count from 1, while the colour rows are strings with one hex digit per
 * cell, so substr(4) begins at column 5.
 */
#include "screen/primitives.h"

#include "console/console.h"
#include "core/launcher_state.h"
#include "support/test_support.h"

using PrimitivesTest = LauncherTest;

namespace {

// A screen of dots, so that every cell a routine writes (blanks included) shows.
void FillWithDots() {
  SetBackColour(1);
  SetTextColour(7);
  for (int row = 1; row <= kScreenRows; ++row) {
    MoveCursor(1, row);
    // The bottom row gets 79 dots, so the fill never writes the very last cell of the screen.
    WriteText(std::string(row == kScreenRows ? 79 : 80, '.'));
  }
}

}  // namespace

TEST_F(PrimitivesTest, ItemRowIsCyanParenthesesAndWhiteLabelOnTheCurrentBackground) {
  FillWithDots();
  // Must follow the fill, which leaves background 1 and text colour 7 current.
  SetBackColour(3);
  DrawItemRow(5, 2, "Label");
  EXPECT_EQ(ScreenText(5, 2, 9), "( )Label.");
  EXPECT_EQ(ForegroundRow(2).substr(4, 8), "BBBFFFFF");
  // Eight cells take background 3; the ninth is the dot after the label, still on 1, so nothing is
  // painted past the text.
  EXPECT_EQ(BackgroundRow(2).substr(4, 9), "333333331");
  EXPECT_EQ(console.textColour, 15);
  EXPECT_EQ(console.backColour, 3);
}

TEST_F(PrimitivesTest, FrameOfTheMapWindowClosesOnEveryLine) {
  FillWithDots();
  // The three line widths come from separate counts. Dash count 9 gives 8 dashes on each side of
  // the five-cell title, pad count 15 gives 15 + 6 blanks, and fill count 9 gives 9 + 12 bottom
  // strokes. Each makes 21 cells between the corners; a longer title or one changed count would
  // put the right edge out of line.
  DrawFrame(3, 2, 9, 15, 11, 9, 14, "MAP");
  std::vector<std::string> rows = {"..┌────────*MAP*────────╖......"};
  for (int i = 0; i < 11; ++i) rows.push_back("..│                     ║......");
  rows.push_back("..╘═════════════════════╝......");
  rows.push_back("...............................");
  // The rows above spell out 31 cells; the dots complete the 80 columns.
  for (std::string& row : rows) row += std::string(80 - 31, '.');
  EXPECT_TRUE(RowsAre(2, rows));
  // Frame lines in the frame colour, stars light cyan, title white.
  EXPECT_EQ(ForegroundRow(2).substr(2, 23), "EEEEEEEEEBFFFBEEEEEEEEE");
  EXPECT_EQ(console.textColour, 14);
}

// Each count is clamped on its own, and the drawing shows the limit. Dash 12 draws 9 dashes a
// side, as 10 would, and anything below 1 draws as 1. Pad 25 draws 25 blanks, as 19 would, and
// fill 20 draws 26 strokes, as 14 would; negative values of either act as 0.
TEST_F(PrimitivesTest, FrameCountsAreHeldWithinTheirLimits) {
  struct Case {
    const char* name;
    int row, dashCount, padCount, rowCount, fillCount;
    std::vector<std::string> rows;  // from `row` on, columns 1 to 30
  };
  const std::vector<Case> cases = {
      {"dash 1",
       2,
       1,
       0,
       1,
       0,
       {"┌*T*╖.........................", "│      ║......................",
        "╘════════════╝................"}},
      {"dash 0",
       2,
       0,
       0,
       1,
       0,
       {"┌*T*╖.........................", "│      ║......................",
        "╘════════════╝................"}},
      {"dash -5", 2, -5, 0, 1, 0, {"┌*T*╖........................."}},
      {"dash 12", 2, 12, 0, 1, 0, {"┌─────────*T*─────────╖......."}},
      {"pad 25",
       2,
       1,
       25,
       1,
       0,
       {"┌*T*╖.........................", "│                         ║..."}},
      {"pad -3",
       2,
       1,
       -3,
       1,
       0,
       {"┌*T*╖.........................", "│      ║......................"}},
      {"fill 20",
       2,
       1,
       0,
       1,
       20,
       {"┌*T*╖.........................", "│      ║......................",
        "╘══════════════════════════╝.."}},
      {"fill -1",
       2,
       1,
       0,
       1,
       -1,
       {"┌*T*╖.........................", "│      ║......................",
        "╘════════════╝................"}},
      {"rows 0",
       2,
       1,
       0,
       0,
       0,
       {"┌*T*╖.........................", "╘════════════╝................",
        ".............................."}},
      // At most 11 body rows; the bottom still counts all 13.
      {"rows 13",
       3,
       1,
       0,
       13,
       0,
       {"┌*T*╖.........................", "│      ║......................",
        "│      ║......................", "│      ║......................",
        "│      ║......................", "│      ║......................",
        "│      ║......................", "│      ║......................",
        "│      ║......................", "│      ║......................",
        "│      ║......................", "│      ║......................",
        "..............................", "..............................",
        "╘════════════╝................", ".............................."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FillWithDots();
    DrawFrame(1, c.row, c.dashCount, c.padCount, c.rowCount, c.fillCount, 9, "T");
    // Only the listed rows are compared, so a case may stop after the line its count affects. With
    // 13 rows from row 3, the body fills rows 4 to 14, rows 15 and 16 keep their dots, and the
    // bottom lands on 3 + 13 + 1 = 17.
    for (size_t i = 0; i < c.rows.size(); ++i) {
      EXPECT_EQ(ScreenText(1, c.row + static_cast<int>(i), 30), c.rows[i]) << "row " << c.row + i;
    }
  }
}

TEST_F(PrimitivesTest, FrameReachingBelowRow23IsLiftedSoItsBottomIsOnRow23) {
  struct Case {
    int row, rowCount, top;
  };
  // The bottom belongs on row + rowCount + 1. From row 15 with 11 rows that is 27, so the frame
  // moves up 4 to start at 11. From row 19 with 3 rows it is exactly 23 and nothing moves.
  for (const Case& c : std::vector<Case>{{15, 11, 11}, {20, 3, 19}, {19, 3, 19}, {24, 0, 22}}) {
    SCOPED_TRACE("row " + std::to_string(c.row) + " rows " + std::to_string(c.rowCount));
    FillWithDots();
    DrawFrame(1, c.row, 1, 0, c.rowCount, 0, 9, "T");
    EXPECT_EQ(ScreenText(1, c.top - 1, 5), ".....");
    EXPECT_EQ(ScreenText(1, c.top, 5), "┌*T*╖");
    EXPECT_EQ(ScreenText(1, c.top + c.rowCount + 1, 14), "╘════════════╝");
    EXPECT_EQ(ScreenRow(1).substr(0, 5), ".....");  // nothing scrolled
  }
}

TEST_F(PrimitivesTest, MessageBoxWidthIsHeldBetween8And30) {
  struct Case {
    int width;
    // Kept as a number because box characters take several bytes each, so the string size would
    // not give the cell count.
    int cells;  // the box and one cell beyond it
    std::vector<std::string> rows;
  };
  const std::vector<Case> cases = {
      {1, 9, {"┌──────╖.", "│ BYE! ║.", "╘══════╝."}},
      {17, 18, {"┌───────────────╖.", "│ BYE!          ║.", "╘═══════════════╝."}},
      {40,
       31,
       {"┌────────────────────────────╖.", "│ BYE!                       ║.",
        "╘════════════════════════════╝."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    FillWithDots();
    MessageBox(35, 11, c.width, " BYE!");
    // The box is three rows tall, 11 to 13, so the dots above and below it must survive.
    EXPECT_EQ(ScreenText(35, 10, c.cells), std::string(c.cells, '.'));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(ScreenText(35, 11 + i, c.cells), c.rows[i]);
    EXPECT_EQ(ScreenText(35, 14, c.cells), std::string(c.cells, '.'));
    // Frame light cyan on blue, text yellow; the colours stay so.
    EXPECT_EQ(ForegroundRow(11).substr(34, 8), "BBBBBBBB");
    EXPECT_EQ(ForegroundRow(12).substr(34, 6), "BEEEEE");
    EXPECT_EQ(BackgroundRow(11).substr(34, 8), "11111111");
    EXPECT_EQ(console.textColour, 14);
    EXPECT_EQ(console.backColour, 1);
  }
}

TEST_F(PrimitivesTest, MessageBoxTextIsNotCut) {
  FillWithDots();
  // Width 8 puts the right edge at column 8, but the 15 characters run over it to column 16. A
  // caller has to pass at least the text length plus 2, and since the width stops at 30, text over
  // 28 characters overruns whatever is passed.
  MessageBox(1, 1, 8, "too long for it");
  EXPECT_EQ(ScreenText(1, 2, 18), "│too long for it..");
}

TEST_F(PrimitivesTest, NoticeRowsShowEveryByteAndAreCutAtTheBoxWithAMark) {
  struct Case {
    const char* name;
    std::string row;
    std::string shown;  // inside the box, between its blanks
  };
  const std::vector<Case> cases = {
      {"a row as wide as the box stays whole", std::string(76, 'a'), std::string(76, 'a')},
      {"a longer row is cut, its last cell the mark", std::string(75, 'b') + "cd",
       std::string(75, 'b') + "»"},
      {"control codes show as their glyphs", "A\aB\bC\nD\rE\x1b", "A•B◘C◙D♪E←"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartHeadlessConsole();
    FillWithDots();
    NoticeBox({c.row, "second"});
    // The first row is the longer one in each case, so it sets the box width: its cut length plus
    // a blank on each side.
    const int inner = std::min<int>(static_cast<int>(c.row.size()), kNoticeTextWidth) + 2;
    // Centres the box, borders included. A 76-cell row gives inner 78 and column 1; the 10-byte
    // control code row gives inner 12 and column 34.
    const int column = (kScreenColumns - inner - 2) / 2 + 1;
    const int width = inner - 2;
    EXPECT_EQ(ScreenText(column, 12, width + 4), "│ " + c.shown + " ║") << ScreenDump();
    EXPECT_EQ(ScreenText(column, 13, 10), "│ second  ");
    EXPECT_EQ(ScreenText(column, 14, 1), "╘");
    EXPECT_EQ(headless->bells, 0);
  }
}

TEST_F(PrimitivesTest, MessageBoxTextShowsEveryByte) {
  FillWithDots();
  MessageBox(1, 1, 20, "A\aB\bC\nD");
  // The newline takes one cell like the other bytes, so the bottom edge still follows on row 3.
  EXPECT_EQ(ScreenText(1, 2, 20), "│A•B◘C◙D           ║");
  EXPECT_EQ(ScreenText(1, 3, 2), "╘═");
  EXPECT_EQ(headless->bells, 0);
}

TEST_F(PrimitivesTest, WaitKeyStoresTheCharacterAndLeavesAScanCodePending) {
  Keys("a" + Key::Up);
  DrawItemRow(1, 1, "x");
  const std::vector<std::string> before = ScreenRows();
  WaitKey();
  EXPECT_EQ(launcher.lastKey, 'a');
  // For a key without a character the wait stores 0 and leaves the scan code for the next GetKey,
  // so a caller that sees 0 must read once more.
  WaitKey();
  EXPECT_EQ(launcher.lastKey, 0);
  EXPECT_EQ(GetKey(), ScanCode::Up);
  EXPECT_EQ(ScreenRows(), before);
}

TEST_F(PrimitivesTest, MarkIsADiamondInTheMiddleOfTheItemOnItsBackground) {
  for (int background : {1, 4, 6}) {
    SCOPED_TRACE(background);
    FillWithDots();
    // The diamond lands on row 5 + 3 = 8 and column 10 + 2 = 12. Its neighbours stay dots, so only
    // that cell is written.
    DrawMark(10, 5, 3, background);
    EXPECT_EQ(ScreenText(11, 8, 3), ".♦.");
    EXPECT_EQ(console.cells[7][11].fg, 14);
    EXPECT_EQ(console.cells[7][11].bg, background);
    EXPECT_EQ(console.backColour, background);
  }
}

TEST_F(PrimitivesTest, HelpRowSpansColumns14To67InTheCurrentColours) {
  FillWithDots();
  SetBackColour(2);
  SetTextColour(10);
  DrawHelpRow(6);
  EXPECT_EQ(ScreenRow(6),
            std::string(13, '.') + "│" + std::string(52, ' ') + "║" + std::string(13, '.'));
  EXPECT_EQ(BackgroundRow(6), std::string(13, '1') + std::string(54, '2') + std::string(13, '1'));
}
