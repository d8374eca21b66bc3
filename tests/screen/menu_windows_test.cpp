/*
 * Checks what the windows, their marks and the cursor put on the text screen. A case sets choices
 * and positions in the global launcher, draws, mostly through one of the two passes below, and
 * reads text and colours back from the console's cells. Both passes draw the windows first and the
 * choice marks last, as later drawing covers earlier. Tables that switch choices on call
 * GiveStartValues for each row, so that one row's marks do not stay for the next. Screen places
 * count from 1, while the colour strings of ForegroundRow and BackgroundRow are indexed from 0.
 */
#include "screen/menu_windows.h"

#include "console/console.h"
#include "core/launcher_state.h"
#include "core/navigation.h"
#include "core/rules.h"
#include "core/start_values.h"
#include "core/window_table.h"
#include "screen/title.h"
#include "support/test_support.h"

using WindowsTest = LauncherTest;

namespace {

// One Window-Move pass of drawing, as the main loop does it.
void DrawMoveScreen() {
  // The rules run before any drawing, since they can change choices: a fixed start level switches
  // patchLevels on, and its mark has to appear in the same pass. The marks come last because a
  // window drawn after them would cover them.
  ApplyChoiceRules();
  DrawTitleFrame();
  DrawAllWindows(launcher.currentWindow);
  ShowModePrompt();
  DrawChoiceMarks();
}

// One Choose pass of drawing after a screen pass.
void DrawChooseScreen() {
  // The cases set currentWindow and windowItem; itemCount, currentItem, activeX and activeY have
  // to match them by the time PlaceCursor takes them, so ActivateWindow and RememberActiveItem go
  // before it. The marks follow the cursor, so that a diamond under it stays visible on red.
  DrawTitleFrame();
  DrawAllWindows(launcher.currentWindow);
  ActivateWindow(launcher.currentWindow);
  RememberActiveItem();
  ApplyChoiceRules();
  PlaceCursor(launcher.itemCount, launcher.currentItem, launcher.currentWindow, launcher.activeX,
              launcher.activeY);
  DrawChoiceMarks();
}

struct CellColours {
  int fg, bg;
};
CellColours ColoursAt(int column, int row) {
  // Column and row count from 1 and must lie on the screen; the cells are indexed from 0 and by
  // row first, so (41, 11) reads cells[10][40].
  const Cell& cell = console.cells[row - 1][column - 1];
  return {cell.fg, cell.bg};
}

// Cells that a UTF-8 text takes on the screen.
int Cells(const std::string& text) {
  int count = 0;
  // Counts the bytes that start a character: UTF-8 continuation bytes have 10 as their top two
  // bits. (♦)COM1 is nine bytes, but the diamond takes three of them, so it counts as seven cells.
  // This fits characters that are one cell wide.
  for (unsigned char c : text) count += (c & 0xC0) != 0x80;
  return count;
}

// The screen text from (column, row) as long as `expected`.
std::string TextLike(int column, int row, const std::string& expected) {
  return ScreenText(column, row, Cells(expected));
}

}  // namespace

