#include "actions/pwad_menu.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "console/console.h"
#include "core/launcher_state.h"
#include "platform/files.h"
#include "support/test_support.h"

namespace {

std::string Repeat(std::string_view glyph, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += glyph;
  return out;
}

std::string RepeatKey(const std::string& key, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += key;
  return out;
}

// The panel on rows 2 to 22 as the user sees it: names[0] on row 3 and so on, the stars of
// the cursor on `cursorRow`; the main screen (blank here) to its left.
std::vector<std::string> PanelRows(const std::vector<std::string>& names, int cursorRow) {
  const std::string left(64, ' ');
  std::vector<std::string> rows = {left + "┌────PWADS─────╖"};
  for (int row = 3; row <= 21; ++row) {
    size_t i = static_cast<size_t>(row - 3);
    std::string name = i < names.size() ? names[i] : "";
    name.resize(12, ' ');
    const char* mark = row == cursorRow ? "*" : " ";
    rows.push_back(left + "│" + mark + name + mark + "║");
  }
  rows.push_back(left + "╘" + Repeat("═", 14) + "╝");
  return rows;
}

class PwadMenuTest : public LauncherTest {
 protected:
  // The matches in the order the directory search gives them.
  std::vector<std::string> SearchOrder() {
    std::vector<std::string> names;
    SearchRecord search;
    if (FindFirst("*.wad", kArchiveAttribute, search)) {
      do names.push_back(search.name);
      while (FindNext(search));
    }
    EndSearch(search);
    return names;
  }
  void RemoveWads() {
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      std::string name = entry.path().filename().string();
      if (MatchesDosPattern("*.wad", name)) std::filesystem::remove_all(entry.path());
    }
  }
  // Runs the menu with `keys`. Unless they leave it (`ending` kReturned), the menu is still
  // open when they are used up, and the screen shows what the user sees while it waits.
  void RunMenu(const std::string& keys, int ending = kWaitedForKey) {
    StartHeadlessConsole();
    Keys(keys);
    EXPECT_EQ(Run([] { PwadMenu(); }), ending);
  }
};

TEST_F(PwadMenuTest, PagesAndCursorOverDirectoriesOfEveryShape) {
  // Pages as ranges of matches (1-based, in search order): every match is shown, the first
  // one too; a page that ends the list repeats nothing, and a full last page has no next.
  struct Page {
    int first, last;
  };
  struct Case {
    int files;
    std::vector<Page> pages;
  };
  const Case cases[] = {
      {0, {{1, 0}}},
      {1, {{1, 1}}},
      {5, {{1, 5}}},
      {18, {{1, 18}}},
      {19, {{1, 19}}},
      {20, {{1, 19}, {20, 20}}},
      {38, {{1, 19}, {20, 38}}},
      {45, {{1, 19}, {20, 38}, {39, 45}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.files) + " files");
    RemoveWads();
    for (int i = 1; i <= c.files; ++i) {
      char name[16];
      // Mixed case on disk; the search reports upper case.
      std::snprintf(name, sizeof name, i % 2 ? "m%02d.wad" : "M%02d.WAD", i);
      WriteFile(name, "PWAD");
    }
    WriteFile("notes.txt", "not a wad");
    const std::vector<std::string> order = SearchOrder();
    ASSERT_EQ(order.size(), static_cast<size_t>(c.files));
    auto shown = [&](const Page& page) {
      std::vector<std::string> names;
      for (int m = page.first; m <= page.last; ++m) names.push_back(order[m - 1]);
      return names;
    };
    const int lastPage = static_cast<int>(c.pages.size()) - 1;
    for (int p = 0; p <= lastPage; ++p) {
      SCOPED_TRACE("page " + std::to_string(p + 1));
      const std::string toPage = RepeatKey(Key::Down, 19 * p);
      std::vector<std::string> names = shown(c.pages[p]);

      RunMenu(toPage);
      EXPECT_TRUE(RowsAre(2, PanelRows(names, 3)));
      EXPECT_EQ(launcher.pwadPagesForward, p);
      if (!names.empty()) {
        EXPECT_EQ(ForegroundRow(3).substr(66, names[0].size()), std::string(names[0].size(), 'F'));
      }
      EXPECT_EQ(BackgroundRow(3).substr(64, 16), std::string(16, '4'));

      // The cursor reaches row 21 whether or not names stand there.
      RunMenu(toPage + RepeatKey(Key::Down, 18));
      EXPECT_TRUE(RowsAre(2, PanelRows(names, 21)));

      // Down on row 21 opens the next page, or stays where the list ends.
      RunMenu(toPage + RepeatKey(Key::Down, 19));
      if (p < lastPage) {
        EXPECT_TRUE(RowsAre(2, PanelRows(shown(c.pages[p + 1]), 3)));
        EXPECT_EQ(launcher.pwadPagesForward, p + 1);
      } else {
        EXPECT_TRUE(RowsAre(2, PanelRows(names, 21)));
        EXPECT_EQ(launcher.pwadPagesForward, p);
      }

      // Up on row 3 returns to the first page, on its last row; on page 1 it stays.
      RunMenu(toPage + Key::Up);
      EXPECT_TRUE(RowsAre(2, PanelRows(shown(c.pages[0]), p > 0 ? 21 : 3)));
      EXPECT_EQ(launcher.pwadPagesForward, 0);
    }
  }
}

