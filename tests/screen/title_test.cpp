/*
 * Checks the title frame, the hint line, the mode prompt and the help page by drawing them into
 * the global console and comparing text and colours. The frame is drawn first in each test,
 * because it blanks the screen that the others write on. Hints are chosen by the current window
 * and item in the shared launcher state, and they share columns 7 to 73 of row 25 with the mode
 * prompt. The help test swaps in a console backend that keeps a copy of the screen, since the page
 * is gone again by the time ShowHelp returns.
 */
#include "screen/title.h"

#include "console/console.h"
#include "console/headless_console.h"
#include "core/launcher_state.h"
#include "screen/menu_windows.h"
#include "support/test_support.h"

using TitleTest = LauncherTest;

namespace {

// 79 cells wide; column 80 lies outside the frame and is checked separately.
const std::string kBlankRow = "│" + std::string(77, ' ') + "║";

// The headless console that also keeps the screen as it was last shown before a wait.
struct ShowingConsole : HeadlessConsole {
  ConsoleScreen shown;
  void Present(const ConsoleScreen& screen) override {
    shown = screen;
    // This override does not call the base version, so it has to keep the count itself.
    ++presentations;
  }
};

// The order matters: the frame blanks rows 2 to 23, so the windows come after it, and the marks go
// last, onto the item rows already drawn.
void DrawMainScreen() {
  DrawTitleFrame();
  DrawAllWindows(launcher.currentWindow);
  ShowModePrompt();
  DrawChoiceMarks();
}

}  // namespace

TEST_F(TitleTest, TitleFrameFillsColumns1To79AndNeverScrolls) {
  // Odd colours and leftover text, so the test shows that the frame sets its own colours and wipes
  // what was there.
  SetBackColour(4);
  SetTextColour(2);
  WriteText("old");
  DrawTitleFrame();
  std::vector<std::string> rows = {
      "┌──────────────────────────*BRASSHOLLOWRUN STARTUP*───v1.1───*Morwenglas*─────╖"};
  for (int row = 2; row <= 23; ++row) rows.push_back(kBlankRow);
  rows.push_back("│    ┌────Press F1 for more help───*HINT*─────Press F10 to play BHR!─────┐    ║");
  rows.push_back("╘════╛                                                                   ╘════╝");
  EXPECT_TRUE(RowsAre(1, rows));

  // Only the first starred title gets light cyan stars and white text. The version is light cyan,
  // and the second starred text stays in the frame colour.
  EXPECT_EQ(ForegroundRow(1).substr(0, 79), std::string(27, '9') + "B" + std::string(22, 'F') +
                                                "B" + "999" + "BBBB" + std::string(21, '9'));
  EXPECT_EQ(ForegroundRow(24).substr(0, 79),
            std::string(35, '9') + "BFFFFB" + std::string(38, '9'));
  EXPECT_EQ(BackgroundRow(24), std::string(80, '1'));
  // Columns 7 to 73 of the bottom row are black; this 67-cell gap is the hint line.
  EXPECT_EQ(BackgroundRow(25), "111111" + std::string(67, '0') + "1111111");
  // Column 80 stays a blue blank on every row, the last cell included.
  for (int row = 1; row <= kScreenRows; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(console.cells[row - 1][79].glyph, ' ');
    EXPECT_EQ(console.cells[row - 1][79].bg, 1);
  }
  // The bottom row ends with the cursor still on its last column, not wrapped to a new line, which
  // would have scrolled the screen.
  EXPECT_EQ(console.cursorColumn, 80);
  EXPECT_EQ(console.cursorRow, 25);
  EXPECT_EQ(console.backColour, 1);
  EXPECT_EQ(console.textColour, 9);
}

