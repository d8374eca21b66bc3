/*
 * Drives DocumentViewer through a headless console: a test writes bhr.txt, queues keys, runs the
 * viewer until it returns or runs out of keys, then inspects the screen and the launcher's state.
 * Most tests go through RunViewer, which starts the console anew, so a loop can run the viewer
 * again and again within one test. Each run begins at page 1, and a later page is reached by
 * queuing one PgDn fewer than its number. Numbered lines make any shift in paging visible, since
 * each row names the file line it came from.
 */
#include "actions/doc_viewer.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "console/console.h"
#include "core/launcher_state.h"
#include "support/test_support.h"

namespace {

// 31 spaces and 11 characters of text fill 42 columns, the width of the white part of row 1 in the
// colour check.
const std::string kHeader = std::string(31, ' ') + "-*BHR.TXT*-";
// 13 spaces and 50 characters of text make 63 columns, leaving 17 of row 25 in the yellow text
// colour.
const std::string kPrompt =
    std::string(13, ' ') + "Use Page Up/Page Down to navigate, and ESC to quit";

std::string LineText(int n) {
  char text[16];
  std::snprintf(text, sizeof text, "Line %03d", n);
  return text;
}

// A documentation file of numbered lines with CR LF ends.
std::string NumberedLines(int count) {
  std::string out;
  for (int n = 1; n <= count; ++n) out += LineText(n) + "\r\n";
  return out;
}

// A count of zero gives an empty string, which is how page 1 is reached without a key.
std::string RepeatKey(const std::string& key, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += key;
  return out;
}

class DocViewerTest : public LauncherTest {
 protected:
  // Runs the viewer with `keys`; when they are used up it is waiting on the page shown.
  int RunViewer(const std::string& keys) {
    StartHeadlessConsole();
    Keys(keys);
    return Run([] { DocumentViewer(); });
  }
};

TEST_F(DocViewerTest, NineFixedPages) {
  struct Page {
    int page;
    int firstLine, lastLine;
    int firstRow;  // row of the first line; page 1 has its header above it
  };
  // Page 1 has 23 lines under its header and page 2 has 24, so both fill rows 1 to 24. The other
  // seven hold 23 lines and leave row 24 blank. Together they show 23 + 24 + 7 * 23 = 208 lines.
  const Page pages[] = {
      {1, 1, 23, 2},    {2, 24, 47, 1},   {3, 48, 70, 1},   {4, 71, 93, 1},   {5, 94, 116, 1},
      {6, 117, 139, 1}, {7, 140, 162, 1}, {8, 163, 185, 1}, {9, 186, 208, 1},
  };
  WriteFile("bhr.txt", NumberedLines(220));
  for (const Page& p : pages) {
    SCOPED_TRACE("page " + std::to_string(p.page));
    EXPECT_EQ(RunViewer(RepeatKey(Key::PgDn, p.page - 1)), kWaitedForKey);
    EXPECT_EQ(launcher.docPage, p.page);
    std::vector<std::string> rows;
    if (p.page == 1) rows.push_back(kHeader);
    for (int n = p.firstLine; n <= p.lastLine; ++n) rows.push_back(LineText(n));
    while (rows.size() < 24) rows.push_back("");
    rows.push_back(kPrompt);
    EXPECT_TRUE(RowsAre(1, rows));
    // Yellow lines and a white prompt, all on magenta.
    for (int row = 1; row <= kScreenRows; ++row) {
      SCOPED_TRACE("row " + std::to_string(row));
      EXPECT_EQ(BackgroundRow(row), std::string(80, '5'));
    }
    EXPECT_EQ(ForegroundRow(p.firstRow), std::string(80, 'E'));
    EXPECT_EQ(ForegroundRow(25), std::string(63, 'F') + std::string(17, 'E'));
    if (p.page == 1) {
      EXPECT_EQ(ForegroundRow(1), std::string(42, 'F') + std::string(38, 'E'));
    }
  }
}

TEST_F(DocViewerTest, PageKeysThatWouldLeaveTheNinePagesAreIgnored) {
  struct Case {
    const char* name;
    std::string keys;
    int page;
  };
  // Eight PgDn reach page 9 and further ones must not be counted: after ten, a single PgUp gives
  // page 8, not 10.
  const Case cases[] = {
      {"PgUp on page 1", Key::PgUp, 1},
      {"PgDn on page 9", RepeatKey(Key::PgDn, 9), 9},
      {"PgDn twice on page 9, then PgUp", RepeatKey(Key::PgDn, 10) + Key::PgUp, 8},
      {"keypad 3 and 9 with NumLock", "3939", 1},
      {"other extended keys", Key::Down + Key::Up + Key::End + Key::Home, 1},
      {"typed Q and I act as PgDn and PgUp", "QQQI", 3},
  };
  WriteFile("bhr.txt", NumberedLines(220));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RunViewer(c.keys), kWaitedForKey);
    EXPECT_EQ(launcher.docPage, c.page);
    // Still waiting for an accepted key on that page, drawn once.
    const int lastLine[] = {0, 23, 47, 70, 93, 116, 139, 162, 185, 208};
    // The header on page 1 and the extra line on page 2 put their last line on row 24; elsewhere
    // it is on row 23. Entry 0 of the table is filler so that the page number is the index.
    EXPECT_TRUE(RowsAre(c.page <= 2 ? 24 : 23, {LineText(lastLine[c.page])}));
    EXPECT_TRUE(RowsAre(25, {kPrompt}));
  }
}

