/*
 * Feeds scripted keys to the launcher on the headless console and checks the state, the screen and
 * the files that the main loop leaves behind. Start writes a settings file, queues the keys and
 * runs RunLauncher; a run that uses up its keys ends with kWaitedForKey, and one that leaves or
 * stops gives its exit code. The launcher and console objects are global, so tests that compare
 * state after several starts call GiveStartValues in between. Windows and their items count from
 * 1, as do the rows and columns given to the screen helpers.
 */
#include "app/main_loop.h"

#include "core/launcher_state.h"
#include "core/start_values.h"
#include "core/window_table.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

class MainLoopTest : public LauncherTest {
 protected:
  // Starts the launcher with a settings file (start values with `changes`) and runs `keys`.
  int Start(const SettingsChanges& changes, const std::string& keys) {
    // The file has to be there before the run, because the start-up reads it. Writing it anew also
    // keeps a save made by an earlier run in the same test out of this one.
    WriteFile("bhrstart.cfg", SettingsText(changes));
    Keys(keys);
    return Run([] { RunLauncher(); });
  }
  // Copies the whole string each time, so it serves for forty presses of an arrow key as well as
  // for forty file names in a settings value.
  static std::string Repeat(const std::string& key, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += key;
    return out;
  }
};

// The start values hold mode 1, Window-Move mode, in which the arrows move the active window. With
// 0, Choose mode, the arrows walk through items and windows instead.
const SettingsChanges kChooseMode = {{SettingsLine::MoveMode, "0"}};

// The bounds hold a window's right edge at column 78 and its bottom edge at row 23. Map is drawn
// 23 columns wide and 13 rows high, so it stops at 78 - 22 = 56 and 23 - 12 = 11; Com Port, 16 by
// 4, stops at 63 and 20. Left and Up stop at 2 for Map, whatever number of presses is left.
TEST_F(MainLoopTest, WindowMoveKeysStopAtTheBoundsAndTheFloorOfTwo) {
  struct Case {
    const char* name;
    SettingsChanges changes;
    std::string keys;
    int window, x, y;
  };
  // clang-format off
  const std::vector<Case> cases = {
      {"Right arrow stops at 56", {}, Repeat(Key::Right, 40), Map, 56, 10},
      {"digit 6 acts like Right", {}, Repeat("6", 40), Map, 56, 10},
      {"Down arrow stops at 11", {}, Repeat(Key::Down, 5), Map, 29, 11},
      {"digit 2 acts like Down", {}, Repeat("2", 5), Map, 29, 11},
      {"Left and Up stop at 2", {}, Repeat(Key::Left, 40) + Repeat("8", 20), Map, 2, 2},
      {"Extras stops at 56 and 17", {{SettingsLine::CurrentWindow, "9"}},
       Repeat(Key::Right, 60) + Repeat("P", 9), Extras, 56, 17},
      {"digits move every window", {{SettingsLine::CurrentWindow, "3"}},
       Repeat("6", 9) + Repeat("2", 9), ComPort, 63, 20},
      {"a place beyond the bound is not pulled back",
       {{SettingsLine::WindowX1, "70"}, {SettingsLine::WindowY1, "15"}},
       Key::Right + Key::Down, Map, 70, 15},
      {"capital E does not exit", {}, "E", Map, 29, 10},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case has to begin at the start places, with Map at column 29 and row 10, and not where
    // the case before left its windows.
    GiveStartValues();
    EXPECT_EQ(Start(c.changes, c.keys), kWaitedForKey);
    EXPECT_EQ(launcher.currentWindow, c.window);
    EXPECT_EQ(launcher.windowX[c.window], c.x);
    EXPECT_EQ(launcher.windowY[c.window], c.y);
    // The digits and arrows act as moves here, so none of the cases may have switched the mode on
    // the way.
    EXPECT_EQ(launcher.moveMode, 1);
  }
}

