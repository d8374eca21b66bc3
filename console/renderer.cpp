#include "console/renderer.h"

#include <algorithm>
#include <cstdio>

#include "console/cp437.h"

namespace {

// Blank glyphs look the same whatever their foreground.
bool Blank(unsigned char glyph) {
  return glyph == ' ' || glyph == 0 || glyph == 255;
}

bool LooksSame(const Cell& shown, const Cell& wanted) {
  if (Blank(shown.glyph) && Blank(wanted.glyph)) return shown.bg == wanted.bg;
  return shown == wanted;
}

std::string Glyph(const Renderer& renderer, unsigned char code) {
  return renderer.caps.utf8 ? Cp437ToUtf8(code) : std::string(1, Cp437ToAscii(code));
}

// "\x1b[31m" and "\x1b[44m" become "\x1b[31;44m" when both are plain SGR strings.
bool PlainSgr(const std::string& text) {
  return text.size() > 3 && text.compare(0, 2, "\x1b[") == 0 && text.back() == 'm' &&
         text.find_first_not_of("0123456789;", 2) == text.size() - 1;
}

void AppendColours(std::string& out, const std::string& foreground, const std::string& background) {
  if (PlainSgr(foreground) && PlainSgr(background)) {
    out += foreground.substr(0, foreground.size() - 1) + ";" + background.substr(2);
  } else {
    out += foreground + background;
  }
}

// Where the terminal has no colours, the screen's usual backgrounds show as they are and
// every other one (the cursor bar, the highlighted entries, the help and document pages)
// in reverse video.
bool ShowsReversed(int background) {
  return background != Black && background != Blue;
}

// Brings the terminal's colours to those a cell needs. A blank keeps whatever foreground is
// set, since it does not show.
void SetColours(Renderer& r, std::string& out, const Cell& cell) {
  const TerminalCaps& caps = r.caps;
  bool fewColours = caps.colours < 16;
  bool noColours = caps.colours < 8;
  int fg = Blank(cell.glyph) && r.coloursKnown ? r.foreground : cell.fg;
  bool wantBold = fewColours && (fg & 8);
  bool wantReverse = noColours && ShowsReversed(cell.bg);
  bool setForeground = !r.coloursKnown || fg != r.foreground;
  bool setBackground = !r.coloursKnown || cell.bg != r.background;
  if (!r.coloursKnown || (r.bold && !wantBold) || (r.reverse && !wantReverse)) {
    out += caps.resetColours;  // a clean start, and the only way to end bold or reverse
    r.bold = r.reverse = false;
    setForeground = setBackground = true;
  }
  if (wantBold && !r.bold) {
    out += caps.bold;
    r.bold = true;
  }
  if (wantReverse && !r.reverse) {
    out += caps.reverse;
    r.reverse = true;
  }
  if (!noColours) {
    int ansiForeground = fewColours ? AnsiColour(fg & 7) : AnsiColour(fg);
    AppendColours(out, setForeground ? caps.foreground[ansiForeground] : std::string(),
                  setBackground ? caps.background[AnsiColour(cell.bg & 7)] : std::string());
  }
  r.foreground = fg;
  r.background = cell.bg;
  r.coloursKnown = true;
}

// Whether the cell can be written again as it is, with no colour change, to step over it.
bool Reusable(const Renderer& r, const ConsoleScreen& screen, int row, int column) {
  const Cell& cell = screen.cells[row][column];
  if (!r.known[row][column] || !LooksSame(r.front[row][column], cell) || !r.coloursKnown) {
    return false;
  }
  if (cell.bg != r.background) return false;
  return Blank(cell.glyph) || cell.fg == r.foreground;
}

// Puts the terminal cursor on (column, row), 1-based: a few unchanged cells on the way are
// written again when that is shorter than the cursor address.
void MoveTo(Renderer& r, std::string& out, const ConsoleScreen& screen, int column, int row) {
  if (r.cursorRow == row && r.cursorColumn == column) return;
  const std::string& address = r.caps.moveTo[row - 1][column - 1];
  if (r.cursorRow == row && r.cursorColumn > 0 && r.cursorColumn < column) {
    std::string steps;
    for (int c = r.cursorColumn; c < column && steps.size() < address.size(); ++c) {
      if (!Reusable(r, screen, row - 1, c - 1)) {
        steps = address;
        break;
      }
      steps += Glyph(r, screen.cells[row - 1][c - 1].glyph);
    }
    if (steps.size() < address.size()) {
      out += steps;
      r.cursorColumn = column;
      return;
    }
  }
  out += address;
  r.cursorColumn = column;
  r.cursorRow = row;
}

}  // namespace