TEST_F(DocViewerTest, PageOneComesBackExactly) {
  WriteFile("bhr.txt", NumberedLines(220));
  RunViewer("");
  // Copied before the second run, which draws on the same global console.
  const ConsoleScreen first = console;
  RunViewer(Key::PgDn + Key::PgUp);
  EXPECT_EQ(launcher.docPage, 1);
  EXPECT_EQ(std::memcmp(first.cells, console.cells, sizeof first.cells), 0) << ScreenDump();
  EXPECT_EQ(console.cursorColumn, first.cursorColumn);
  EXPECT_EQ(console.cursorRow, first.cursorRow);
}

TEST_F(DocViewerTest, EscClearsInMagentaAndReturns) {
  WriteFile("bhr.txt", NumberedLines(220));
  for (int page = 1; page <= 9; page += 4) {
    SCOPED_TRACE("page " + std::to_string(page));
    // The text after Esc must stay in the queue for whoever reads keys next.
    EXPECT_EQ(RunViewer(RepeatKey(Key::PgDn, page - 1) + Key::Esc + "left for the caller"),
              kReturned);
    // PgDn takes two queue positions and Esc one, so from page 5 the count is 2 * 4 + 1 = 9.
    EXPECT_EQ(headless->next, 2u * (page - 1) + 1);
    EXPECT_EQ(launcher.docQuit, 1);
    EXPECT_TRUE(RowsAre(1, std::vector<std::string>(25, "")));
    for (int row = 1; row <= kScreenRows; ++row) {
      EXPECT_EQ(BackgroundRow(row), std::string(80, '5'));
    }
    // The same yellow and magenta that the row checks show as hex digits E and 5.
    EXPECT_EQ(console.textColour, 14);
    EXPECT_EQ(console.backColour, 5);
  }
}

TEST_F(DocViewerTest, ReadsTheFirst220LinesOnly) {
  WriteFile("bhr.txt", NumberedLines(300));
  RunViewer(RepeatKey(Key::PgDn, 9));
  EXPECT_EQ(launcher.docLines[208], LineText(208));
  EXPECT_EQ(launcher.docLines[209], LineText(209));
  EXPECT_EQ(launcher.docLines[220], LineText(220));
  // Lines 209 on are never shown: page 9 ends with line 208.
  EXPECT_TRUE(RowsAre(23, {LineText(208), "", kPrompt}));
}

TEST_F(DocViewerTest, LinesAsTheTextFileLayerReadsThem) {
  struct Case {
    const char* name;
    std::string file;
    std::vector<std::string> lines;  // docLines 1, 2, 3, ...; the rest empty
  };
  // The tail of an overlong line is dropped, not carried into the next entry. The Ctrl-Z text is
  // split into two literals because the c after \x1a would otherwise be read as another hex digit.
  const Case cases[] = {
      {"300-character line keeps its first 255",
       std::string(255, 'x') + std::string(45, 'y') + "\r\nsecond\r\n",
       {std::string(255, 'x'), "second"}},
      {"LF-only line ends, as written on Unix", "one\ntwo\n\nfour\n", {"one", "two", "", "four"}},
      {"Ctrl-Z ends the text",
       "a\r\nb\x1a"
       "c\r\nd\r\n",
       {"a", "b"}},
      {"empty file", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile("bhr.txt", c.file);
    RunViewer("");
    for (int n = 1; n <= kDocLineCount; ++n) {
      size_t i = static_cast<size_t>(n - 1);
      // Entries past the expected list must be empty, so "four" from the LF case may not linger in
      // entry 4 when the shorter Ctrl-Z file is read.
      EXPECT_EQ(launcher.docLines[n], i < c.lines.size() ? c.lines[i] : "") << "line " << n;
    }
    EXPECT_TRUE(RowsAre(25, {kPrompt}));
  }
}

TEST_F(DocViewerTest, LongLinesTakeMoreRowsAndScroll) {
  // Line 1 takes four rows (80 + 80 + 80 + 15), so page 1 needs 27 rows: the header and the
  // first two rows of line 1 scroll out of sight.
  WriteFile("bhr.txt", std::string(255, 'x') + std::string(45, 'y') + "\r\n" + NumberedLines(30));
  RunViewer("");
  std::vector<std::string> rows = {std::string(80, 'x'), std::string(15, 'x')};
  for (int n = 1; n <= 22; ++n) rows.push_back(LineText(n));
  rows.push_back(kPrompt);
  EXPECT_TRUE(RowsAre(1, rows));
}

// Paging does not depend on the file's length: even with no text, PgDn goes on to page 9.
TEST_F(DocViewerTest, EmptyFileGivesNinePagesOfBlankRows) {
  WriteFile("bhr.txt", "");
  for (int page = 1; page <= 9; ++page) {
    SCOPED_TRACE("page " + std::to_string(page));
    RunViewer(RepeatKey(Key::PgDn, page - 1));
    std::vector<std::string> rows(24, "");
    if (page == 1) rows[0] = kHeader;
    rows.push_back(kPrompt);
    EXPECT_TRUE(RowsAre(1, rows));
  }
}

TEST_F(DocViewerTest, MissingFileIsTheFatalStopOnTheClearedScreen) {
  // Set up by hand instead of through RunViewer, because text must be on the screen before the
  // viewer starts.
  StartHeadlessConsole();
  MoveCursor(1, 5);
  WriteText("MAIN SCREEN");
  // Queued only to show that it is not consumed: the stop happens before any key is read.
  Keys(Key::Esc);
  EXPECT_EQ(Run([] { DocumentViewer(); }), 2);
  // Only the 21 characters up to "at " are compared; what follows them is left open.
  EXPECT_EQ(ScreenRow(1).substr(0, 21), "Runtime error 002 at ");
  EXPECT_TRUE(RowsAre(2, {"", "", "", ""}));
  EXPECT_EQ(headless->next, 0u);
}

}  // namespace
