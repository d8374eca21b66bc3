#include "screen/title.h"

#include <string>

#include "console/console.h"
#include "core/launcher_state.h"
#include "core/menu_items.h"
#include "core/window_table.h"
#include "screen/primitives.h"

namespace {

constexpr int kHintColumn = 7;
constexpr int kHintRow = 25;
constexpr int kHintWidth = 67;
constexpr int kHelpTop = 3;
constexpr int kHelpInnerRows = 18;  // rows 4 to 21

// An item's own hint, or its window's for every item.
const char* HintFor(int w, int item) {
  if (!IsWindow(w)) return nullptr;
  if (const MenuItem* row = FindItem(w, item); row && row->hint) return row->hint;
  return windowTable[w].hint;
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
