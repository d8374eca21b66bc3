// What the user sees when an outside program cannot start, the whole screen coming back after
// the notices of the Extras window, and the framed notice's rows and pages, on the headless
// console with the real programs.
#include "actions/notices.h"

#include <string>
#include <vector>

#include "app/main_loop.h"
#include "console/console.h"
#include "core/launcher_state.h"
#include "core/start_values.h"
#include "platform/files.h"
#include "platform/program_recorder.h"
#include "support/host.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

const std::string kTitleRow =
    "┌──────────────────────────*BRASSHOLLOWRUN STARTUP*───v1.1───*Morwenglas*─────╖ ";

// Choose mode on the Extras window (Left from Map wraps to it), then down to `item`.
std::string ExtrasItem(int item) {
  return Key::Space + "K" + std::string(static_cast<size_t>(item - 1), 'P') + Key::Enter;
}

class NoticesTest : public LauncherTest {
 protected:
  // A file that no system runs, under the name the launcher finds `program` by.
  void WriteBrokenProgram(const std::string& program) {
    WriteFile(ProgramFileName(program), "this is not a program\n");
    fs::permissions(dir / ProgramFileName(program), fs::perms::owner_all);
  }
  // The launcher from the start values, with the keys.
  int Launch(const std::string& keys) {
    WriteFile("bhrstart.cfg", SettingsText());
    GiveStartValues();
    StartHeadlessConsole();
    Keys(keys);
    programs.clear();
    return Run([] { RunLauncher(); });
  }
  // The main screen is whole again: the title frame and the windows on it.
  ::testing::AssertionResult WholeScreen() {
    if (ScreenRow(1) != kTitleRow) {
      return ::testing::AssertionFailure() << "no title row" << ScreenDump();
    }
    for (int row = 2; row <= 23; ++row) {
      if (!ScreenRow(row).starts_with("│") || ScreenRow(row).find("║") == std::string::npos) {
        return ::testing::AssertionFailure() << "no frame on row " << row << ScreenDump();
      }
    }
    if (ScreenRow(17).find("*EXTRA BHR STUFF*") == std::string::npos) {
      return ::testing::AssertionFailure() << "no windows" << ScreenDump();
    }
    return ::testing::AssertionSuccess();
  }
};

