#include "app/main_loop.h"

#include "core/launcher_state.h"
#include "support/test_support.h"

namespace {

class MainLoopTest : public LauncherTest {
 protected:
  // Starts the launcher with a settings file (start values with `changes`) and runs `keys`.
  int Start(const std::vector<std::pair<SettingsLine, std::string>>& changes, const std::string& keys) {
    WriteFile("bhrstart.cfg", SettingsText(changes));
    Keys(keys);
    return Run([] { RunLauncher(); });
  }
  static std::string Repeat(const std::string& key, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += key;
    return out;
  }
};

const std::vector<std::pair<SettingsLine, std::string>> kChooseMode = {{SettingsLine::MoveMode, "0"}};

TEST_F(MainLoopTest, WindowMoveKeysStopAtTheBoundsAndTheFloorOfTwo) {
  struct Case {
    const char* name;
    std::vector<std::pair<SettingsLine, std::string>> changes;
    std::string keys;
    int window, x, y;
  };
  const std::vector<Case> cases = {
      {"Right arrow stops at 56", {}, Repeat(Key::Right, 40), Map, 56, 10},
      {"digit 6 acts like Right", {}, Repeat("6", 40), Map, 56, 10},
      {"Down arrow stops at 11", {}, Repeat(Key::Down, 5), Map, 29, 11},
      {"digit 2 acts like Down", {}, Repeat("2", 5), Map, 29, 11},
      {"Left and Up stop at 2", {}, Repeat(Key::Left, 40) + Repeat("8", 20), Map, 2, 2},
      {"Extras stops at 56 and 17", {{SettingsLine::CurrentWindow, "9"}}, Repeat(Key::Right, 60) + Repeat("P", 9), Extras,
       56, 17},
      {"digits move every window", {{SettingsLine::CurrentWindow, "3"}}, Repeat("6", 9) + Repeat("2", 9), ComPort, 63, 20},
      {"a place beyond the bound is not pulled back", {{SettingsLine::WindowX1, "70"}, {SettingsLine::WindowY1, "15"}},
       Key::Right + Key::Down, Map, 70, 15},
      {"capital E does not exit", {}, "E", Map, 29, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GiveStartValues();
    EXPECT_EQ(Start(c.changes, c.keys), kWaitedForKey);
    EXPECT_EQ(launcher.currentWindow, c.window);
    EXPECT_EQ(launcher.windowX[c.window], c.x);
    EXPECT_EQ(launcher.windowY[c.window], c.y);
    EXPECT_EQ(launcher.moveMode, 1);
  }
}

TEST_F(MainLoopTest, ChooseModeWrapsAroundAndRemembersItems) {
  // Map item 3, Left to Extras, down to item 4, Right back to Map.
  EXPECT_EQ(Start(kChooseMode, Key::Down + Key::Down + Key::Left), kWaitedForKey);
  EXPECT_EQ(launcher.currentWindow, Extras);
  EXPECT_EQ(launcher.windowItem[Map], 3);
  EXPECT_EQ(launcher.currentItem, 1);
  GiveStartValues();
  EXPECT_EQ(Start(kChooseMode, Key::Down + Key::Down + Key::Left + Repeat(Key::Down, 3) +
                                   Key::Right),
            kWaitedForKey);
  EXPECT_EQ(launcher.currentWindow, Map);
  EXPECT_EQ(launcher.currentItem, 3);
  EXPECT_EQ(launcher.windowItem[Extras], 4);
  // And from Extras to the right lands on Map again.
  GiveStartValues();
  EXPECT_EQ(Start({{SettingsLine::MoveMode, "0"}, {SettingsLine::CurrentWindow, "9"}, {SettingsLine::WindowItem9, "5"}}, Key::Right + Key::Left), kWaitedForKey);
  EXPECT_EQ(launcher.currentWindow, Extras);
  EXPECT_EQ(launcher.currentItem, 5);
}

TEST_F(MainLoopTest, ItemsNeverWrapAndComPortGoesDownToItemFour) {
  EXPECT_EQ(Start(kChooseMode, Key::Up + Repeat(Key::Down, 20)), kWaitedForKey);
  EXPECT_EQ(launcher.currentItem, 11);
  GiveStartValues();
  EXPECT_EQ(Start({{SettingsLine::MoveMode, "0"}, {SettingsLine::CurrentWindow, "3"}}, Repeat(Key::Down, 6)), kWaitedForKey);
  EXPECT_EQ(launcher.currentWindow, ComPort);
  EXPECT_EQ(launcher.currentItem, 4);
  EXPECT_EQ(launcher.windowItem[ComPort], 4);
}

TEST_F(MainLoopTest, EscSavesAndLeavesTheFarewellNotice) {
  EXPECT_EQ(Start({}, Key::Right + Key::Right + Key::Esc), 0);
  EXPECT_EQ(ReadFile("bhrstart.cfg"), SettingsText({{SettingsLine::WindowX1, "31"}}));
  EXPECT_TRUE(RowsAre(11, {std::string(34, ' ') + "┌──────╖",
                           std::string(34, ' ') + "│ BYE! ║",
                           std::string(34, ' ') + "╘══════╝"}));
  EXPECT_EQ(BackgroundRow(1), std::string(80, '0'));
  EXPECT_EQ(console.cursorRow, 24);
  EXPECT_EQ(console.cursorColumn, 1);
}

TEST_F(MainLoopTest, LowerCaseEExitsInChooseModeAndTheModeIsStored) {
  EXPECT_EQ(Start(kChooseMode, Key::Down + "e"), 0);
  EXPECT_EQ(ReadFile("bhrstart.cfg"), SettingsText({{SettingsLine::MoveMode, "0"}, {SettingsLine::WindowItem1, "2"}, {SettingsLine::CurrentItem, "2"}}));
}

TEST_F(MainLoopTest, SpaceSwitchesModes) {
  EXPECT_EQ(Start({}, Key::Space), kWaitedForKey);
  EXPECT_EQ(launcher.moveMode, 0);
  EXPECT_NE(ScreenRow(25).find("Choose which episode and level to start on."), std::string::npos)
      << ScreenDump();
  GiveStartValues();
  EXPECT_EQ(Start(kChooseMode, Key::Space), kWaitedForKey);
  EXPECT_EQ(launcher.moveMode, 1);
  EXPECT_NE(ScreenRow(25).find("Press Spacebar to toggle"), std::string::npos) << ScreenDump();
}

TEST_F(MainLoopTest, ResetBringsBackTheStartValues) {
  EXPECT_EQ(Start({{SettingsLine::CurrentWindow, "4"}, {SettingsLine::PatchLevels, "1"}}, Repeat(Key::Right, 3) + Key::Up + "r"), kWaitedForKey);
  EXPECT_EQ(launcher.currentWindow, Map);
  EXPECT_EQ(launcher.windowX[Map], 29);
  EXPECT_EQ(launcher.windowY[Map], 10);
  EXPECT_EQ(launcher.windowX[Patches], 57);
  EXPECT_EQ(launcher.patchLevels, 0);
  EXPECT_EQ(launcher.moveMode, 1);
}

TEST_F(MainLoopTest, LoadInWindowMoveModeGivesTheEditedPlaceToTheLoadedWindow) {
  // The file makes Extras active; the Map place being edited (30, 9) goes to Extras.
  WriteFile("bhrstart.cfg", SettingsText());
  Keys(Key::Right + Key::Up + "l");
  EXPECT_EQ(Run([this] {
              StartUp();
              WriteFile("bhrstart.cfg", SettingsText({{SettingsLine::CurrentWindow, "9"}}));
              RunMainLoop();
            }),
            kWaitedForKey);
  EXPECT_EQ(launcher.currentWindow, Extras);
  EXPECT_EQ(launcher.windowX[Extras], 30);
  EXPECT_EQ(launcher.windowY[Extras], 9);
  EXPECT_EQ(launcher.windowX[Map], 29);  // from the file
}

TEST_F(MainLoopTest, TheKeyThatClosesTheHelpPageActs) {
  EXPECT_EQ(Start({}, Key::F1 + Key::Esc), 0);
  GiveStartValues();
  EXPECT_EQ(Start({}, ";" + Key::Right), kWaitedForKey);
  EXPECT_EQ(launcher.windowX[Map], 30);
}

TEST_F(MainLoopTest, AModeValueOtherThanZeroOrOneStillReadsKeys) {
  EXPECT_EQ(Start({{SettingsLine::MoveMode, "7"}}, Key::Right + Key::Esc), 0);
  EXPECT_EQ(launcher.windowX[Map], 30);
}

TEST_F(MainLoopTest, PlacesAndItemsOffTheScreenDoNotCrash) {
  EXPECT_EQ(Start({{SettingsLine::MoveMode, "0"}, {SettingsLine::WindowX1, "-300"}, {SettingsLine::WindowY1, "200"}, {SettingsLine::WindowItem1, "40"}, {SettingsLine::CurrentItem, "40"}, {SettingsLine::CurrentWindow, "12"}},
                  Key::Down + Key::Right + Key::Left + Key::Left + Key::Space + Key::Right),
            kWaitedForKey);
  EXPECT_EQ(Start({{SettingsLine::WindowX1, "32767"}, {SettingsLine::WindowY1, "-32768"}}, Key::Left + Key::Up + Key::Esc), 0);
}

}  // namespace
