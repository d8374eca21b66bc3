#include "screen/title.h"

#include <string>

#include "core/launcher_state.h"
#include "platform/console.h"
#include "screen/primitives.h"

namespace {

constexpr int kHintColumn = 7;
constexpr int kHintRow = 25;
constexpr int kHintWidth = 67;
constexpr int kHelpTop = 3;
constexpr int kHelpInnerRows = 18;  // rows 4 to 21

// The hint of every item; a window with `everyItem` shows that one for all its items.
struct WindowHints {
  const char* everyItem;
  const char* items[11];
};

const WindowHints hintTable[kWindowCount + 1] = {
    {},
    {nullptr,
     {"Choose which episode and level to start on.",
      "The REAL BRASSHOLLOWRUN level! Play it first!",
      "This one's great for four player dmatch.. that big maze and all..",
      "Even more fun than Thimbleshade!", "I don't _think_ you can get trapped.. I hope..",
      "Play this one.. it's fun both in Co-op OR DeathMatch!",
      "Try it in cooperative.. but fight each OTHER!", "This one should be, well, unique.",
      "GREAT for DeathMatch!", "A BHR showcase. Try it AFTER you beat the REAL BHR level.",
      "Allows you to add external PWADs."}},
    {nullptr,
     {"Choose this if you're already connected.", "This is for if your victim is dialing you.",
      "If the # you specify doesn't fit the box, don't worry about it."}},
    {"Pick which COM port your modem accesses.", {}},
    {nullptr,
     {"Toggle this ON to fight KLX bots in DOOM.",
      "Toggle this ON to hear KLX sounds and music when you play DOOM.",
      "Toggle this ON to play the special BHR levels.",
      "Toggle this ON to add lots of extraneous KLX stuff to DOOM."}},
    {nullptr,
     {"Select this to choose the modem for multiplayer.",
      "Select this to choose the network for multiplayer.",
      "Select this to choose the serial cable for multiplayer."}},
    {"Pick 1 for a singular player, or 2 through 4 for a multiplayer game", {}},
    {nullptr,
     {"Select this to play with DOOM V1.666 DeathMatch rules.",
      "Select this to play with in Cooperative mode.",
      "Select this to play with DOOM V1.2 DeathMatch rules."}},
    {nullptr,
     {"Toggle this to play without any monsters (or bots!).", "Toggle this to play with a timer.",
      "Choose which skill level to play on.",
      "Toggle this to play with monsters that reappear after you kill them",
      "Bump this up to give yourself a significant speed boost."}},
    {nullptr,
     {"Choose this to read BHR's in depth documentation.",
      "Builds a batch file to play BHR based on your choices above.",
      "IMPORTANT: YOU MUST DO THIS ONCE TO HAVE BHR SPRITES!",
      "IMPORTANT: YOU MUST DO THIS ONCE TO HAVE BHR FLOORS!",
      "Backs up DOOM.EXE as OLD.EXE and patches the new DOOM.EXE"}},
};

const char* HintFor(int w, int item) {
  if (!IsWindow(w)) return nullptr;
  const WindowHints& hints = hintTable[w];
  if (hints.everyItem) return hints.everyItem;
  if (item < 1 || item > 11) return nullptr;
  return hints.items[item - 1];
}

// The help page's text, each piece at its own cell on the green frame.
struct HelpLine {
  int row;
  int column;
  Colour colour;
  const char* text;
};

constexpr Colour kHeading = Yellow;
constexpr Colour kBody = LightGreen;

const HelpLine helpText[] = {
    {4, 15, kHeading, "Installation:"},
    {4, 28, kBody, " You MUST run the last three selections"},
    {5, 15, kBody, "  of the \"Extra BHR Stuff\" (Build Graphics, Floor"},
    {6, 15, kBody, "     Tiles, and Executable) before you can play"},
    {7, 15, kBody, "     BRASSHOLLOWRUN. You need only do this once"},
    {8, 16, kHeading, "                     CONTROLS"},
    {9, 15, kBody, "  Press the Spacebar to switch on/off Window Move"},
    {10, 15, kBody, "     Press R to reset BHRSTART to its defaults"},
    {11, 15, kBody, " Use the Numeric Keypad to navigate menus, and the"},
    {12, 15, kBody, "            ENTER key to make selections"},
    {13, 15, kBody, "Press F10 to run DOOM (with or without BHR patches)"},
    {14, 15, kHeading, "   BUILD BHR.BAT:"},
    {14, 33, kBody, " builds a batch file that will"},
    {15, 15, kBody, "  execute the selections made in BHRStart. Run the"},
    {16, 15, kBody, "  batch file if you want to add command such as the"},
    {17, 15, kBody, "    modem's port address, or modem and UART speed"},
    {18, 15, kHeading, "                        PWADS"},
    {19, 15, kBody, "           When you enter the PWAD menu, all"},
    {20, 15, kBody, "            prior PWAD entries are cleared."},
    {21, 15, kBody, " And yes, it's not very difficult to crash BHRStart!"},
};

}  // namespace

