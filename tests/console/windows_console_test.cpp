// The Windows console's tables: key events to DOS codes, cells to glyphs and attributes, and
// the one rectangle a presentation writes. Pure, so they run on every host.
#include "console/windows_console.h"

#include <gtest/gtest.h>

#include "console/console.h"
#include "support/test_support.h"

namespace {

// Wraps the arguments in an event with its last two fields zero. The event lists the character
// before the virtual key, the other way round from this function's parameters, so the order in the
// braces matters.
std::string Codes(uint16_t virtualKey, char16_t character = 0, bool down = true) {
  return DosKeyCodes({down, character, virtualKey, 0, 0});
}

TEST(WindowsConsoleKeys, KeyEventsBecomeDosCodes) {
  struct Case {
    const char* what;
    ConsoleKeyEvent event;
    std::string codes;
  };
  constexpr uint32_t kShift = 0x10, kCtrl = 0x08, kEnhanced = 0x100, kNumLock = 0x20;
  // Arrow, paging and function keys give a zero byte and a scan code, and Ctrl or Shift does not
  // change it. Ctrl-Break gives byte 3 with or without a character. A release gives nothing,
  // except that of Alt when it carries a character composed on the keypad.
  const std::vector<Case> cases = {
      {"Up", {true, 0, VirtualKey::Up, 0x48, kEnhanced}, Key::Up},
      {"Down", {true, 0, VirtualKey::Down, 0x50, kEnhanced}, Key::Down},
      {"Left", {true, 0, VirtualKey::Left, 0x4B, kEnhanced}, Key::Left},
      {"Right", {true, 0, VirtualKey::Right, 0x4D, kEnhanced}, Key::Right},
      {"PgUp", {true, 0, VirtualKey::Prior, 0x49, kEnhanced}, Key::PgUp},
      {"PgDn", {true, 0, VirtualKey::Next, 0x51, kEnhanced}, Key::PgDn},
      {"Home", {true, 0, VirtualKey::Home, 0x47, kEnhanced}, Key::Home},
      {"End", {true, 0, VirtualKey::End, 0x4F, kEnhanced}, Key::End},
      {"Insert", {true, 0, VirtualKey::Insert, 0x52, kEnhanced}, std::string("\0R", 2)},
      {"Delete", {true, 0, VirtualKey::Delete, 0x53, kEnhanced}, std::string("\0S", 2)},
      {"F1", {true, 0, VirtualKey::F1, 0x3B, 0}, Key::F1},
      {"F5", {true, 0, 0x74, 0x3F, 0}, std::string("\0?", 2)},
      {"F10", {true, 0, VirtualKey::F10, 0x44, 0}, Key::F10},
      {"F11", {true, 0, VirtualKey::F11, 0x57, 0}, std::string("\0\x85", 2)},
      {"F12", {true, 0, VirtualKey::F12, 0x58, 0}, std::string("\0\x86", 2)},
      {"keypad 8 without NumLock", {true, 0, VirtualKey::Up, 0x48, 0}, Key::Up},
      {"keypad 3 without NumLock", {true, 0, VirtualKey::Next, 0x51, 0}, Key::PgDn},
      {"keypad 8 with NumLock", {true, u'8', 0x68, 0x48, kNumLock}, "8"},
      {"Ctrl-Up: the modifier is ignored", {true, 0, VirtualKey::Up, 0x48, kCtrl}, Key::Up},
      {"Shift-F1", {true, 0, VirtualKey::F1, 0x3B, kShift}, Key::F1},
      {"Enter", {true, u'\r', VirtualKey::Return, 0x1C, 0}, Key::Enter},
      {"keypad Enter", {true, u'\r', VirtualKey::Return, 0x1C, kEnhanced}, Key::Enter},
      {"Enter without its character", {true, 0, VirtualKey::Return, 0x1C, 0}, Key::Enter},
      {"Esc", {true, 0x1B, VirtualKey::Escape, 0x01, 0}, Key::Esc},
      {"Backspace", {true, 8, VirtualKey::Back, 0x0E, 0}, Key::Backspace},
      {"Space", {true, u' ', 0x20, 0x39, 0}, Key::Space},
      {"a letter", {true, u's', 0x53, 0x1F, 0}, "s"},
      {"Ctrl-C, processed input off", {true, 3, 0x43, 0x2E, kCtrl}, "\3"},
      {"Ctrl-Break", {true, 0, VirtualKey::Cancel, 0x46, kCtrl | kEnhanced}, "\3"},
      {"Ctrl-Break with Ctrl-C's character", {true, 3, VirtualKey::Cancel, 0x46, kCtrl}, "\3"},
      {"a code-page-437 letter", {true, u'\u00e9', 0xDE, 0x28, 0}, "\x82"},
      {"a character code page 437 lacks", {true, u'\u20ac', 0x45, 0x12, 0}, ""},
      {"a release", {false, u'a', 0x41, 0x1E, 0}, ""},
      {"Shift alone", {true, 0, 0x10, 0x2A, kShift}, ""},
      {"an unknown key without a character", {true, 0, 0x5B, 0x5B, kEnhanced}, ""},
      {"Alt and keypad 1 3 0: the character comes with Alt's release",
       {false, u'\u00e9', VirtualKey::Menu, 0x38, 0},
       "\x82"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(DosKeyCodes(c.event), c.codes);
  }
  EXPECT_EQ(Codes(VirtualKey::Menu, 0, false), "");  // Alt released after nothing
}

TEST(WindowsConsoleCells, AttributeIsTheDosColourByteAndGlyphsComeFromCodePage437) {
  struct Case {
    Cell cell;
    char16_t glyph;
    uint16_t attribute;
  };
  // The attribute is background times 16 plus foreground: {205, 12, 4} gives 4 * 16 + 12 = 76, or
  // 0x4C, with code 205 shown as U+2550.
  const Case cases[] = {
      {{' ', 7, 0}, u' ', 0x07},       {{4, 14, 1}, u'\u2666', 0x1E},
      {{179, 11, 1}, u'\u2502', 0x1B}, {{205, 12, 4}, u'\u2550', 0x4C},
      {{0, 15, 7}, u' ', 0x7F},        {{1, 0, 2}, u'\u263A', 0x20},
      {{'A', 9, 5}, u'A', 0x59},       {{219, 8, 6}, u'\u2588', 0x68},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cell.glyph);
    ConsoleCell cell = ToConsoleCell(c.cell);
    EXPECT_EQ(cell.glyph, c.glyph);
    EXPECT_EQ(cell.attribute, c.attribute);
    // Read back, a cell is what the launcher drew (code 0 is drawn as a blank).
    Cell back = FromConsoleCell(cell);
    EXPECT_EQ(back, (Cell{c.cell.glyph == 0 ? static_cast<unsigned char>(' ') : c.cell.glyph,
                          c.cell.fg, c.cell.bg}));
  }
  // A glyph outside code page 437 becomes a blank, but its colours are still read: 0x1F is
  // foreground 15 on background 1.
  EXPECT_EQ(FromConsoleCell({u'\u4e00', 0x1F}), (Cell{' ', 15, 1}));  // no such glyph
}

class WindowsConsoleFront : public LauncherTest {
 protected:
  // What the console is taken to show, cell by cell. It outlives the calls to Next(), so each
  // result depends on those before it.
  ConsoleFront front;
  // Compares the launcher's screen with front and gives the rectangle to write. It also brings
  // front up to date, so a second call straight after returns an empty one.
  CellRectangle Next() { return NextPresentation(front, console, CellsWrittenSinceResume()); }
};

TEST_F(WindowsConsoleFront, OnlyTheRectangleThatChangedIsWritten) {
  // Left, top, right and bottom count from 0 and are inclusive, so 79 and 24 are the last column
  // and row of the 80x25 screen.
  EXPECT_EQ(Next(), (CellRectangle{0, 0, 79, 24}));  // the first frame: every cell
  EXPECT_EQ(Next(), CellRectangle{});                // nothing changed
  EXPECT_TRUE(Next().Empty());

  MoveCursor(10, 3);
  WriteText("ab");
  MoveCursor(5, 7);
  WriteText("c");
  // One rectangle covers both changes along with the unchanged cells between them. MoveCursor
  // counts from 1, so a and b sit at columns 9 and 10 of row 2 here, and c at column 4 of row 6.
  EXPECT_EQ(Next(), (CellRectangle{4, 2, 10, 6}));  // columns 5-11, rows 3-7
  EXPECT_EQ(front.cells[2][9].glyph, 'a');
  EXPECT_EQ(front.cells[6][4].glyph, 'c');

  // The same text again changes no cell.
  MoveCursor(10, 3);
  WriteText("ab");
  EXPECT_TRUE(Next().Empty());

  SetBackColour(1);
  MoveCursor(80, 24);  // the last column; the last cell of all would scroll the screen
  WriteText(" ");
  EXPECT_EQ(Next(), (CellRectangle{79, 23, 79, 23}));
}

TEST_F(WindowsConsoleFront, AnOutsideProgramsOutputStaysUntilTheLauncherWritesThere) {
  Next();
  Cell shown[kScreenRows][kScreenColumns];
  shown[0][0] = Cell{'$', 7, 0};  // what the program left on the console
  shown[24][79] = Cell{'>', 7, 0};
  ForgetFront(front, shown);
  // ForgetFront puts the program's screen into front; this call then drops the record of what the
  // launcher wrote before. Without it, old writes would still count and could cover the program's
  // output.
  ForgetWrittenCells();
  EXPECT_TRUE(Next().Empty());  // the launcher's buffer differs, but it wrote nothing

  MoveCursor(3, 2);
  WriteText("x");
  EXPECT_EQ(Next(), (CellRectangle{2, 1, 2, 1}));
  EXPECT_EQ(front.cells[0][0].glyph, '$');  // untouched

  ClearScreen();  // every cell written: the whole console is the launcher's again
  // The $ and > differ in opposite corners, so once every cell counts as written, the one
  // rectangle has to span the whole screen.
  EXPECT_EQ(Next(), (CellRectangle{0, 0, 79, 24}));
  EXPECT_EQ(front.cells[0][0].glyph, ' ');
  EXPECT_TRUE(Next().Empty());
}

TEST_F(WindowsConsoleFront, ARepaintSendsEveryCell) {
  // With front up to date, only the flag can account for the full rectangle below. That
  // presentation also uses the flag up, as the empty result after it shows.
  Next();
  front.repaintAll = true;
  EXPECT_EQ(Next(), (CellRectangle{0, 0, 79, 24}));
  EXPECT_TRUE(Next().Empty());
}

}  // namespace
