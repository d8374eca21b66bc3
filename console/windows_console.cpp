#include "console/windows_console.h"

#include <algorithm>

#include "console/cp437.h"

namespace {

// Keys without a character and the scan codes the launcher reads for them; the character keys
// a console may report without their character.
struct VirtualKeyCode {
  uint16_t virtualKey;
  int scanCode;   // 0 and this, or
  int character;  // this alone
};
constexpr VirtualKeyCode kVirtualKeys[] = {
    {VirtualKey::Up, ScanCode::Up, 0},
    {VirtualKey::Down, ScanCode::Down, 0},
    {VirtualKey::Left, ScanCode::Left, 0},
    {VirtualKey::Right, ScanCode::Right, 0},
    {VirtualKey::Prior, ScanCode::PgUp, 0},
    {VirtualKey::Next, ScanCode::PgDn, 0},
    {VirtualKey::Home, ScanCode::Home, 0},
    {VirtualKey::End, ScanCode::End, 0},
    {VirtualKey::Insert, ScanCode::Insert, 0},
    {VirtualKey::Delete, ScanCode::Delete, 0},
    {VirtualKey::F11, ScanCode::F11, 0},
    {VirtualKey::F12, ScanCode::F12, 0},
    {VirtualKey::Return, 0, 13},
    {VirtualKey::Escape, 0, 27},
    {VirtualKey::Back, 0, 8},
    {VirtualKey::Tab, 0, 9},
    {VirtualKey::Cancel, 0, 3},
};

std::string CharacterCode(char16_t character) {
  int code = character < 128 ? character : UnicodeToCp437(character);
  if (code < 0) return {};
  return std::string(1, static_cast<char>(code));
}

}  // namespace

std::string DosKeyCodes(const ConsoleKeyEvent& event) {
  if (!event.keyDown) {
    bool composed = event.virtualKey == VirtualKey::Menu && event.character != 0;
    return composed ? CharacterCode(event.character) : std::string();
  }
  // Ctrl-Break carries Ctrl-C's character on some consoles; it is a break either way.
  if (event.virtualKey == VirtualKey::Cancel) return "\3";
  if (event.character != 0) return CharacterCode(event.character);
  if (event.virtualKey >= VirtualKey::F1 && event.virtualKey <= VirtualKey::F10) {
    return std::string{'\0', static_cast<char>(ScanCode::F1 + event.virtualKey - VirtualKey::F1)};
  }
  for (const VirtualKeyCode& key : kVirtualKeys) {
    if (key.virtualKey != event.virtualKey) continue;
    if (key.scanCode) return std::string{'\0', static_cast<char>(key.scanCode)};
    return std::string(1, static_cast<char>(key.character));
  }
  return {};
}

ConsoleCell ToConsoleCell(const Cell& cell) {
  return ConsoleCell{static_cast<char16_t>(Cp437ToUnicode(cell.glyph)),
                     static_cast<uint16_t>((cell.fg & 15) | ((cell.bg & 7) << 4))};
}

Cell FromConsoleCell(const ConsoleCell& cell) {
  // The glyphs of codes 1-31 and 127 count too; a control character, or a glyph code page
  // 437 lacks, is a blank.
  int code = cell.glyph < 32 ? -1 : UnicodeToCp437(cell.glyph);
  for (int low = 1; code < 0 && low < 128; low = low == 31 ? 127 : low + 1) {
    if (Cp437ToUnicode(static_cast<unsigned char>(low)) == cell.glyph) code = low;
  }
  if (code < 0) code = ' ';
  return Cell{static_cast<unsigned char>(code), static_cast<unsigned char>(cell.attribute & 15),
              static_cast<unsigned char>((cell.attribute >> 4) & 7)};
}

CellRectangle NextPresentation(ConsoleFront& front, const ConsoleScreen& screen,
                               const WrittenCells& written) {
  CellRectangle changed;
  bool any = false;
  for (int row = 0; row < kScreenRows; ++row) {
    for (int column = 0; column < kScreenColumns; ++column) {
      const Cell& want = screen.cells[row][column];
      bool due = front.repaintAll || ((front.known[row][column] || written.cells[row][column]) &&
                                      !(front.cells[row][column] == want));
      if (front.repaintAll || written.cells[row][column]) front.known[row][column] = true;
      if (!due) continue;
      front.cells[row][column] = want;
      front.known[row][column] = true;
      if (!any) {
        changed = CellRectangle{column, row, column, row};
        any = true;
      }
      changed.left = std::min(changed.left, column);
      changed.right = std::max(changed.right, column);
      changed.bottom = row;
    }
  }
  front.repaintAll = false;
  return changed;
}

void ForgetFront(ConsoleFront& front, const Cell (&shown)[kScreenRows][kScreenColumns]) {
  for (int row = 0; row < kScreenRows; ++row) {
    for (int column = 0; column < kScreenColumns; ++column) {
      front.cells[row][column] = shown[row][column];
      front.known[row][column] = false;
    }
  }
  front.repaintAll = false;
}