// The game, or a tool, that the system will not start: a notice names it and the system's
// reason, and the launcher goes on; after a key the whole screen is back.
TEST_F(NoticesTest, AProgramThatCannotStartIsNamedAndTheLauncherGoesOn) {
  RecordOutsidePrograms(nullptr);
  WriteGameFiles();
  struct Case {
    const char* what;
    const char* program;
    std::string keys;
    std::vector<std::string> after;  // notices that follow, each closed by a key
  };
  const std::vector<Case> cases = {
      {"the game, from F10", "doom", Key::F10, {}},
      {"the merge tool, from Build Graphics", "deusf", ExtrasItem(3), {"DSP.WAD was not created"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(dir / "DSP.WAD");
    WriteBrokenProgram(c.program);
    EXPECT_EQ(Launch(c.keys), kWaitedForKey);
    // The heading, and on the row below the program as found (the case the file system
    // keeps) and the system's reason.
    const std::string name = UpperDosName(ProgramFileName(c.program) + ": ");
    int heading = 0;
    for (int row = 1; row <= 25 && !heading; ++row) {
      if (ScreenRow(row).find("│ The program could not be started: ") != std::string::npos) {
        heading = row;
      }
    }
    ASSERT_NE(heading, 0) << ScreenDump();
    EXPECT_NE(UpperDosName(ScreenRow(heading + 1)).find("│ " + name), std::string::npos)
        << ScreenDump();

    // Each notice takes one key, then the whole screen is back and keys act again.
    std::string keys = c.keys + "x" + std::string(c.after.size(), 'x');
    EXPECT_EQ(Launch(keys), kWaitedForKey);
    EXPECT_TRUE(WholeScreen());
    EXPECT_EQ(Launch(keys + Key::Esc), 0) << ScreenDump();
    EXPECT_TRUE(ScreenRow(12).find("BYE!") != std::string::npos) << ScreenDump();
  }
}

// Build BHR.BAT, the installation steps and the version box leave nothing behind once their
// notice closes: the title frame, its backdrop and the windows are drawn whole, as after a
// game.
TEST_F(NoticesTest, TheWholeScreenComesBackAfterTheExtrasNotices) {
  struct Case {
    const char* what;
    int item;
    std::string closing;  // the keys that close what the item shows
  };
  const std::vector<Case> cases = {
      {"Build BHR.BAT", 2, "x"},
      {"Build Graphics", 3, "x"},
      {"Build Floor Tiles", 4, "x"},
      {"Build Executable, version 1.9", 5, "2" + Key::Enter + "x"},
      {"Build Executable, the version box left with Esc", 5, Key::Esc},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Launch(ExtrasItem(c.item) + c.closing), kWaitedForKey);
    EXPECT_TRUE(WholeScreen());
    for (const char* gone : {"created", "What version"}) {
      for (int row = 1; row <= 25; ++row) {
        EXPECT_EQ(ScreenRow(row).find(gone), std::string::npos) << ScreenDump();
      }
    }
  }
}

// A directory where the first start would make the settings file is refused before anything
// is copied into it: the launcher does not begin.
TEST_F(NoticesTest, AtTheFirstStartADirectoryNamedLikeTheSettingsIsRefused) {
  fs::create_directory(dir / "bhrstart.cfg");
  WriteFile("bhrstart.cfg/inside", "kept");
  EXPECT_EQ(Run([] { RunLauncher(); }), kRefused) << ScreenDump();
  EXPECT_EQ(refusal, "bhrstart.cfg is a directory, not a regular file");
  EXPECT_TRUE(programs.empty());
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "bhrstart.cfg"), fs::directory_iterator{}),
            1);
  EXPECT_EQ(ReadFile("bhrstart.cfg/inside"), "kept");
}

// A screen of dots, as something a notice stands on, with the box of a framed notice over it:
// its top row and first column, the width inside its lines and its text rows. The dots of the
// last row end a cell early: a write to the screen's last cell would scroll it.
std::vector<std::string> DotsUnderBox(int top, int column, int inner,
                                      const std::vector<std::string>& texts) {
  std::vector<std::string> rows(kScreenRows, std::string(kScreenColumns, '.'));
  rows.back().back() = ' ';
  auto line = [inner](const std::string& glyph) {
    std::string drawn;
    for (int n = 0; n < inner; ++n) drawn += glyph;
    return drawn;
  };
  std::vector<std::string> box = {"┌" + line("─") + "╖"};
  for (const std::string& text : texts) {
    std::string padded = text;
    padded.resize(static_cast<size_t>(inner - 2), ' ');
    box.push_back("│ " + padded + " ║");
  }
  box.push_back("╘" + line("═") + "╝");
  for (size_t n = 0; n < box.size(); ++n) {
    std::string& row = rows[static_cast<size_t>(top - 1) + n];
    row = row.substr(0, static_cast<size_t>(column - 1)) + box[n] +
          row.substr(static_cast<size_t>(column - 1 + inner + 2));
  }
  return rows;
}

void DrawDots() {
  SetBackColour(Black);
  SetTextColour(LightGrey);
  for (int row = 1; row <= kScreenRows; ++row) {
    MoveCursor(1, row);
    WriteText(std::string(row < kScreenRows ? kScreenColumns : kScreenColumns - 1, '.'));
  }
}

// "Row 1" to "Row n".
std::vector<std::string> NumberedRows(int first, int last) {
  std::vector<std::string> rows;
  for (int n = first; n <= last; ++n) rows.push_back("Row " + std::to_string(n));
  return rows;
}