void DrawTitleFrame() {
  SetBackColour(Blue);
  ClearScreen();

  // Row 1: the title line.
  SetTextColour(LightBlue);
  WriteText(kTopLeft);
  WriteText(Repeat(kDash, 26));
  SetTextColour(LightCyan);
  WriteText('*');
  SetTextColour(White);
  WriteText("BRASSHOLLOWRUN STARTUP");
  SetTextColour(LightCyan);
  WriteText('*');
  SetTextColour(LightBlue);
  WriteText(Repeat(kDash, 3));
  SetTextColour(LightCyan);
  WriteText("v1.1");
  SetTextColour(LightBlue);
  WriteText(Repeat(kDash, 3) + "*Morwenglas*" + Repeat(kDash, 5) + kTopRight);
  WriteLine("");

  // Rows 2 to 23: the sides. Column 80 is never written.
  for (int row = 2; row <= 23; ++row) WriteLine(kSide + Repeat(' ', 77) + kDoubleSide);

  // Row 24: the top of the hint box with its captions.
  WriteText(kSide + Repeat(' ', 4) + kTopLeft + Repeat(kDash, 4) + "Press F1 for more help" +
            Repeat(kDash, 3));
  SetTextColour(LightCyan);
  WriteText('*');
  SetTextColour(White);
  WriteText("HINT");
  SetTextColour(LightCyan);
  WriteText('*');
  SetTextColour(LightBlue);
  WriteLine(Repeat(kDash, 5) + "Press F10 to play BHR!" + Repeat(kDash, 5) + kHintTopRight +
            Repeat(' ', 4) + kDoubleSide);

  // Row 25: the bottom border around the black hint line; no line end, so nothing scrolls.
  WriteText(kBottomLeft + Repeat(kDoubleDash, 4) + kHintBottomLeft);
  SetBackColour(Black);
  WriteText(Repeat(' ', kHintWidth));
  SetBackColour(Blue);
  WriteText(kBottomLeft + Repeat(kDoubleDash, 4) + kBottomRight);
}

void ShowHint() {
  MoveCursor(kHintColumn, kHintRow);
  SetBackColour(Black);
  SetTextColour(Magenta);
  WriteText(Repeat(' ', kHintWidth));
  MoveCursor(kHintColumn, kHintRow);
  if (const char* hint = HintFor(launcher.currentWindow, launcher.currentItem)) WriteText(hint);
}

void ShowModePrompt() {
  MoveCursor(10, kHintRow);
  SetTextColour(White);
  SetBackColour(Black);
  WriteText("Press Spacebar to toggle between Window-Move and Choose mode");
  SetBackColour(Blue);
}

void ShowHelp() {
  // Drawn over the screen as it is: what lies outside the frame stays visible.
  SetBackColour(Green);
  SetTextColour(LightGreen);
  DrawBox(kHelpColumn, kHelpTop, kHelpInnerWidth, kHelpInnerRows);

  for (const HelpLine& line : helpText) {
    MoveCursor(line.column, line.row);
    SetTextColour(line.colour);
    WriteText(line.text);
  }

  // The key that ends the page stays waiting for the main loop.
  WaitUntilKeyWaiting();
  DrawTitleFrame();
}
