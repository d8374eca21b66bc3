#pragma once
// The diff renderer: keeps what the terminal shows (the front) and turns the console buffer
// into the bytes that bring the terminal up to date: only the cells that differ, with
// cursor moves and colour changes only where they are needed. Pure: the terminal backend
// writes the result in one go; tests look at it directly.

#include <string>

#include "console/console.h"
#include "console/console_backend.h"

// The terminal's control strings, expanded in advance (from terminfo, or fixed in tests).
struct TerminalCaps {
  std::string moveTo[kScreenRows][kScreenColumns];  // cup for each cell
  std::string foreground[16];                       // setaf by ANSI colour number
  std::string background[8];                        // setab by ANSI colour number
  std::string bold;
  std::string reverse;       // reverse video (or standout where the terminal has no reverse)
  std::string resetColours;  // sgr0
  std::string clear;         // clears the terminal and homes the cursor
  std::string cursorVisible;
  std::string cursorHidden;  // empty: the terminal cannot hide its cursor
  // Fewer than 16: bright foregrounds are the low 8 in bold. Fewer than 8: no colour at all;
  // a cell on any background but black or blue (the cursor bar, the highlighted entries,
  // the help and document pages) shows in reverse video, bright text in bold.
  int colours = 16;
  bool utf8 = true;              // false: ASCII look-alikes for the glyphs
  bool lastCellScrolls = false;  // writing the bottom right cell would scroll the terminal
};

// The usual ANSI strings (what xterm's terminfo says), for tests and benchmarks.
TerminalCaps AnsiTerminalCaps(int colours = 16, bool utf8 = true);

struct Renderer {
  TerminalCaps caps;
  Cell front[kScreenRows][kScreenColumns];
  bool known[kScreenRows][kScreenColumns];  // the front cell is what the terminal shows
  bool repaintAll = true;                   // send every cell next time, written or not
  int cursorColumn = 0;                     // the terminal's cursor, 1-based; 0 = not known
  int cursorRow = 0;
  bool coloursKnown = false;  // foreground, background, bold and reverse are the terminal's
  int foreground = 0;         // DOS numbers
  int background = 0;
  bool bold = false;
  bool reverse = false;
  bool clearDue = false;  // an outside program had the terminal: the next ClearScreen clears it
  int cursorShown = -1;   // the terminal shows its cursor (1) or not (0); -1 = not known
};

// A renderer for a terminal whose contents are not known: the first frame sends every cell.
void StartRenderer(Renderer& renderer, const TerminalCaps& caps);

// The bytes that make the terminal show `screen`, with the terminal cursor at the console
// cursor (held on the screen), shown or hidden as the screen wants it. A cell whose front is not
// known is sent only when the console has written it since the terminal was taken back (`written`),
// unless a repaint is due.
std::string RenderScreen(Renderer& renderer, const ConsoleScreen& screen,
                         const WrittenCells& written);

// An outside program had the terminal: what it shows, where its cursor is and which colours
// are set are no longer known. Cells the launcher does not write again stay as they are, so
// the console's record of written cells starts afresh; the first ClearScreen after this
// clears the whole terminal (rows and columns beyond the launcher's too) and repaints.
void ForgetTerminal(Renderer& renderer);

// The terminal was cleared (start, resize): every cell is sent next time.
void RepaintAll(Renderer& renderer);

// The ANSI colour number of a DOS colour: blue and red trade places, 8-15 stay bright.
int AnsiColour(int dosColour);
