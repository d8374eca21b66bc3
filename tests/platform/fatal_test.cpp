#include "platform/fatal.h"

#include <algorithm>

#include "console/console.h"
#include "support/test_support.h"

using FatalTest = LauncherTest;

TEST_F(FatalTest, TheReportLineStartsALineBelowTheDrawingAndTheErrorIsTheExitCode) {
  struct Case {
    int error;
    unsigned place;
    const char* line;
  };
  const std::vector<Case> cases = {
      {2, FailPlace::Open, "Runtime error 002 at 0000:0002."},
      {5, FailPlace::Create, "Runtime error 005 at 0000:0001."},
      {101, FailPlace::Write, "Runtime error 101 at 0000:0004."},
      {106, FailPlace::Number, "Runtime error 106 at 0000:0006."},
      {150, FailPlace::Close, "Runtime error 150 at 0000:0005."},
      {152, 0x12ABCDEFu, "Runtime error 152 at 12AB:CDEF."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    StartHeadlessConsole();
    SetTextColour(14);
    SetBackColour(1);
    MoveCursor(1, 3);
    WriteText("drawn so far");
    MoveCursor(5, 10);  // where the failing operation left the cursor: not where the line goes
    int presentations = headless->presentations;
    EXPECT_EQ(Run([&] { FatalIoStop(c.error, c.place); }), c.error);
    EXPECT_EQ(FatalReportLine(c.error, c.place), c.line);
    EXPECT_TRUE(RowsAre(3, {"drawn so far", c.line, ""}));
    EXPECT_EQ(ForegroundRow(4).substr(0, 3), "777");  // in the terminal's plain colours
    EXPECT_EQ(BackgroundRow(4), std::string(80, '0'));
    // A line break follows the report: the prompt starts on a clean line.
    EXPECT_EQ(console.cursorColumn, 1);
    EXPECT_EQ(console.cursorRow, 5);
    EXPECT_GT(headless->presentations, presentations);
  }
}

TEST_F(FatalTest, TheClosingLineFindsRoomWhereverTheScreenEnds) {
  struct Case {
    const char* name;
    int lastDrawnRow;  // 0: a blank screen
    int cursorColumn, cursorRow;
    int firstRow;
    std::vector<std::string> rows;  // from firstRow on; "%" is the closing line
  };
  const std::vector<Case> cases = {
      {"a blank screen, the cursor off it", 0, 5, 30, 1, {"%", ""}},
      {"drawn to row 22", 22, 40, 12, 22, {"row 22", "%", "", ""}},
      // The whole screen: it scrolls up, twice with the line break after the closing line.
      {"drawn to the last row", 25, 80, 25, 22, {"row 24", "row 25", "%", ""}},
  };
  for (bool breakKey : {false, true}) {
    const std::string closing = breakKey ? "^C" : "Runtime error 005 at 0000:0001.";
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (breakKey ? ", Ctrl-C" : ", fatal stop"));
      StartHeadlessConsole();
      SetBackColour(1);
      for (int row = 1; row <= c.lastDrawnRow; ++row) {
        MoveCursor(1, row);
        WriteText("row " + std::to_string(row));
      }
      MoveCursor(c.cursorColumn, c.cursorRow);
      EXPECT_EQ(Run([&] { breakKey ? BreakProgram() : FatalIoStop(5, FailPlace::Create); }),
                breakKey ? 255 : 5);
      std::vector<std::string> rows = c.rows;
      auto at = std::find(rows.begin(), rows.end(), "%");
      *at = closing;
      EXPECT_TRUE(RowsAre(c.firstRow, rows)) << ScreenDump();
      // The prompt goes on the blank line under it.
      EXPECT_EQ(console.cursorColumn, 1);
      EXPECT_EQ(console.cursorRow, c.firstRow + static_cast<int>(at - rows.begin()) + 1);
    }
  }
}