// Left from the first window lands on the last and Right from the last on the first. Each window
// keeps its own item: two Downs leave Map on 3, Extras opens on its own item 1, three Downs take
// that to 4, and going back to Map finds 3 again.
TEST_F(MainLoopTest, ChooseModeWrapsAroundAndRemembersItems) {
  // Map item 3, Left to Extras, down to item 4, Right back to Map.
  EXPECT_EQ(Start(kChooseMode, Key::Down + Key::Down + Key::Left), kWaitedForKey);
  EXPECT_EQ(launcher.currentWindow, Extras);
  EXPECT_EQ(launcher.windowItem[Map], 3);
  EXPECT_EQ(launcher.currentItem, 1);
  GiveStartValues();
  EXPECT_EQ(
      Start(kChooseMode, Key::Down + Key::Down + Key::Left + Repeat(Key::Down, 3) + Key::Right),
      kWaitedForKey);
  EXPECT_EQ(launcher.currentWindow, Map);
  EXPECT_EQ(launcher.currentItem, 3);
  EXPECT_EQ(launcher.windowItem[Extras], 4);
  // And from Extras to the right lands on Map again.
  GiveStartValues();
  // The file remembers item 5 for Extras but leaves CurrentItem at its start value of 1. Going to
  // Map and back has to bring up the remembered 5.
  EXPECT_EQ(Start({{SettingsLine::MoveMode, "0"},
                   {SettingsLine::CurrentWindow, "9"},
                   {SettingsLine::WindowItem9, "5"}},
                  Key::Right + Key::Left),
            kWaitedForKey);
  EXPECT_EQ(launcher.currentWindow, Extras);
  EXPECT_EQ(launcher.currentItem, 5);
}

TEST_F(MainLoopTest, ItemsNeverWrapAndComPortGoesDownToItemFour) {
  // Up on item 1 stays there, and twenty Downs stop on the last of the eleven items. If only Down
  // wrapped, the count would end on item 10 instead.
  EXPECT_EQ(Start(kChooseMode, Key::Up + Repeat(Key::Down, 20)), kWaitedForKey);
  EXPECT_EQ(launcher.currentItem, 11);
  GiveStartValues();
  // Com Port draws its four choices as two rows of two, yet Down does not stop at the second row
  // but steps on to item 4.
  EXPECT_EQ(Start({{SettingsLine::MoveMode, "0"}, {SettingsLine::CurrentWindow, "3"}},
                  Repeat(Key::Down, 6)),
            kWaitedForKey);
  EXPECT_EQ(launcher.currentWindow, ComPort);
  EXPECT_EQ(launcher.currentItem, 4);
  // The item is remembered as the cursor moves, without waiting for the cursor to leave the
  // window.
  EXPECT_EQ(launcher.windowItem[ComPort], 4);
}

TEST_F(MainLoopTest, EscSavesAndLeavesTheFarewellNotice) {
  // Two Rights take Map from column 29 to 31, and that is the one value in which the saved file
  // differs from the start values.
  EXPECT_EQ(Start({}, Key::Right + Key::Right + Key::Esc), 0);
  EXPECT_EQ(ReadFile("bhrstart.cfg"), SettingsText({{SettingsLine::WindowX1, "31"}}));
  // The 34 blanks place the box at column 35 and show that nothing of the menu is left beside it.
  EXPECT_TRUE(RowsAre(11, {std::string(34, ' ') + "┌──────╖", std::string(34, ' ') + "│ BYE! ║",
                           std::string(34, ' ') + "╘══════╝"}));
  EXPECT_EQ(BackgroundRow(1), std::string(80, '0'));
  EXPECT_EQ(console.cursorRow, 24);
  EXPECT_EQ(console.cursorColumn, 1);
}

TEST_F(MainLoopTest, LowerCaseEExitsInChooseModeAndTheModeIsStored) {
  // One Down changes two lines of the file: the item remembered for Map and the current item both
  // become 2.
  EXPECT_EQ(Start(kChooseMode, Key::Down + "e"), 0);
  EXPECT_EQ(ReadFile("bhrstart.cfg"), SettingsText({{SettingsLine::MoveMode, "0"},
                                                    {SettingsLine::WindowItem1, "2"},
                                                    {SettingsLine::CurrentItem, "2"}}));
}

// The bottom row tells the user which mode is on. Choose mode describes the item under the cursor,
// here the first one of Map, and Window-Move mode explains the Spacebar.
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

// The settings file itself holds window 4 as active and PatchLevels as 1, so the values checked
// after "r" can come neither from that file nor from the three Rights and the Up before it.
TEST_F(MainLoopTest, ResetBringsBackTheStartValues) {
  EXPECT_EQ(Start({{SettingsLine::CurrentWindow, "4"}, {SettingsLine::PatchLevels, "1"}},
                  Repeat(Key::Right, 3) + Key::Up + "r"),
            kWaitedForKey);
  EXPECT_EQ(launcher.currentWindow, Map);
  EXPECT_EQ(launcher.windowX[Map], 29);
  EXPECT_EQ(launcher.windowY[Map], 10);
  EXPECT_EQ(launcher.windowX[Patches], 57);
  EXPECT_EQ(launcher.patchLevels, 0);
  EXPECT_EQ(launcher.moveMode, 1);
}

