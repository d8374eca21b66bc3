#include "console/renderer.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "console/console.h"
#include "support/test_support.h"

namespace {

// Presents through the renderer and keeps the bytes, as the terminal backend would write them.
struct RecordingTerminal : ConsoleBackend {
  Renderer renderer;
  std::string sent;
  void Present(const ConsoleScreen& screen) override {
    sent += RenderScreen(renderer, screen, CellsWrittenSinceResume());
  }
  void ReadKeys(std::string&, bool) override { throw KeysExhausted{}; }
  void Suspend() override { Present(console); }
  void Resume() override { ForgetTerminal(renderer); }
};

class RendererTest : public LauncherTest {
 protected:
  void SetUp() override {
    LauncherTest::SetUp();
    Use(AnsiTerminalCaps());
  }
  void TearDown() override {
    StartHeadlessConsole();
    LauncherTest::TearDown();
  }
  void Use(const TerminalCaps& caps) {
    StartRenderer(terminal.renderer, caps);
    UseConsoleBackend(&terminal);
  }
  // The bytes one presentation sends.
  std::string Presented() {
    terminal.sent.clear();
    PresentScreen();
    return terminal.sent;
  }
  RecordingTerminal terminal;
};

std::string Repeat(const std::string& text, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += text;
  return out;
}

// A screen like the launcher's: a blue title frame with its hint row and nine framed windows
// of items and marks, one of them active with the red cursor bar on an item.
void DrawLauncherLikeScreen(int firstWindowColumn = 3, int cursorItem = 1) {
  SetBackColour(0);
  ClearScreen();
  SetBackColour(1);
  SetTextColour(9);
  MoveCursor(1, 1);
  WriteText("\xda" + Repeat("\xc4", 25));
  SetTextColour(15);
  WriteText(" BRASSHOLLOWRUN STARTUP ");
  SetTextColour(9);
  WriteText(Repeat("\xc4", 29) + "\xb7");
  for (int row = 2; row <= 23; ++row) {
    MoveCursor(1, row);
    WriteText("\xb3" + std::string(78, ' ') + "\xba");
  }
  MoveCursor(1, 24);
  WriteText("\xd4" + Repeat("\xcd", 78) + "\xbc");
  SetTextColour(14);
  SetBackColour(0);
  MoveCursor(2, 25);
  WriteText("F1 Help  F10 Start  Arrows move  Enter chooses  Esc ends");
  const char* titles[9] = {"MAP",     "MODEM", "COM",     "PATCHES", "CONNECT",
                           "PLAYERS", "GAME",  "OPTIONS", "EXTRAS"};
  for (int w = 0; w < 9; ++w) {
    int column = (w == 0 ? firstWindowColumn : 3 + (w % 3) * 26);
    int row = 3 + (w / 3) * 7;
    int frame = w == 0 ? 14 : 11;
    std::string title = titles[w];
    int dashes = (23 - 4 - static_cast<int>(title.size())) / 2;
    SetBackColour(1);
    SetTextColour(frame);
    MoveCursor(column, row);
    WriteText("\xda" + Repeat("\xc4", dashes));
    SetTextColour(11);
    WriteText('*');
    SetTextColour(15);
    WriteText(title);
    SetTextColour(11);
    WriteText('*');
    SetTextColour(frame);
    WriteText(Repeat("\xc4", 23 - 4 - static_cast<int>(title.size()) - dashes) + "\xb7");
    for (int item = 1; item <= 4; ++item) {
      MoveCursor(column, row + item);
      SetTextColour(frame);
      WriteText("\xb3" + std::string(21, ' ') + "\xba");
      SetTextColour(11);
      MoveCursor(column + 1, row + item);
      WriteText("( )");
      SetTextColour(15);
      if (w == 0 && item == cursorItem) SetBackColour(4);
      WriteText(" Item " + std::to_string(item) + " of " + title);
      SetBackColour(1);
    }
    SetTextColour(frame);
    MoveCursor(column, row + 5);
    WriteText("\xd4" + Repeat("\xcd", 21) + "\xbc");
    SetTextColour(14);
    MoveCursor(column + 2, row + 1 + w % 4);
    WriteText('\x04');
  }
  MoveCursor(1, 25);
}

TEST_F(RendererTest, UnchangedScreenSendsAtMostTheCursorPlacement) {
  DrawLauncherLikeScreen();
  Presented();
  EXPECT_EQ(Presented(), "");
  // The same drawing again changes no cell.
  DrawLauncherLikeScreen();
  EXPECT_EQ(Presented(), "");
  MoveCursor(10, 5);
  EXPECT_EQ(Presented(), "\x1b[5;10H");
  MoveCursor(200, 40);  // held on the screen
  EXPECT_EQ(Presented(), "\x1b[25;80H");
  MoveCursor(-3, 0);
  EXPECT_EQ(Presented(), "\x1b[1;1H");
}

TEST_F(RendererTest, SmallChangesSendOnlyTheCellsAndTheColoursThatDiffer) {
  Presented();  // the blank first screen, white on black
  struct Step {
    const char* name;
    int fg, bg, column, row;
    std::string text;
    std::string bytes;
  };
  const std::vector<Step> steps = {
      {"one cell, same colours", 7, 0, 10, 5, "x", "\x1b[5;10Hx"},
      {"same cell again", 7, 0, 10, 5, "x", ""},
      {"new colours", 14, 1, 3, 2, "ab", "\x1b[2;3H\x1b[93;44mab"},
      {"colours kept", 14, 1, 20, 2, "c", "\x1b[2;20Hc"},
      {"background only, cursor already there", 14, 4, 21, 2, "d", "\x1b[41md"},
      {"a blank keeps the foreground", 2, 4, 22, 2, " ", " "},
      {"an unchanged first cell is not sent", 7, 0, 10, 5, "xyz", "\x1b[5;11H\x1b[37;40myz"},
      {"wrap after the last column", 7, 0, 79, 7, "abc", "\x1b[7;79Hab\x1b[8;1Hc"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    SetTextColour(s.fg);
    SetBackColour(s.bg);
    MoveCursor(s.column, s.row);
    WriteText(s.text);
    EXPECT_EQ(Presented(), s.bytes);
  }
  // Two changed cells with an unchanged one between: the one between is written again.
  SetTextColour(7);
  SetBackColour(0);
  MoveCursor(30, 9);
  WriteText("a b");
  Presented();
  MoveCursor(30, 9);
  WriteText('A');
  MoveCursor(32, 9);
  WriteText('B');
  EXPECT_EQ(Presented(), "\x1b[9;30HA B");
}

TEST_F(RendererTest, DosColoursMapToAnsi) {
  const int ansi[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int dos = 0; dos < 16; ++dos) EXPECT_EQ(AnsiColour(dos), ansi[dos]) << dos;

  // Without colours: bold for bright text, reverse video off the black and blue backgrounds.
  struct Step {
    int fg, bg;
    std::string sixteen, eight, none;  // the colour bytes before the glyph
  };
  const std::vector<Step> steps = {
      {4, 0, "\x1b[31m", "\x1b[31m", ""},
      {12, 0, "\x1b[91m", "\x1b[1m\x1b[31m", "\x1b[1m"},
      {9, 1, "\x1b[94;44m", "\x1b[34;44m", ""},
      {1, 0, "\x1b[34;40m", "\x1b[m\x1b[34;40m", "\x1b[m"},
      {14, 6, "\x1b[93;43m", "\x1b[1m\x1b[33;43m", "\x1b[1m\x1b[7m"},
      {8, 3, "\x1b[90;46m", "\x1b[30;46m", ""},
      {3, 3, "\x1b[36m", "\x1b[m\x1b[36;46m", "\x1b[m\x1b[7m"},
      {15, 4, "\x1b[97;41m", "\x1b[1m\x1b[37;41m", "\x1b[1m"},
      {7, 1, "\x1b[37;44m", "\x1b[m\x1b[37;44m", "\x1b[m"},
  };
  for (int colours : {16, 8, 0}) {
    SCOPED_TRACE(colours);
    StartHeadlessConsole();
    Use(AnsiTerminalCaps(colours));
    MoveCursor(5, 5);
    Presented();
    for (const Step& s : steps) {
      SCOPED_TRACE(s.fg);
      SetTextColour(s.fg);
      SetBackColour(s.bg);
      MoveCursor(1, 1);
      WriteText('x');
      const std::string& bytes = colours == 16 ? s.sixteen : colours == 8 ? s.eight : s.none;
      EXPECT_EQ(Presented(), "\x1b[1;1H" + bytes + "x");
    }
  }
}

// On a terminal without colours the cursor bar is what reverse video marks, so moving it
// sends bytes, and only the cells of the bar are reversed.
TEST_F(RendererTest, NoColourTerminalShowsTheCursorBarReversed) {
  Use(AnsiTerminalCaps(0));
  DrawLauncherLikeScreen(3, 1);
  std::string first = Presented();
  // Attributes only: every SGR string is sgr0, bold or reverse.
  std::set<std::string> attributes;
  for (size_t at = first.find("\x1b["); at != std::string::npos; at = first.find("\x1b[", at + 1)) {
    size_t end = first.find_first_not_of("0123456789;", at + 2);
    if (end != std::string::npos && first[end] == 'm')
      attributes.insert(first.substr(at, end + 1 - at));
  }
  EXPECT_EQ(attributes, (std::set<std::string>{"\x1b[m", "\x1b[1m", "\x1b[7m"}));
  size_t on = first.find("\x1b[7m");
  ASSERT_NE(on, std::string::npos);
  EXPECT_EQ(first.find("\x1b[7m", on + 1), std::string::npos) << "one reversed run";
  EXPECT_EQ(first.substr(on + 4, 17), " Item 1 of MAP\x1b[m");

  DrawLauncherLikeScreen(3, 2);
  EXPECT_EQ(Presented(), "\x1b[4;7H Item 1 of MAP\x1b[5;7H\x1b[7m Item 2 of MAP\x1b[25;1H");
}

TEST_F(RendererTest, GlyphsGoOutAsUtf8OrAsAsciiLookAlikes) {
  const std::string codes =
      "\x04\xc4\xcd\xb3\xba\xda\xbc"
      "A";
  struct Case {
    bool utf8;
    std::string shown;
  };
  for (const Case& c : std::vector<Case>{{true, "♦─═│║┌╝A"}, {false, "*-=||++A"}}) {
    SCOPED_TRACE(c.utf8);
    StartHeadlessConsole();
    Use(AnsiTerminalCaps(16, c.utf8));
    Presented();
    MoveCursor(1, 1);
    WriteText(codes);
    EXPECT_EQ(Presented(), c.shown);
  }
}

TEST_F(RendererTest, FirstScreenAndUsualChangesStayWithinTheirBudgets) {
  DrawLauncherLikeScreen();
  std::string first = Presented();
  EXPECT_LE(first.size(), 6000u);
  EXPECT_NE(first.find("BRASSHOLLOWRUN STARTUP"), std::string::npos);

  DrawLauncherLikeScreen(3, 2);  // the cursor bar one item down
  EXPECT_LE(Presented().size(), 250u);

  DrawLauncherLikeScreen(4, 2);  // the active window one column to the right
  EXPECT_LE(Presented().size(), 1500u);

  DrawLauncherLikeScreen(4, 2);
  EXPECT_LE(Presented().size(), 32u);
}

TEST_F(RendererTest, WhatAnOutsideProgramLeftStaysUntilWrittenOver) {
  auto drawing = [] {
    SetTextColour(7);
    SetBackColour(0);
    ClearScreen();
    MoveCursor(1, 5);
    WriteText("HELLO");
    MoveCursor(1, 7);
  };
  drawing();
  Presented();
  CurrentConsoleBackend().Suspend();
  CurrentConsoleBackend().Resume();

  // Nothing written since: the program's output stays; only the cursor is placed, and hidden
  // again, as the program may have left it shown.
  EXPECT_EQ(Presented(), "\x1b[?25l\x1b[7;1H");
  // A cell the launcher writes goes out even though the old front holds the same glyph.
  MoveCursor(1, 5);
  WriteText('H');
  EXPECT_EQ(Presented(), "\x1b[5;1H\x1b[m\x1b[37;40mH");
  // The first ClearScreen clears the whole terminal, beyond the launcher's 80x25 too, and
  // repaints it.
  drawing();
  std::string repaint = Presented();
  EXPECT_TRUE(repaint.starts_with("\x1b[m\x1b[H\x1b[2J")) << repaint.substr(0, 20);
  EXPECT_GE(std::count(repaint.begin(), repaint.end(), ' '), 1995);
  EXPECT_NE(repaint.find("ELLO"), std::string::npos);
  // After that, the same drawing sends nothing.
  drawing();
  EXPECT_EQ(Presented(), "");

  // A scroll moves every cell, so it repaints too.
  CurrentConsoleBackend().Suspend();
  CurrentConsoleBackend().Resume();
  MoveCursor(1, 25);
  WriteLine("");
  std::string scrolled = Presented();
  EXPECT_GE(std::count(scrolled.begin(), scrolled.end(), ' '), 1995);
  EXPECT_EQ(scrolled.find("\x1b[2J"), std::string::npos) << "only a ClearScreen clears";
  // The clear is still due at the next ClearScreen, and only then.
  drawing();
  EXPECT_TRUE(Presented().starts_with("\x1b[m\x1b[H\x1b[2J"));
  drawing();
  EXPECT_EQ(Presented(), "");
}

TEST_F(RendererTest, TheCursorShowsOnlyWhereTheScreenWantsIt) {
  // Hidden before the first drawing, so that it never runs over it.
  DrawLauncherLikeScreen();
  std::string first = Presented();
  EXPECT_TRUE(first.starts_with("\x1b[?25l")) << first.substr(0, 12);
  EXPECT_EQ(first.find("\x1b[?25h"), std::string::npos);
  EXPECT_EQ(Presented(), "");
  // Shown at its place once it stands there; then nothing more until that changes.
  MoveCursor(10, 5);
  console.cursorShown = true;
  EXPECT_EQ(Presented(), "\x1b[5;10H\x1b[?25h");
  EXPECT_EQ(Presented(), "");
  console.cursorShown = false;
  EXPECT_EQ(Presented(), "\x1b[?25l");

  // A terminal that cannot hide its cursor gets neither string.
  TerminalCaps caps = AnsiTerminalCaps();
  caps.cursorHidden.clear();
  Use(caps);
  for (bool shown : {false, true, false}) {
    console.cursorShown = shown;
    std::string sent = Presented();
    EXPECT_EQ(sent.find("\x1b[?25"), std::string::npos) << shown;
  }
}

TEST_F(RendererTest, LastCellIsLeftAloneWhereWritingItWouldScroll) {
  for (bool scrolls : {false, true}) {
    SCOPED_TRACE(scrolls);
    StartHeadlessConsole();
    TerminalCaps caps = AnsiTerminalCaps();
    caps.lastCellScrolls = scrolls;
    Use(caps);
    Presented();
    SetBackColour(1);
    MoveCursor(1, 25);
    WriteLine("");  // a new bottom row in blue
    EXPECT_EQ(Presented(),
              "\x1b[25;1H\x1b[44m" + std::string(scrolls ? 79 : 80, ' ') + "\x1b[25;1H");
  }
}

}  // namespace