// A notice's rows on the screen: those that fit stand as they always have; a wider row goes on
// below, broken at a blank; more rows than the screen holds come in pages of one width with
// "More" below all but the last, a key for the next page and Esc closing at any page. Nothing
// is drawn outside the box, and the screen's last row stays as it was.
TEST_F(NoticesTest, NoticeRowsWrapInsideTheBoxAndComeInPages) {
  const std::string more = "More: any key   Esc: close";
  const std::string full(76, 'F');
  const std::string words =
      "Type the host's address to call, in place of \"555 0100 ask for the "
      "host\": an IP address or a host name.";
  struct Case {
    const char* what;
    std::vector<std::string> rows;
    std::string keys;
    int result;
    int lastKey;  // the key that closed the notice, when it closed
    std::vector<std::string> screen;
  };
  const std::vector<Case> cases = {
      {"two rows that fit, one of the whole width",
       {"Short", full},
       "x",
       kReturned,
       'x',
       DotsUnderBox(11, 1, 78, {"Short", full})},
      {"twenty-two rows: one page, rows 1 to 24", NumberedRows(1, 22), "x", kReturned, 'x',
       DotsUnderBox(1, 36, 8, NumberedRows(1, 22))},
      {"a row wider than the box goes on below from its last blank that fits (here just past "
       "the width)",
       {words},
       "x",
       kReturned,
       'x',
       DotsUnderBox(
           11, 1, 78,
           {"Type the host's address to call, in place of \"555 0100 ask for the host\": an",
            "IP address or a host name."})},
      {"a word wider than the box is cut at the width, and blanks at a break are dropped",
       {std::string(100, 'W'), std::string(75, 'A') + "   " + std::string(10, 'B')},
       "x",
       kReturned,
       'x',
       DotsUnderBox(10, 1, 78,
                    {std::string(76, 'W'), std::string(24, 'W'), std::string(75, 'A'),
                     std::string(10, 'B')})},
      {"twenty-five rows: the first page, with More below", NumberedRows(1, 25), "", kWaitedForKey,
       0, DotsUnderBox(1, 26, 28, Joined({NumberedRows(1, 20), {"", more}}))},
      {"a key: the last page, of the same width, alone on the screen", NumberedRows(1, 25), "x",
       kWaitedForKey, 0, DotsUnderBox(10, 26, 28, NumberedRows(21, 25))},
      {"Enter shows the next page too", NumberedRows(1, 25), Key::Enter, kWaitedForKey, 0,
       DotsUnderBox(10, 26, 28, NumberedRows(21, 25))},
      {"a key on the last page closes it", NumberedRows(1, 25), "x" + Key::Up, kReturned,
       KeyCode::Extended, DotsUnderBox(10, 26, 28, NumberedRows(21, 25))},
      {"Esc on the first page closes at once", NumberedRows(1, 25), Key::Esc, kReturned,
       KeyCode::Esc, DotsUnderBox(1, 26, 28, Joined({NumberedRows(1, 20), {"", more}}))},
      {"a blank row at a page's end stands before More alone",
       Joined({NumberedRows(1, 19), {"", ""}, NumberedRows(22, 26), {"", ""}}), "", kWaitedForKey,
       0, DotsUnderBox(2, 26, 28, Joined({NumberedRows(1, 19), {"", more}}))},
      {"a blank row at a page's start and at the end are left out",
       Joined({NumberedRows(1, 19), {"", ""}, NumberedRows(22, 26), {"", ""}}), "x", kWaitedForKey,
       0, DotsUnderBox(10, 26, 28, NumberedRows(22, 26))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartHeadlessConsole();
    DrawDots();
    launcher.lastKey = 0;
    Keys(c.keys);
    EXPECT_EQ(Run([&c] { ShowNoticeRows(c.rows); }), c.result);
    if (c.result == kReturned) {
      EXPECT_EQ(launcher.lastKey, c.lastKey);
    }
    EXPECT_FALSE(KeyWaiting());
    EXPECT_TRUE(RowsAre(1, c.screen));
  }
}

}  // namespace