TEST_F(MainLoopTest, LoadAndResetInWindowMoveModeKeepThePlacesAsLoaded) {
  // The file on disk while the keys run makes EXTRA BHR STUFF active; it and the backup hold
  // every window at its start place, so that is where each one is after the last key.
  const std::string file = SettingsText({{SettingsLine::CurrentWindow, "9"}});
  struct Case {
    const char* name;
    std::string keys;
    int window;  // active after the keys
  };
  // Map starts active. In the second case it stands at 30,9 when "l" is read and has to return to
  // 29,10 although the file makes Extras active. In the last two, Extras is the moved window, and
  // the load or the reset has to put it back too.
  const Case cases[] = {
      {"reset, then load", "rl", Extras},
      {"load while another window is moved", Key::Right + Key::Up + "l", Extras},
      {"load after the loaded window was moved", "l" + Key::Right + Key::Down + "l", Extras},
      {"reset after a window was moved", "l" + Key::Right + "r", Map},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GiveStartValues();
    WriteFile("bhrstart.cfg", SettingsText());
    Keys(c.keys);
    // StartUp and RunMainLoop are called one after the other so that the file can be exchanged
    // between them. The start-up reads a file with Map active, and only a load by key can find the
    // one with Extras.
    EXPECT_EQ(Run([this, &file] {
                StartUp();
                WriteFile("bhrstart.cfg", file);
                RunMainLoop();
              }),
              kWaitedForKey);
    EXPECT_EQ(launcher.currentWindow, c.window);
    // Checks all windows and not just the active one, since a place written to the wrong window
    // would otherwise go unnoticed. Index 0 is skipped because windows are numbered from 1.
    for (int w = 1; w <= kWindowCount; ++w) {
      SCOPED_TRACE(w);
      EXPECT_EQ(launcher.windowX[w], windowTable[w].startX);
      EXPECT_EQ(launcher.windowY[w], windowTable[w].startY);
    }
    EXPECT_EQ(launcher.moveMode, 1);
  }
}

TEST_F(MainLoopTest, ResetThenLoadLeavesEveryWindowWhereTheFileHasIt) {
  // The file makes EXTRA BHR STUFF active; "r" makes MAP active, "l" loads the file again.
  const std::string file = SettingsText({{SettingsLine::CurrentWindow, "9"}});
  WriteFile("bhrstart.cfg", file);
  Keys("rl");
  EXPECT_EQ(Run([] { RunLauncher(); }), kWaitedForKey);
  // EXTRA BHR STUFF at its own place, MAP whole beside it.
  const std::vector<std::string> rows = {
      "│ │( )Timer:    [1-99] ║    ┌────────*MAP*────────╖     │ ( )Sounds   ║       ║",
      "│ │( )Skill:    [1-5]  ║    │( )Episode:  Map:    ║     │ ( )Levels   ║       ║",
      "│ │( )Respawn          ║    │( )BRASSHOLLOWRUN    ║     │ ( )Extras   ║       ║",
      "│ │( )Turbo:    [1-250]║    │( )Claustrophobia    ║     ╘═════════════╝       ║",
      "│ ╘════════════════════╝    │( )TEMPLE            ║       ┌──*COM PORT*──╖    ║",
      "│                           │( )The Secret Garden ║       │( )COM1( )COM3║    ║",
      "│                           │( )Criminal Sanctuary║       │( )COM2( )COM4║    ║",
      "│ ┌──*EXTRA BHR STUFF*──╖   │( )Reflections       ║       ╘══════════════╝    ║",
      "│ │( )Read BHR.TXT      ║   │( )I'm FALLLLLING..  ║                           ║",
      "│ │( )Build BHR.BAT     ║   │( )Symmetric Death   ║   ┌───*MODEM/SERIAL*───╖  ║",
      "│ │( )Build Graphics    ║   │( )Bonus Level       ║   │( )Already Connected║  ║",
      "│ │( )Build Floor Tiles ║   │( )PWAD              ║   │( )Wait for call    ║  ║",
      "│ │( )Build Executable  ║   ╘═════════════════════╝   │( )Call             ║  ║",
      "│ ╘═════════════════════╝                             ╘════════════════════╝  ║",
  };
  // Rows 10 to 23 take in both windows from the title of Map to the bottom frame of Extras, so a
  // leftover frame or a piece cut out of Map would show.
  EXPECT_TRUE(RowsAre(10, rows)) << ScreenDump();
  // The file's active window has the yellow frame, MAP the others' light blue.
  EXPECT_EQ(ForegroundRow(17).substr(2, 1), "E");
  // The string counts from 0, so position 28 is column 29, the left edge of Map. Colours read as
  // hexadecimal digits: 9 is light blue and E is yellow.
  EXPECT_EQ(ForegroundRow(10).substr(28, 1), "9");
  // Leaving saves the layout as it was loaded.
  GiveStartValues();
  // The reset makes Map active, so the saved file can equal the first one only if the load made
  // Extras active again before Esc.
  Keys("rl" + Key::Esc);
  EXPECT_EQ(Run([] { RunLauncher(); }), 0);
  EXPECT_EQ(ReadFile("bhrstart.cfg"), file);
}