TEST_F(WindowsTest, FirstScreenInWindowMoveMode) {
  // Nothing is set beforehand, so this also pins the start state: no choice marked and the Map as
  // the current window, which gets the yellow frame.
  DrawMoveScreen();
  EXPECT_TRUE(RowsAre(
      1, {
             "┌──────────────────────────*BRASSHOLLOWRUN STARTUP*───v1.1───*Morwenglas*─────╖",
             "│                              ┌*# OF PLAYERS*╖                               ║",
             "│        ┌───*GAME TYPE*───╖   │ ( )1 Player  ║   ┌─*CONNECT TYPE*─╖          ║",
             "│        │( )DeathMatch    ║   │ ( )2 Players ║   │( )Modem        ║          ║",
             "│        │( )Cooperative   ║   │ ( )3 Players ║   │( )IPX Network  ║          ║",
             "│        │( )Old DeathMatch║   │ ( )4 Players ║   │( )Serial Cable ║          ║",
             "│        ╘═════════════════╝   ╘══════════════╝   ╘════════════════╝          ║",
             "│ ┌───*MISC OPTIONS*───╖                                ┌*BHR PATCHES*╖       ║",
             "│ │( )No Monsters      ║                                │ ( )Sprites  ║       ║",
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
             "│    ┌────Press F1 for more help───*HINT*─────Press F10 to play BHR!─────┐    ║",
             "╘════╛   Press Spacebar to toggle between Window-Move and Choose mode    ╘════╝",
         }));
  // Row 10: Misc Options' item, the Map's top line in yellow, a Patches item; all on blue.
  EXPECT_EQ(ForegroundRow(10).substr(0, 79), "999BBB" + std::string(16, 'F') + "999999" +
                                                 "EEEEEEEEEBFFFBEEEEEEEEE" + "9999999BBBFFFFFF" +
                                                 std::string(12, '9'));
  // The Map's sides in yellow, the Misc Options and Patches sides light blue.
  EXPECT_EQ(ForegroundRow(21).substr(0, 51),
            "999BBB" + std::string(17, 'F') + "99999" + "EBBBFFFF" + std::string(15, 'E'));
  for (int row = 1; row <= 24; ++row) EXPECT_EQ(BackgroundRow(row), std::string(80, '1'));
  // The prompt has a black field of 67 cells, columns 7 to 73, between the two frame corners; the
  // text itself covers columns 10 to 69.
  EXPECT_EQ(ForegroundRow(25).substr(0, 79),
            std::string(9, '9') + std::string(60, 'F') + std::string(10, '9'));
  EXPECT_EQ(BackgroundRow(25), "111111" + std::string(67, '0') + "1111111");
}

TEST_F(WindowsTest, ChooseModeShowsTheRedCursorAndTheHint) {
  launcher.moveMode = 0;
  launcher.currentWindow = GameType;
  launcher.windowItem[GameType] = static_cast<SmallInt>(ItemOf(&launcher.gameOldDeathMatch).item);
  DrawChooseScreen();
  EXPECT_TRUE(RowsAre(
      3, {
             "│        ┌───*GAME TYPE*───╖   │ ( )1 Player  ║   ┌─*CONNECT TYPE*─╖          ║",
             "│        │( )DeathMatch    ║   │ ( )2 Players ║   │( )Modem        ║          ║",
             "│        │( )Cooperative   ║   │ ( )3 Players ║   │( )IPX Network  ║          ║",
             "│        │( )Old DeathMatch║   │ ( )4 Players ║   │( )Serial Cable ║          ║",
             "│        ╘═════════════════╝   ╘══════════════╝   ╘════════════════╝          ║",
         }));
  EXPECT_TRUE(RowsAre(
      25, {"╘════╛Select this to play with DOOM V1.2 DeathMatch rules.               ╘════╝"}));
  // Light red parentheses on red over the item; its label keeps white on blue.
  EXPECT_EQ(ForegroundRow(6).substr(9, 18), "ECCC" + std::string(14, 'F'));
  // The string starts at column 10, the window's left side; the three red cells are the cursor's
  // parentheses and the blank between them, columns 11 to 13.
  EXPECT_EQ(BackgroundRow(6).substr(9, 18), "1444" + std::string(14, '1'));
  EXPECT_EQ(BackgroundRow(5).substr(9, 18), std::string(18, '1'));
  // Game Type's frame is now the yellow one, the Map's light blue.
  EXPECT_EQ(ForegroundRow(3).substr(9, 19), "EEEEBFFFFFFFFFBEEEE");
  EXPECT_EQ(ColoursAt(29, 10).fg, 9);
  EXPECT_EQ(ForegroundRow(25).substr(6, 67), std::string(67, '5'));
  EXPECT_EQ(launcher.windowItem[GameType], ItemOf(&launcher.gameOldDeathMatch).item);
}

TEST_F(WindowsTest, MapItemOneUnderTheCursorAtStart) {
  launcher.moveMode = 0;
  DrawChooseScreen();
  EXPECT_EQ(ScreenText(30, 11, 18), "( )Episode:  Map: ");
  EXPECT_EQ(ForegroundRow(11).substr(29, 3), "CCC");
  EXPECT_EQ(BackgroundRow(11).substr(29, 3), "444");
  // The hint has 43 characters; the 24 blanks behind it keep a longer text from showing through in
  // the 67-cell field.
  EXPECT_EQ(ScreenText(7, 25, 67),
            "Choose which episode and level to start on." + std::string(67 - 43, ' '));
}