TEST_F(PwadMenuTest, OnlyUpAndDownMoveTheCursor) {
  WriteFile("A.WAD", "PWAD");
  WriteFile("B.WAD", "PWAD");
  WriteFile("C.WAD", "PWAD");
  const std::vector<std::string> names = SearchOrder();
  struct Case {
    const char* name;
    std::string keys;
    int cursorRow;
  };
  const Case cases[] = {
      {"Down", Key::Down, 4},
      {"Down Down Up", Key::Down + Key::Down + Key::Up, 4},
      {"typed P and H", "PPH", 4},
      {"keypad digits", "2228", 3},
      {"Left Right PgUp PgDn Home End",
       Key::Left + Key::Right + Key::PgUp + Key::PgDn + Key::Home + Key::End, 3},
      {"Down then keypad digits", Key::Down + "22", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunMenu(c.keys);
    EXPECT_TRUE(RowsAre(2, PanelRows(names, c.cursorRow)));
  }
}

TEST_F(PwadMenuTest, EnterAppendsTheNameEachTime) {
  WriteFile("a.wad", "PWAD");
  WriteFile("b.wad", "PWAD");
  const std::string name = SearchOrder()[0];
  RunMenu(Key::Enter + Key::Enter);
  EXPECT_EQ(launcher.extraPwads, " " + name + " " + name);
  const std::string text = name + " added";
  EXPECT_EQ(ScreenText(32, 8, 20), "┌" + Repeat("─", 18) + "╖");
  EXPECT_EQ(ScreenText(32, 9, 20), "│" + text + std::string(18 - text.size(), ' ') + "║");
  EXPECT_EQ(ScreenText(32, 10, 20), "╘" + Repeat("═", 18) + "╝");
  // The list does not change, and the cursor marks are back in white on red.
  EXPECT_TRUE(RowsAre(3, {std::string(64, ' ') + "│*" + name + "       *║"}));
  EXPECT_EQ(ForegroundRow(3).substr(65, 1), "F");
  EXPECT_EQ(BackgroundRow(3).substr(65, 1), "4");

  // Leaving keeps the choice.
  RunMenu(Key::Enter + Key::Esc, kReturned);
  EXPECT_EQ(launcher.extraPwads, " " + name);
}

TEST_F(PwadMenuTest, EveryFileCanBeChosenWhicheverComesFirst) {
  // A single file, and each of two files whatever the directory order: none is held back.
  WriteFile("ONLY.WAD", "PWAD");
  RunMenu(Key::Enter);
  EXPECT_EQ(launcher.extraPwads, " ONLY.WAD");
  EXPECT_EQ(ScreenText(65, 3, 16), "│*ONLY.WAD    *║");

  WriteFile("OTHER.WAD", "PWAD");
  const std::vector<std::string> order = SearchOrder();
  RunMenu(Key::Enter + Key::Down + Key::Enter);
  EXPECT_EQ(launcher.extraPwads, " " + order[0] + " " + order[1]);
}

TEST_F(PwadMenuTest, RowsWithoutANameDoNothingOnEnter) {
  struct Case {
    const char* name;
    std::vector<std::string> files;
    std::string earlierName;  // what an earlier search of the program left in the record
    std::string keys;
  };
  const Case cases[] = {
      {"no match, record left from the start-up probe", {}, "BHRSTART.CFG", Key::Enter},
      {"below a single match", {"ONLY.WAD"}, "", Key::Down + Key::Enter},
      {"below the end of the list", {"A.WAD", "B.WAD"}, "", RepeatKey(Key::Down, 2) + Key::Enter},
      {"last row", {"A.WAD", "B.WAD"}, "", RepeatKey(Key::Down, 18) + Key::Enter},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RemoveWads();
    for (const std::string& file : c.files) WriteFile(file, "PWAD");
    launcher.searchRecord.name = c.earlierName;
    RunMenu(c.keys);
    EXPECT_EQ(launcher.extraPwads, "");
    for (int row = 8; row <= 10; ++row) EXPECT_EQ(ScreenText(1, row, 64), std::string(64, ' '));
  }
}

TEST_F(PwadMenuTest, EnteringEmptiesTheChoiceEvenWhenLeftAtOnce) {
  WriteFile("pwads", "left over");
  WriteFile("A.WAD", "PWAD");
  launcher.extraPwads = " OLD.WAD";
  RunMenu(Key::Esc, kReturned);
  EXPECT_EQ(launcher.extraPwads, "");
  EXPECT_TRUE(Exists("pwads"));
  EXPECT_EQ(ReadFile("pwads"), "");
}

TEST_F(PwadMenuTest, ANameTheListHasNoRoomForIsSaidSoAndLeftOut) {
  for (const char* file : {"AAAAAAAA.WAD", "BBBBBBBB.WAD", "AB.WAD"}) WriteFile(file, "P");
  const std::vector<std::string> order = SearchOrder();
  // Enter on a name's row, from the first row.
  auto enterOn = [&](const std::string& name, int times) {
    const int index = static_cast<int>(std::find(order.begin(), order.end(), name) - order.begin());
    return RepeatKey(Key::Up, 3) + RepeatKey(Key::Down, index) + RepeatKey(Key::Enter, times);
  };
  // 19 names of 13 characters with their blanks fill 247 of the 255; " AB.WAD" still fits.
  const std::string full = RepeatKey(" AAAAAAAA.WAD", 19);
  struct Case {
    const char* name;
    std::string keys;
    std::string extraPwads;
    std::string notice;  // its text
    size_t inner;        // the columns inside its frame
  };
  const Case cases[] = {
      {"the last that fits", enterOn("AAAAAAAA.WAD", 19), full, "AAAAAAAA.WAD added", 18},
      {"one more", enterOn("AAAAAAAA.WAD", 20), full, "No room for AAAAAAAA.WAD", 24},
      {"another long name", enterOn("AAAAAAAA.WAD", 19) + enterOn("BBBBBBBB.WAD", 1), full,
       "No room for BBBBBBBB.WAD", 24},
      // After a wider notice the box keeps its width, so nothing of the old one is left.
      {"a short name after the refusal", enterOn("AAAAAAAA.WAD", 20) + enterOn("AB.WAD", 1),
       full + " AB.WAD", "AB.WAD added", 24},
      {"the short name once more", enterOn("AAAAAAAA.WAD", 20) + enterOn("AB.WAD", 2),
       full + " AB.WAD", "No room for AB.WAD", 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunMenu(c.keys);
    EXPECT_EQ(launcher.extraPwads, c.extraPwads);
    // At column 32 from row 8, on the blank screen beside the panel.
    const std::string after(24 - c.inner, ' ');
    EXPECT_EQ(ScreenText(32, 8, 26), "┌" + Repeat("─", c.inner) + "╖" + after);
    EXPECT_EQ(ScreenText(32, 9, 26),
              "│" + c.notice + std::string(c.inner - c.notice.size(), ' ') + "║" + after);
    EXPECT_EQ(ScreenText(32, 10, 26), "╘" + Repeat("═", c.inner) + "╝" + after);
    // Yellow text on blue in a light cyan frame, as every notice.
    EXPECT_EQ(ForegroundRow(9).substr(31, c.notice.size() + 1),
              "B" + std::string(c.notice.size(), 'E'));
    EXPECT_EQ(BackgroundRow(9).substr(31, c.inner + 2), std::string(c.inner + 2, '1'));
  }
}

TEST_F(PwadMenuTest, NamesThatAreNotDos83NamesAreNeverListed) {
  WriteFile("GOOD1.WAD", "PWAD");
  WriteFile("GOOD2.WAD", "PWAD");
  WriteFile("LONGNAME1.WAD", "PWAD");
  WriteFile("two words.wad", "PWAD");
  WriteFile(".hidden.wad", "PWAD");
  WriteFile("x.wadx", "PWAD");
  std::filesystem::create_directory(dir / "DIR.WAD");
  RunMenu("");
  EXPECT_EQ((std::set<std::string>{launcher.pwadNames[2], launcher.pwadNames[3]}),
            (std::set<std::string>{"GOOD1.WAD", "GOOD2.WAD"}));
  EXPECT_TRUE(RowsAre(2, PanelRows({launcher.pwadNames[2], launcher.pwadNames[3]}, 3)));
}

}  // namespace