TEST_F(MainLoopTest, TheKeyThatClosesTheHelpPageActs) {
  // Exit code 0 proves that Esc did both things, closing the page and leaving. Had the page used
  // the key up, the run would end with kWaitedForKey.
  EXPECT_EQ(Start({}, Key::F1 + Key::Esc), 0);
  GiveStartValues();
  // A typed semicolon opens the help page as F1 does. The Right that closes it also moves Map from
  // 29 to 30.
  EXPECT_EQ(Start({}, ";" + Key::Right), kWaitedForKey);
  EXPECT_EQ(launcher.windowX[Map], 30);
}

// Every row as the user sees it: glyphs, backgrounds, and the foreground of what is not blank.
std::vector<std::string> ScreenWithColours() {
  std::vector<std::string> rows;
  for (int row = 1; row <= kScreenRows; ++row) {
    std::string foreground = ForegroundRow(row);
    for (int column = 0; column < kScreenColumns; ++column) {
      // The foreground of a blank cell cannot be seen, and a redraw may leave another value there,
      // so it is masked and does not count as a difference.
      if (console.cells[row - 1][column].glyph == ' ') foreground[column] = '.';
    }
    rows.push_back(ScreenRow(row) + "|" + foreground + "|" + BackgroundRow(row));
  }
  return rows;
}

TEST_F(MainLoopTest, AfterTheGameAndTheF9BoxTheWholeScreenComesBack) {
  // With the game's files in place, F10 starts the program instead of showing a notice.
  WriteGameFiles();
  const SettingsChanges kWindowMoveMode = {};
  for (const auto* mode : {&kChooseMode, &kWindowMoveMode}) {
    SCOPED_TRACE(mode->empty() ? "Window-Move mode" : "Choose mode");
    GiveStartValues();
    EXPECT_EQ(Start(*mode, ""), kWaitedForKey);
    // The picture to compare with comes from a start without any key in the same mode, since the
    // two modes do not draw the same screen.
    const std::vector<std::string> untouched = ScreenWithColours();
    // F10 and a typed "D" run the game on a cleared screen; F9 and a typed "C" show the box,
    // F8 and a typed "B" the engine panel. The key that closes the box is used up by it: Esc
    // does not leave.
    for (const std::string& keys :
         {Key::F10, std::string("D"), Key::F9 + Key::Esc, std::string("C") + Key::Right,
          Key::F8 + Key::Esc, std::string("B") + Key::Esc}) {
      SCOPED_TRACE(keys);
      GiveStartValues();
      programs.clear();
      // A fresh console for every key sequence, so that a picture left by the run before cannot
      // pass for a restored one.
      StartHeadlessConsole();
      EXPECT_EQ(Start(*mode, keys), kWaitedForKey);
      // F10 and the typed "D" run exactly one program; the boxes of F9 and F8 run none. The
      // comparison with || binds tighter than the ?:, so both keys lead to 1.
      EXPECT_EQ(programs.size(), keys == Key::F10 || keys == "D" ? 1u : 0u);
      const std::vector<std::string> now = ScreenWithColours();
      for (int row = 0; row < kScreenRows; ++row) {
        EXPECT_EQ(now[row], untouched[row]) << "row " << row + 1;
      }
    }
  }
}