TEST_F(WindowsTest, CursorCellsFollowTheItemColumns) {
  struct Case {
    const char* name;
    ItemPosition at;
    int column, row;  // where the cursor's "(" stands
  };
  LauncherState& s = launcher;
  // COM PORT puts items 1 and 2 in a left column and 3 and 4 in a right one, seven cells further.
  // An item number past the end is taken as the last one: 7 in COM PORT lands on COM4, 9 in Extras
  // on the fifth item, in row 22.
  const std::vector<Case> cases = {
      {"COM1", ItemOf(&s.comPort[1]), 60, 15},    {"COM2", ItemOf(&s.comPort[2]), 60, 16},
      {"COM3", ItemOf(&s.comPort[3]), 67, 15},    {"COM4", ItemOf(&s.comPort[4]), 67, 16},
      {"COM past 4", {ComPort, 7}, 67, 16},       {"Sprites", ItemOf(&s.patchSprites), 59, 9},
      {"Extras", ItemOf(&s.patchExtras), 59, 12}, {"3 Players", ItemOf(&s.players[3]), 34, 5},
      {"PWAD", ItemOf(&s.pwadRequest), 30, 21},   {"Extras past 5", {Extras, 9}, 4, 22},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Highlight(c.at);
    DrawChooseScreen();
    EXPECT_EQ(ScreenText(c.column, c.row, 3), "( )");
    EXPECT_EQ(ForegroundRow(c.row).substr(c.column - 1, 3), "CCC");
    EXPECT_EQ(BackgroundRow(c.row).substr(c.column - 1, 3), "444");
    // Nothing else on the screen is red.
    int red = 0;
    for (int row = 1; row <= kScreenRows; ++row) {
      for (char bg : BackgroundRow(row)) red += bg == '4';
    }
    // The loop does not reset the screen between rows, so exactly three red cells, one cursor,
    // also prove that the pass painted over the cursor of the row before.
    EXPECT_EQ(red, 3);
    // For COM PORT the corrected number is also stored: 7 has to come back as 4 at most.
    if (c.at.window == ComPort) {
      EXPECT_LE(launcher.windowItem[ComPort], 4);
    }
  }
}

TEST_F(WindowsTest, ComPortAndPatchesAndPlayersColumns) {
  launcher.currentWindow = ComPort;
  launcher.windowItem[ComPort] = 3;
  launcher.moveMode = 0;
  DrawChooseScreen();
  EXPECT_TRUE(RowsAre(
      14, {"│ ╘════════════════════╝    │( )TEMPLE            ║       ┌──*COM PORT*──╖    ║",
           "│                           │( )The Secret Garden ║       │( )COM1( )COM3║    ║",
           "│                           │( )Criminal Sanctuary║       │( )COM2( )COM4║    ║"}));
  EXPECT_EQ(BackgroundRow(15).substr(59, 14), "11111114441111");
  EXPECT_EQ(ScreenText(7, 25, 40), "Pick which COM port your modem accesses.");
}