TEST_F(TitleTest, HintOfEveryWindowAndItem) {
  struct Case {
    ItemPosition at;
    std::string hint;
  };
  // These repeated texts belong to several items of one window. The players hint is exactly 67
  // characters, so it fills the line with no blank left.
  const std::string comPort = "Pick which COM port your modem accesses.";
  const std::string players = "Pick 1 for a singular player, or 2 through 4 for a multiplayer game";
  LauncherState& s = launcher;
  // Positions are looked up from the launcher field or the label, so the cases do not depend on
  // item order. Items past the end of a window, item 0, and window numbers 0, 10 and -3 must give
  // a blank line.
  const std::vector<Case> cases = {
      {ItemOf(&s.mapPick[1]), "Choose which episode and level to start on."},
      {ItemOf(&s.mapPick[6]), "Play this one.. it's fun both in Co-op OR DeathMatch!"},
      {ItemOf(&s.mapPick[9]), "GREAT for DeathMatch!"},
      {ItemOf(&s.pwadRequest), "Allows you to add external PWADs."},
      {{Map, ItemCount(Map) + 1}, ""},
      {ItemOf(&s.modemCall), "If the # you specify doesn't fit the box, don't worry about it."},
      {{Modem, ItemCount(Modem) + 1}, ""},
      {ItemOf(&s.comPort[1]), comPort},
      {ItemOf(&s.comPort[2]), comPort},
      {ItemOf(&s.comPort[3]), comPort},
      {ItemOf(&s.comPort[4]), comPort},
      {ItemOf(&s.patchSounds), "Toggle this ON to hear KLX sounds and music when you play DOOM."},
      {ItemOf(&s.connectSerial), "Select this to choose the serial cable for multiplayer."},
      {ItemOf(&s.players[1]), players},
      {ItemOf(&s.players[4]), players},
      {ItemOf(&s.gameCooperative), "Select this to play with in Cooperative mode."},
      {ItemOf(&s.respawn), "Toggle this to play with monsters that reappear after you kill them"},
      {ItemOf(&s.turboOn), "Bump this up to give yourself a significant speed boost."},
      {ItemOf("Build Executable"), "Backs up DOOM.EXE as OLD.EXE and patches the new DOOM.EXE"},
      {{Extras, 0}, ""},
      {{0, 1}, ""},
      {{10, 1}, ""},
      {{-3, 2}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("window " + std::to_string(c.at.window) + " item " + std::to_string(c.at.item));
    DrawTitleFrame();
    launcher.currentWindow = static_cast<SmallInt>(c.at.window);
    launcher.currentItem = static_cast<SmallInt>(c.at.item);
    ShowHint();
    // A hint must not exceed 67 characters: the subtraction is unsigned and would wrap to a huge
    // length.
    EXPECT_EQ(ScreenRow(25), "╘════╛" + c.hint + std::string(67 - c.hint.size(), ' ') + "╘════╝ ");
    EXPECT_EQ(ForegroundRow(25).substr(6, 67), std::string(67, '5'));
    EXPECT_EQ(BackgroundRow(25), "111111" + std::string(67, '0') + "1111111");
    // Unlike the mode prompt, a hint leaves its own colours current, so whoever draws next has to
    // set theirs.
    EXPECT_EQ(console.backColour, 0);
    EXPECT_EQ(console.textColour, 5);
  }
}

// Each step puts a first hint on the line, optionally the prompt over it, and then the hint under
// test. ShowHint has to clear all 67 cells itself: after a 21-character hint the other 46 must be
// blank, or the tail of the earlier text would remain.
TEST_F(TitleTest, HintLineIsBlankedBeforeEveryHint) {
  struct Step {
    const char* name;
    ItemPosition at;
    bool prompt;  // the mode prompt first
    std::string hint;
  };
  // A long hint, then a short one; the mode prompt, then a hint.
  const std::vector<Step> steps = {
      {"shorter hint", ItemOf(&launcher.mapPick[4]), false, "Even more fun than Thimbleshade!"},
      {"after the prompt", ItemOf(&launcher.mapPick[9]), true, "GREAT for DeathMatch!"},
      {"no hint at all", {Modem, ItemCount(Modem) + 2}, true, ""},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    DrawTitleFrame();
    const ItemPosition claustrophobia = ItemOf(&launcher.mapPick[3]);
    launcher.currentWindow = static_cast<SmallInt>(claustrophobia.window);
    launcher.currentItem = static_cast<SmallInt>(claustrophobia.item);
    ShowHint();
    if (step.prompt) ShowModePrompt();
    launcher.currentWindow = static_cast<SmallInt>(step.at.window);
    launcher.currentItem = static_cast<SmallInt>(step.at.item);
    ShowHint();
    const std::string& hint = step.hint;
    EXPECT_EQ(ScreenText(7, 25, 67), hint + std::string(67 - hint.size(), ' '));
  }
}

TEST_F(TitleTest, ModePromptIsWhiteOnBlackOverTheBlankHintLine) {
  DrawTitleFrame();
  ShowModePrompt();
  EXPECT_TRUE(RowsAre(
      25, {"╘════╛   Press Spacebar to toggle between Window-Move and Choose mode    ╘════╝"}));
  // The 60 prompt characters fill columns 10 to 69. The three blanks before and four after keep
  // the frame's colour 9, so the prompt relies on the line being blank already.
  EXPECT_EQ(ForegroundRow(25).substr(0, 79),
            std::string(9, '9') + std::string(60, 'F') + std::string(10, '9'));
  EXPECT_EQ(BackgroundRow(25), "111111" + std::string(67, '0') + "1111111");
  // The prompt is written on black, yet background 1 is current again afterwards.
  EXPECT_EQ(console.backColour, 1);
  EXPECT_EQ(console.textColour, 15);
}

TEST_F(TitleTest, HelpPageShowsOverTheMainScreenAndLeavesTheKeyWaiting) {
  ShowingConsole showing;
  showing.script = "x";
  // The key script lives in this local backend, so it has to be installed before ShowHelp waits
  // for a key.
  UseConsoleBackend(&showing);
  DrawMainScreen();
  ShowHelp();
  // Saved now because console is about to be overwritten; the row helpers read only the global
  // screen, so each picture has to be put there to be compared.
  const ConsoleScreen afterwards = console;

  // The page as it was shown while the launcher waited for the key.
  console = showing.shown;
  // The page covers columns 14 to 67 of rows 3 to 22. Around it the windows drawn earlier stay
  // visible, cut off at its edges.
  EXPECT_TRUE(RowsAre(
      2, {
             "│                              ┌*# OF PLAYERS*╖                               ║",
             "│        ┌───┌────────────────────────────────────────────────────╖╖          ║",
             "│        │( )│Installation: You MUST run the last three selections║║          ║",
             "│        │( )│  of the \"Extra BHR Stuff\" (Build Graphics, Floor   ║║          ║",
             "│        │( )│     Tiles, and Executable) before you can play     ║║          ║",
             "│        ╘═══│     BRASSHOLLOWRUN. You need only do this once     ║╝          ║",
             "│ ┌───*MISC O│                      CONTROLS                      ║ES*╖       ║",
             "│ │( )No Mons│  Press the Spacebar to switch on/off Window Move   ║s  ║       ║",
             "│ │( )Timer: │     Press R to reset BHRSTART to its defaults      ║   ║       ║",
             "│ │( )Skill: │ Use the Numeric Keypad to navigate menus, and the  ║   ║       ║",
             "│ │( )Respawn│            ENTER key to make selections            ║   ║       ║",
             "│ │( )Turbo: │Press F10 to run DOOM (with or without BHR patches) ║═══╝       ║",
             "│ ╘══════════│   BUILD BHR.BAT:  builds a batch file that will    ║ORT*──╖    ║",
             "│            │  execute the selections made in BHRStart. Run the  ║ )COM3║    ║",
             "│            │  batch file if you want to add command such as the ║ )COM4║    ║",
             "│ ┌──*EXTRA B│    modem's port address, or modem and UART speed   ║══════╝    ║",
             "│ │( )Read BH│                        PWADS                       ║           ║",
             "│ │( )Build B│           When you enter the PWAD menu, all        ║RIAL*───╖  ║",
             "│ │( )Build G│            prior PWAD entries are cleared.         ║onnected║  ║",
             "│ │( )Build F│ And yes, it's not very difficult to crash BHRStart!║call    ║  ║",
             "│ │( )Build E╘════════════════════════════════════════════════════╝        ║  ║",
             "│ ╘═════════════════════╝                             ╘════════════════════╝  ║",
         }));
  // Headings yellow, body light green, all on green.
  EXPECT_EQ(ForegroundRow(4).substr(13, 54),
            "A" + std::string(13, 'E') + std::string(39, 'A') + "A");
  // The yellow stretch is 17 cells: three leading blanks and the 14 characters of the heading.
  EXPECT_EQ(ForegroundRow(14).substr(13, 54),
            "A" + std::string(17, 'E') + std::string(35, 'A') + "A");
  for (int row = 3; row <= 22; ++row) {
    EXPECT_EQ(BackgroundRow(row).substr(13, 54), std::string(54, '2')) << "row " << row;
  }

  // Then only the title frame, and the key is still there to be read.
  console = afterwards;
  // The windows are not redrawn when the page closes, so the caller has to bring them back.
  for (int row = 2; row <= 23; ++row) EXPECT_TRUE(RowsAre(row, {kBlankRow}));
  EXPECT_EQ(console.backColour, 1);
  EXPECT_EQ(console.textColour, 9);
  // ShowHelp waits for the key without taking it, so the key that closes the page also reaches the
  // next reader. This must run before the backend is switched back, as the script belongs to the
  // local one.
  EXPECT_EQ(GetKey(), 'x');
  // The local backend is destroyed when the test ends, so the console must stop pointing at it
  // first. The checks above do not return early on failure, so this line is reached.
  UseConsoleBackend(headless);
}
