#pragma once
// The POSIX terminal's control strings from terminfo (ncurses' setupterm, tigetstr, tiparm),
// every one with its padding carried out, so that no "$<5>" reaches the screen. A terminal
// type terminfo does not know gets the usual ANSI strings. Used by the terminal backend
// (terminal_posix.cpp); the Windows console needs none of this.

#include <string>

#include "console/key_decoder.h"
#include "console/renderer.h"

// The strings that bring back the terminal's display modes, whatever an outside program left
// on: character set, scroll region, origin, insert, auto-wrap, keypad, alternate screen.
struct ModeStrings {
  std::string alternateScreenOff;
  std::string originOff;
  std::string scrollRegion;  // a terminfo pattern for the rows, or a fixed full-screen string
  bool scrollRegionPattern = false;
  std::string insertOff;
  std::string autoWrapOn;
  std::string keypadOff;
  std::string characterSet;
};

struct TerminalStrings {
  TerminalCaps caps;  // what the renderer sends
  ModeStrings modes;
  std::string bellBytes = "\a";
};

// The strings of the terminal on standard output. A terminal that cannot show the screen (a
// hardcopy terminal, one without cursor addressing) is refused: one line on standard error
// and exit 1. The terminal's own key strings go into `decoder`.
TerminalStrings LoadTerminalStrings(bool utf8, KeyDecoder& decoder);

// The display modes back to normal and colours reset; the scroll region over all `rows` rows
// of the terminal, also beyond the launcher's 25. The alternate screen goes too when
// `alternateScreen` is true. The cursor is the caller's: shown where the terminal is given
// back, left to the next screen where the launcher takes it again.
std::string ModeReset(const TerminalStrings& strings, bool alternateScreen, int rows);