TEST_F(MainLoopTest, F8OrATypedBOpensTheEnginePanelInEitherMode) {
  const SettingsChanges kWindowMoveMode = {};
  for (const auto* mode : {&kChooseMode, &kWindowMoveMode}) {
    for (const std::string& key : {Key::F8, std::string("B")}) {
      GiveStartValues();
      EXPECT_EQ(Start(*mode, key), kWaitedForKey);
      // No key follows the one that opens the panel, so it is still on the screen when the keys
      // run out. Its frame starts at column 7 of row 6.
      EXPECT_EQ(ScreenText(7, 6, 11), "┌────ENGINE") << ScreenDump();
    }
  }
}

TEST_F(MainLoopTest, AModeValueOtherThanZeroOrOneStillReadsKeys) {
  // With mode 7 the arrows move windows as in mode 1: Right takes Map from 29 to 30, and Esc still
  // leaves with 0.
  EXPECT_EQ(Start({{SettingsLine::MoveMode, "7"}}, Key::Right + Key::Esc), 0);
  EXPECT_EQ(launcher.windowX[Map], 30);
}

// The result of each run is the whole check: the first has to get through all its keys, the second
// to reach Esc. The second starts Map at the two limits of a 16-bit integer, with moves made from
// there.
TEST_F(MainLoopTest, PlacesAndItemsOffTheScreenDoNotCrash) {
  EXPECT_EQ(Start({{SettingsLine::MoveMode, "0"},
                   {SettingsLine::WindowX1, "-300"},
                   {SettingsLine::WindowY1, "200"},
                   {SettingsLine::WindowItem1, "40"},
                   {SettingsLine::CurrentItem, "40"},
                   {SettingsLine::CurrentWindow, "12"}},
                  Key::Down + Key::Right + Key::Left + Key::Left + Key::Space + Key::Right),
            kWaitedForKey);
  EXPECT_EQ(Start({{SettingsLine::WindowX1, "32767"}, {SettingsLine::WindowY1, "-32768"}},
                  Key::Left + Key::Up + Key::Esc),
            0);
}