int AnsiColour(int dosColour) {
  int low = dosColour & 7;
  return (dosColour & 8) | ((low & 1) << 2) | (low & 2) | ((low & 4) >> 2);
}

TerminalCaps AnsiTerminalCaps(int colours, bool utf8) {
  TerminalCaps caps;
  char text[32];
  for (int row = 0; row < kScreenRows; ++row) {
    for (int column = 0; column < kScreenColumns; ++column) {
      std::snprintf(text, sizeof text, "\x1b[%d;%dH", row + 1, column + 1);
      caps.moveTo[row][column] = text;
    }
  }
  for (int colour = 0; colour < 16; ++colour) {
    if (colour >= colours) break;
    std::snprintf(text, sizeof text, "\x1b[%dm", colour < 8 ? 30 + colour : 90 + colour - 8);
    caps.foreground[colour] = text;
    if (colour < 8) {
      std::snprintf(text, sizeof text, "\x1b[%dm", 40 + colour);
      caps.background[colour] = text;
    }
  }
  caps.bold = "\x1b[1m";
  caps.reverse = "\x1b[7m";
  caps.resetColours = "\x1b[m";
  caps.clear = "\x1b[H\x1b[2J";
  caps.cursorVisible = "\x1b[?25h";
  caps.cursorHidden = "\x1b[?25l";
  caps.colours = colours;
  caps.utf8 = utf8;
  return caps;
}

void StartRenderer(Renderer& renderer, const TerminalCaps& caps) {
  renderer = Renderer{};
  renderer.caps = caps;
  RepaintAll(renderer);
}

void ForgetTerminal(Renderer& renderer) {
  for (auto& row : renderer.known) std::fill(std::begin(row), std::end(row), false);
  renderer.repaintAll = false;
  renderer.clearDue = true;
  renderer.cursorColumn = renderer.cursorRow = 0;
  renderer.coloursKnown = false;
  renderer.bold = renderer.reverse = false;
  renderer.cursorShown = -1;
  ForgetWrittenCells();
}

void RepaintAll(Renderer& renderer) {
  ForgetTerminal(renderer);
  renderer.repaintAll = true;
  renderer.clearDue = false;
}

std::string RenderScreen(Renderer& r, const ConsoleScreen& screen, const WrittenCells& written) {
  std::string out;
  // A cursor that goes is hidden before the drawing, so that it is never seen running over it.
  bool managesCursor = !r.caps.cursorHidden.empty();
  if (managesCursor && !screen.cursorShown && r.cursorShown != 0) {
    out += r.caps.cursorHidden;
    r.cursorShown = 0;
  }
  if (r.clearDue && written.cleared) {
    // The launcher's first ClearScreen since an outside program: what the program left goes,
    // wherever it stands, in the terminal's own colours.
    out += r.caps.resetColours + r.caps.clear;
    r.clearDue = false;
    r.repaintAll = true;
    r.coloursKnown = r.bold = r.reverse = false;
    r.cursorColumn = r.cursorRow = 0;
  }
  for (int row = 0; row < kScreenRows; ++row) {
    for (int column = 0; column < kScreenColumns; ++column) {
      // On a terminal that scrolls when its last cell is written, that cell stays as it is.
      if (r.caps.lastCellScrolls && row == kScreenRows - 1 && column == kScreenColumns - 1) {
        continue;
      }
      const Cell& cell = screen.cells[row][column];
      bool send = r.repaintAll || (r.known[row][column] ? !LooksSame(r.front[row][column], cell)
                                                        : written.cells[row][column]);
      if (!send) continue;
      MoveTo(r, out, screen, column + 1, row + 1);
      SetColours(r, out, cell);
      out += Glyph(r, cell.glyph);
      r.front[row][column] = cell;
      r.known[row][column] = true;
      // After the last column the terminal's cursor waits to wrap: its place is not certain.
      r.cursorColumn = column + 1 < kScreenColumns ? column + 2 : 0;
    }
  }
  r.repaintAll = false;
  MoveTo(r, out, screen, std::clamp(screen.cursorColumn, 1, kScreenColumns),
         std::clamp(screen.cursorRow, 1, kScreenRows));
  if (managesCursor && screen.cursorShown && r.cursorShown != 1) {
    out += r.caps.cursorVisible;
    r.cursorShown = 1;
  }
  return out;
}