TEST_F(WindowsTest, MarksOfTheChoices) {
  struct Case {
    const char* name;
    Flag* field;
    int column, row;  // the text expected there
    std::string text;
    int markColumn;  // the diamond's cell on `row`
  };
  // The typed digits 2 and 8 and the number after Call come from the start values; the loop just
  // switches the flag on. Items in Patches and Players stand one cell further right, so their
  // texts begin with a blank.
  const std::vector<Case> cases = {
      {"COM1", &launcher.comPort[1], 60, 15, "(♦)COM1( )COM3", 61},
      {"COM3", &launcher.comPort[3], 60, 15, "( )COM1(♦)COM3", 68},
      {"COM4", &launcher.comPort[4], 60, 16, "( )COM2(♦)COM4", 68},
      {"Sprites", &launcher.patchSprites, 58, 9, " (♦)Sprites  ", 60},
      {"3 Players", &launcher.players[3], 33, 5, " (♦)3 Players ", 35},
      {"Call with the number", &launcher.modemCall, 56, 22, "(♦)Call 1-800-5550199  ║", 57},
      {"Wait", &launcher.modemWait, 56, 21, "(♦)Wait for call    ║", 57},
      {"No Monsters", &launcher.noMonsters, 4, 9, "(♦)No Monsters      ║", 5},
      {"Respawn", &launcher.respawn, 4, 12, "(♦)Respawn          ║", 5},
      {"Old DeathMatch", &launcher.gameOldDeathMatch, 11, 6, "(♦)Old DeathMatch║", 12},
      {"IPX", &launcher.connectIpx, 52, 5, "(♦)IPX Network  ║", 53},
      {"typed start map", &launcher.mapPick[1], 30, 11, "(♦)Episode:2 Map:8   ║", 31},
      {"Extras", &launcher.patchExtras, 58, 12, " (♦)Extras   ║", 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GiveStartValues();
    launcher.currentWindow = Extras;  // no mark under the cursor
    *c.field = 1;
    DrawMoveScreen();
    EXPECT_EQ(TextLike(c.column, c.row, c.text), c.text);
    EXPECT_EQ(ColoursAt(c.markColumn, c.row).fg, 14);
    EXPECT_EQ(ColoursAt(c.markColumn, c.row).bg, 1);
    // Exactly one diamond on the screen.
    int marks = 0;
    for (const auto& row : console.cells) {
      for (const Cell& cell : row) marks += cell.glyph == 4;
    }
    EXPECT_EQ(marks, 1);
  }
}

TEST_F(WindowsTest, OptionValuesStandInTheLabelsBlanks) {
  launcher.timerOn = 1;
  launcher.timerValue = 42;
  launcher.skillOn = 1;
  launcher.skillValue = 5;
  launcher.turboOn = 1;
  launcher.turboValue = 250;
  DrawMoveScreen();
  // Each value starts one blank after the colon in a field of three cells: 42 and 5 are filled up
  // with blanks, 250 reaches the bracket.
  for (const auto& [row, text] :
       std::vector<std::pair<int, std::string>>{{8, "│ ┌───*MISC OPTIONS*───╖"},
                                                {9, "│ │( )No Monsters      ║"},
                                                {10, "│ │(♦)Timer: 42 [1-99] ║"},
                                                {11, "│ │(♦)Skill: 5  [1-5]  ║"},
                                                {12, "│ │( )Respawn          ║"},
                                                {13, "│ │(♦)Turbo: 250[1-250]║"}}) {
    EXPECT_EQ(TextLike(1, row, text), text) << "row " << row;
  }
}

TEST_F(WindowsTest, ValuesAreWrittenOnlyWithTheirMarks) {
  // Values without their flags: timerOn and mapPick[1] stay off. modemWait marks the item above
  // Call, which must not bring out the phone number.
  launcher.timerValue = 42;
  launcher.episodeText = "7";
  launcher.modemWait = 1;
  DrawMoveScreen();
  EXPECT_EQ(TextLike(4, 10, "( )Timer:    [1-99] ║"), "( )Timer:    [1-99] ║");
  EXPECT_EQ(TextLike(30, 11, "( )Episode:  Map:    ║"), "( )Episode:  Map:    ║");
  EXPECT_EQ(TextLike(56, 22, "( )Call             ║"), "( )Call             ║");
}

TEST_F(WindowsTest, FixedStartLevelShowsItsDigitsAndSwitchesTheLevelsOn) {
  struct Case {
    int item;
    const char* label;
    std::string digits;  // "Episode:" and "Map:" filled in
  };
  // The map digit is no simple count of the item: items 3 to 8 give map 2 to 7, but item 2 gives
  // 8, item 9 gives 9 and item 10 gives 1. The episode is 2 throughout.
  const std::vector<Case> cases = {
      {2, "BRASSHOLLOWRUN", "Episode:2 Map:8"},
      {3, "Claustrophobia", "Episode:2 Map:2"},
      {4, "TEMPLE", "Episode:2 Map:3"},
      {5, "The Secret Garden", "Episode:2 Map:4"},
      {6, "Criminal Sanctuary", "Episode:2 Map:5"},
      {7, "Reflections", "Episode:2 Map:6"},
      {8, "I'm FALLLLLING..", "Episode:2 Map:7"},
      {9, "Symmetric Death", "Episode:2 Map:9"},
      {10, "Bonus Level", "Episode:2 Map:1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    GiveStartValues();
    launcher.currentWindow = Extras;
    launcher.episodeText = "4";  // the typed digits do not show for a fixed level
    launcher.mapText = "4";
    launcher.mapPick[c.item] = 1;
    DrawMoveScreen();
    EXPECT_EQ(launcher.patchLevels, 1);
    EXPECT_EQ(TextLike(33, 11, c.digits), c.digits);
    EXPECT_EQ(TextLike(30, 10 + c.item, std::string("(♦)") + c.label),
              std::string("(♦)") + c.label);
    EXPECT_EQ(TextLike(58, 11, " (♦)Levels   ║"), " (♦)Levels   ║");
    // The digits' own cells: the word and colon of Episode take eight cells from column 33, so its
    // digit is at 41; the map digit follows six cells later at 47.
    EXPECT_EQ(ColoursAt(41, 11).fg, 15);
    EXPECT_EQ(ColoursAt(47, 11).fg, 15);
  }
  // The typed start map does not switch the levels on.
  GiveStartValues();
  launcher.mapPick[1] = 1;
  DrawMoveScreen();
  EXPECT_EQ(launcher.patchLevels, 0);
}

TEST_F(WindowsTest, MarkUnderTheCursorIsYellowOnRed) {
  struct Case {
    const char* name;
    Flag moveMode;
    Flag* item;  // the active window's item, by its choice
    int markColumn, markRow;
    int background;  // of the DeathMatch mark
    bool cursor;     // red parentheses around it
  };
  LauncherState& s = launcher;
  // A mark turns red when it belongs to the current window's remembered item, in both modes. The
  // parentheses turn red in Choose mode alone, where the cursor is drawn. With the cursor on
  // Cooperative, or with the Map current, the DeathMatch mark stays on blue.
  const std::vector<Case> cases = {
      {"cursor on it", 0, &s.gameDeathMatch, 12, 4, 4, true},
      {"cursor on another item", 0, &s.gameCooperative, 12, 4, 1, false},
      {"another window active", 0, &s.mapPick[1], 12, 4, 1, false},
      {"Window-Move, the remembered item", 1, &s.gameDeathMatch, 12, 4, 4, false},
      {"Window-Move, another item remembered", 1, &s.gameOldDeathMatch, 12, 4, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GiveStartValues();
    launcher.gameDeathMatch = 1;
    launcher.moveMode = c.moveMode;
    Highlight(ItemOf(c.item));
    if (c.moveMode) {
      DrawMoveScreen();
    } else {
      DrawChooseScreen();
    }
    EXPECT_EQ(ScreenText(c.markColumn - 1, c.markRow, 3), "(♦)");
    EXPECT_EQ(ColoursAt(c.markColumn, c.markRow).fg, 14);
    EXPECT_EQ(ColoursAt(c.markColumn, c.markRow).bg, c.background);
    EXPECT_EQ(ColoursAt(c.markColumn - 1, c.markRow).bg, c.cursor ? 4 : 1);
  }
}

TEST_F(WindowsTest, CursorMarksInTheRightHandColumnOfComPort) {
  launcher.comPort[3] = 1;
  launcher.currentWindow = ComPort;
  launcher.windowItem[ComPort] = static_cast<SmallInt>(ItemOf(&launcher.comPort[3]).item);
  launcher.moveMode = 0;
  DrawChooseScreen();
  EXPECT_EQ(TextLike(60, 15, "( )COM1(♦)COM3"), "( )COM1(♦)COM3");
  EXPECT_EQ(ColoursAt(68, 15).bg, 4);
  EXPECT_EQ(ColoursAt(67, 15).bg, 4);
  // The same choice with the cursor on COM1 of the same row.
  launcher.windowItem[ComPort] = static_cast<SmallInt>(ItemOf(&launcher.comPort[1]).item);
  DrawChooseScreen();
  // COM1 and COM3 share row 15, so the row alone cannot decide whether a mark is under the cursor;
  // the item has to match too.
  EXPECT_EQ(ColoursAt(68, 15).bg, 1);
  EXPECT_EQ(ColoursAt(60, 15).bg, 4);
}

TEST_F(WindowsTest, LaterWindowsAndTheActiveOneCoverEarlierOnes) {
  // Extras moved onto the Map's place.
  launcher.windowX[Extras] = 29;
  launcher.windowY[Extras] = 10;
  DrawTitleFrame();
  // With 0 no window is raised as the active one, and Extras, coming after the Map, covers it.
  // Extras is seven rows high, here rows 10 to 16, so the Map shows again from row 17.
  DrawAllWindows(0);
  EXPECT_TRUE(RowsAre(
      10, {"│ │( )Timer:    [1-99] ║    ┌──*EXTRA BHR STUFF*──╖     │ ( )Sounds   ║       ║",
           "│ │( )Skill:    [1-5]  ║    │( )Read BHR.TXT      ║     │ ( )Levels   ║       ║"}));
  EXPECT_EQ(TextLike(29, 16, "╘═════════════════════╝"), "╘═════════════════════╝");
  EXPECT_EQ(TextLike(29, 17, "│( )Reflections       ║"), "│( )Reflections       ║");
  DrawAllWindows(Map);
  EXPECT_TRUE(RowsAre(
      10, {"│ │( )Timer:    [1-99] ║    ┌────────*MAP*────────╖     │ ( )Sounds   ║       ║"}));
  EXPECT_EQ(TextLike(29, 16, "│( )Criminal Sanctuary║"), "│( )Criminal Sanctuary║");
}

TEST_F(WindowsTest, PlacesOffTheScreenAreNeverWrittenOutsideIt) {
  struct Case {
    const char* name;
    int column, row;
  };
  // Places past the right edge, below the bottom, left of and above the screen, and at the ends of
  // the 16-bit range, where an item's offset added to 32767 no longer fits 16 bits.
  const std::vector<Case> cases = {
      {"column 75", 75, 5},
      {"row 30", 10, 30},
      {"column 75, row 30", 75, 30},
      {"column -20", -20, 5},
      {"row -20", 5, -20},
      {"huge", 32767, 32767},
      {"most negative", -32768, -32768},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (Flag moveMode : {0, 1}) {
      // 0, 10, 32767 and -32768 name none of the nine windows, so drawing has to cope with a
      // current window that is not in the table.
      for (int active : {1, 3, 4, 2, 8, 0, 10, 32767, -32768}) {
        GiveStartValues();
        for (int w = 1; w <= kWindowCount; ++w) {
          launcher.windowX[w] = static_cast<SmallInt>(c.column);
          launcher.windowY[w] = static_cast<SmallInt>(c.row);
          launcher.windowItem[w] = 32767;
        }
        launcher.currentWindow = static_cast<SmallInt>(active);
        launcher.currentItem = 32767;
        launcher.moveMode = moveMode;
        // Choices with a mark or a value to write are on in many windows at once, and the texts
        // below are 255 characters long, so values as well as frames reach past the screen's edge.
        launcher.comPort[4] = launcher.mapPick[1] = launcher.mapPick[10] = launcher.modemCall = 1;
        launcher.patchExtras = launcher.players[4] = launcher.timerOn = launcher.turboOn = 1;
        launcher.connectSerial = launcher.gameOldDeathMatch = 1;
        launcher.timerValue = 99;
        launcher.turboValue = 255;
        launcher.episodeText = std::string(255, '9');
        launcher.phoneNumber = std::string(255, '5');
        if (moveMode) {
          DrawMoveScreen();
        } else {
          DrawChooseScreen();
        }
        ShowHint();
        // The number is used as an index below, so it must first be a window's. COM PORT is held
        // to its last item; for the others 32767 may stay as it was set.
        if (moveMode == 0 && active >= 1 && active <= kWindowCount) {
          EXPECT_LE(launcher.windowItem[active], active == ComPort ? 4 : 32767);
        }
      }
    }
  }
}

TEST_F(WindowsTest, LaterMarksWinWhereTheyFallOnTheSameCell) {
  // COM PORT moved onto the Map: COM1's mark and the typed start map's mark share a cell.
  launcher.windowX[ComPort] = 29;
  launcher.windowY[ComPort] = 10;
  // COM1's diamond stands two columns right of and one row below the window's corner, so from (29,
  // 10) it falls on (31, 11), as that of the Map's first item does.
  launcher.comPort[1] = 1;
  launcher.mapPick[1] = 1;
  launcher.currentWindow = ComPort;
  // Makes COM1 the remembered item, which gives its mark the red background; PlaceCursor is not
  // called here, so red could come from that mark alone.
  launcher.windowItem[ComPort] = 1;
  DrawTitleFrame();
  DrawAllWindows(0);
  DrawChoiceMarks();
  // COM1's mark lies under the cursor (red), but the Map's, drawn after it, shows (blue).
  EXPECT_EQ(ScreenText(31, 11, 1), "♦");
  EXPECT_EQ(ColoursAt(31, 11).bg, 1);
}