// A directory where one of the launcher's files belongs stops it with error 5 at the first
// operation on that file, and the directory stays as it was.
TEST_F(MainLoopTest, ADirectoryInTheWayIsAccessDenied) {
  struct Case {
    const char* what;
    const char* directory;
    bool settingsFile;  // a settings file is present before the start
    std::string keys;
    bool settingsKept;  // nothing saved the settings before the stop
  };
  // The typed letters stand for arrows: after Space has switched to Choose mode, ten "P" go down
  // from item 1 to item 11, PWAD, while "K" goes left from Map to Extras and one "P" down to item
  // 2, Build BHR.BAT.
  const std::vector<Case> cases = {
      {"backup name", "Bhrstart.bak", true, "", true},
      {"scratch file of the start-up probe", "CHSTR", true, "", true},
      {"pwads, from the Map window's PWAD item", "pwads", true,
       Key::Space + std::string(10, 'P') + Key::Enter, true},
      // The batch build saves the settings first, as every command-line build does.
      {"batch file, from Build BHR.BAT", "bhr.bat", true, Key::Space + "K" + "P" + Key::Enter,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Everything goes before the next case, or the directory of the last one would stop the
    // start-up first.
    for (const auto& entry : fs::directory_iterator(dir)) fs::remove_all(entry.path());
    if (c.settingsFile) WriteFile("bhrstart.cfg", SettingsText());
    fs::create_directory(dir / c.directory);
    // A file inside shows that the directory was neither emptied nor replaced by a new one of the
    // same name.
    WriteFile(std::string(c.directory) + "/inside", "kept");
    Keys(c.keys);
    EXPECT_EQ(Run([] { RunLauncher(); }), 5) << ScreenDump();
    EXPECT_TRUE(Reported(5)) << ScreenDump();
    EXPECT_TRUE(fs::is_directory(dir / c.directory));
    EXPECT_EQ(ReadFile(std::string(c.directory) + "/inside"), "kept");
    EXPECT_TRUE(HiddenEntries().empty());
    // Where Space was pressed the mode is 0 by now, so a save would change the file and be noticed
    // here.
    if (c.settingsKept) {
      EXPECT_EQ(ReadFile("bhrstart.cfg"), SettingsText());
    }
  }
}

// Out-of-range values are loaded as they are; the loop must cope with every one of them,
// with the cursor and marks off the screen or on rows no window has.
TEST_F(MainLoopTest, HandEditedSettingsFarOutOfRange) {
  struct Case {
    const char* name;
    SettingsChanges changes;
    std::string keys;
  };
  // The two Spaces make the arrows act in both modes, and the last Down closes the help page and
  // then acts itself.
  const std::string walk = Key::Down + Repeat(Key::Right, 3) + Repeat(Key::Left, 5) + Key::Up +
                           Key::Space + Key::Right + Key::Down + Key::Left + Key::Space + Key::F1 +
                           Key::Down;
  // Windows run from 1 to 9, so 10 and 0 lie just past either end, and the other numbers far
  // beyond. The keys before the walk act on the damaged values themselves, such as Enter on an
  // item that no window has.
  const std::vector<Case> cases = {
      {"active window 10",
       {{SettingsLine::CurrentWindow, "10"}, {SettingsLine::MoveMode, "0"}},
       walk},
      {"active window 0",
       {{SettingsLine::CurrentWindow, "0"}, {SettingsLine::MoveMode, "0"}},
       walk},
      {"active window -300 in Window-Move mode", {{SettingsLine::CurrentWindow, "-300"}}, walk},
      {"active window 32767",
       {{SettingsLine::CurrentWindow, "32767"}, {SettingsLine::MoveMode, "0"}},
       walk},
      {"places far off the screen",
       {{SettingsLine::WindowX1, "30000"},
        {SettingsLine::WindowY1, "-5"},
        {SettingsLine::WindowX2, "-32768"},
        {SettingsLine::WindowY2, "32767"},
        {SettingsLine::WindowX9, "80"},
        {SettingsLine::WindowY9, "25"},
        {SettingsLine::MoveMode, "0"}},
       Key::Enter + "12" + Repeat(Key::Right, 9) + Key::Enter + walk},
      {"remembered items far out of range",
       {{SettingsLine::CurrentWindow, "3"},
        {SettingsLine::WindowItem1, "30000"},
        {SettingsLine::WindowItem2, "-3"},
        {SettingsLine::WindowItem3, "9"},
        {SettingsLine::CurrentItem, "30000"},
        {SettingsLine::MoveMode, "0"}},
       Key::Enter + Key::Down + Key::Enter + Key::Left + Key::Enter + walk},
      {"mode 5", {{SettingsLine::MoveMode, "5"}}, walk},
      {"flags other than 0 and 1",
       {{SettingsLine::MapPick1, "2"},
        {SettingsLine::MapPick2, "1"},
        {SettingsLine::MapPick3, "1"},
        {SettingsLine::ModemConnected, "5"},
        {SettingsLine::Players1, "-1"},
        {SettingsLine::GameDeathMatch, "7"},
        {SettingsLine::TimerOn, "3"},
        {SettingsLine::TurboValue, "-7"},
        {SettingsLine::SkillValue, "70000"},
        {SettingsLine::TimerValue, "1000000"},
        {SettingsLine::MoveMode, "0"}},
       Key::Enter + Key::Enter + Key::F10 + Repeat(Key::Down, 9) + Key::Enter + walk},
      {"long texts",
       {{SettingsLine::EpisodeText, std::string(200, 'x')},
        {SettingsLine::MapText, ""},
        {SettingsLine::PhoneNumber, std::string(255, '9')},
        {SettingsLine::ExtraPwads, Repeat(" A.WAD", 40)},
        {SettingsLine::MoveMode, "0"},
        {SettingsLine::ConnectModem, "1"},
        {SettingsLine::ModemCall, "1"}},
       Key::F10 + Repeat(Key::Right, 8) + Key::Down + Key::Enter + Key::Esc + walk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile("bhrstart.cfg", SettingsText(c.changes));
    WriteFile("bhr.txt", "notes\r\n");
    // Everything the lines name is there, so F10 starts the game without a notice.
    WriteGameFiles();
    WriteFile("A.WAD", "PWAD");
    // The "e" has to be read after all the other keys and still leave with 0, which also saves the
    // loaded values.
    Keys(c.keys + "e");
    EXPECT_EQ(Run([] { RunLauncher(); }), 0) << ScreenDump();
    std::string saved = ReadFile("bhrstart.cfg");
    // An empty text or one of 255 characters still takes exactly one line, so the count must not
    // change; a line lost or added would shift every value after it.
    EXPECT_EQ(std::count(saved.begin(), saved.end(), '\n'), kSettingsLines);
  }
}

}  // namespace
