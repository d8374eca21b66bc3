#pragma once
// The Windows console's side of the screen and the keyboard as pure functions: key events to
// DOS codes, cells to the console's glyphs and attributes, and the rectangle that one
// presentation writes. Portable, so their tables are tested on every host; the Win32 backend
// feeds them the real records.

#include <cstdint>
#include <string>

#include "console/console.h"
#include "console/console_backend.h"

// What a console key event record says.
struct ConsoleKeyEvent {
  bool keyDown = true;
  char16_t character = 0;    // the UTF-16 character, 0 for a key without one
  uint16_t virtualKey = 0;   // the virtual key code
  uint16_t scanCode = 0;     // the virtual scan code
  uint32_t controlKeys = 0;  // Shift, Ctrl, Alt, NumLock ... (ignored, as on the terminal)
};

// The virtual key codes the launcher knows, with the values the Windows headers give them.
namespace VirtualKey {
constexpr uint16_t Cancel = 0x03, Back = 0x08, Tab = 0x09, Return = 0x0D, Menu = 0x12,
                   Escape = 0x1B, Prior = 0x21, Next = 0x22, End = 0x23, Home = 0x24, Left = 0x25,
                   Up = 0x26, Right = 0x27, Down = 0x28, Insert = 0x2D, Delete = 0x2E, F1 = 0x70,
                   F10 = 0x79, F11 = 0x7A, F12 = 0x7B;
}

// The DOS codes of one key event: its character in code page 437, or 0 and the scan code for
// a key without a character (the keypad with NumLock off gives the same keys), "\3" for
// Ctrl-Break; nothing for a release, a modifier alone, or a character code page 437 lacks.
// A character composed with Alt and the keypad arrives on the release of Alt.
std::string DosKeyCodes(const ConsoleKeyEvent& event);

// A cell as the console stores it: the glyph as UTF-16 and the attribute, which is the DOS
// colour byte itself (foreground in the low four bits, background in the next three).
struct ConsoleCell {
  char16_t glyph = u' ';
  uint16_t attribute = 7;
};
ConsoleCell ToConsoleCell(const Cell& cell);
// What the launcher's buffer would hold for a console cell (a glyph code page 437 lacks is
// a blank); used when the console's contents are read back.
Cell FromConsoleCell(const ConsoleCell& cell);

// What the console shows in the launcher's 80x25 area.
struct ConsoleFront {
  Cell cells[kScreenRows][kScreenColumns];
  // The cell shows what the launcher drew. After an outside program no cell is known: its
  // output stays until the launcher writes the cell again.
  bool known[kScreenRows][kScreenColumns] = {};
  bool repaintAll = true;  // send every cell next time (start, resize)
};

// Cells, 0-based, inclusive; empty when right < left.
struct CellRectangle {
  int left = 0, top = 0, right = -1, bottom = -1;
  bool Empty() const { return right < left || bottom < top; }
  bool operator==(const CellRectangle&) const = default;
};

// The one rectangle that brings the console up to `screen`: the bounds of the cells that
// differ from the front (a cell not known only when the console has written it since the
// program had the console). The front takes the new cells; the caller then writes the
// rectangle of `front.cells` to the console. Empty when nothing changed.
CellRectangle NextPresentation(ConsoleFront& front, const ConsoleScreen& screen,
                               const WrittenCells& written);

// An outside program had the console: `shown` is what the console holds now (read back),
// and no cell is the launcher's any more.
void ForgetFront(ConsoleFront& front, const Cell (&shown)[kScreenRows][kScreenColumns]);
