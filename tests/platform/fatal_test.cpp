#include "platform/fatal.h"

#include "platform/console.h"
#include "support/test_support.h"

using FatalTest = LauncherTest;

TEST_F(FatalTest, TheReportLineStandsAtTheCursorAndTheErrorIsTheExitCode) {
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
    MoveCursor(5, 10);
    int presentations = headless->presentations;
    EXPECT_EQ(Run([&] { FatalIoStop(c.error, c.place); }), c.error);
    EXPECT_EQ(FatalReportLine(c.error, c.place), c.line);
    EXPECT_TRUE(RowsAre(3, {"drawn so far"}));
    EXPECT_TRUE(RowsAre(10, {std::string("    ") + c.line}));
    // A line break follows the report.
    EXPECT_EQ(console.cursorColumn, 1);
    EXPECT_EQ(console.cursorRow, 11);
    EXPECT_GT(headless->presentations, presentations);
  }
}

TEST_F(FatalTest, ACursorOffTheScreenStillShowsTheClosingLine) {
  // The report goes to the nearest cell of the screen, where the terminal shows the cursor.
  MoveCursor(5, 30);
  EXPECT_EQ(Run([] { FatalIoStop(5, FailPlace::Create); }), 5);
  EXPECT_TRUE(RowsAre(24, {"    Runtime error 005 at 0000:0001.", ""}));

  StartHeadlessConsole();
  MoveCursor(-3, 2);
  EXPECT_EQ(Run([] { BreakProgram(); }), 255);
  EXPECT_TRUE(RowsAre(2, {"^C"}));
  EXPECT_EQ(console.cursorRow, 3);
}
