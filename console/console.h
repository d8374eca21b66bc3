#pragma once
// The text screen: the program's own 80x25 cell buffer, its colours and cursor, and the
// keyboard reads that present it. Every screen of the launcher draws only through these.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

constexpr int kScreenColumns = 80;
constexpr int kScreenRows = 25;

// The sixteen text colours by their numbers; a background takes only the first eight.
enum Colour : unsigned char {
  Black,
  Blue,
  Green,
  Cyan,
  Red,
  Magenta,
  Brown,
  LightGrey,
  DarkGrey,
  LightBlue,
  LightGreen,
  LightCyan,
  LightRed,
  LightMagenta,
  Yellow,
  White,
};

// One character cell: a code-page-437 byte, foreground 0-15, background 0-7.
struct Cell {
  unsigned char glyph = ' ';
  unsigned char fg = LightGrey;
  unsigned char bg = Black;
  bool operator==(const Cell&) const = default;
};

struct ConsoleScreen {
  Cell cells[kScreenRows][kScreenColumns];  // [row - 1][column - 1]
  int cursorColumn = 1;                     // 1-based; may stand off the screen
  int cursorRow = 1;
  int textColour = LightGrey;
  int backColour = Black;
  // The terminal shows its cursor at the console cursor; hidden otherwise, since it would only
  // stand on the last cell drawn.
  bool cursorShown = false;
};

// The buffer every console operation writes; the renderer presents it.
extern ConsoleScreen console;

// Console operations. Positions are 1-based. A cursor placed off the screen is kept, but
// nothing written there reaches the buffer (no wrap and no scroll happen off the screen).
void MoveCursor(int column, int row);
void SetTextColour(int colour);  // low four bits
void SetBackColour(int colour);  // low three bits
void WriteText(std::string_view text);
void WriteText(char character);
void WriteLine(std::string_view text);
// As WriteText, but every byte shows as its glyph, the control codes 7, 8, 10 and 13 too: for
// names and other texts from outside, which must show as they are and never ring the bell or
// move the cursor.
void WriteGlyphs(std::string_view text);
void ClearScreen();

// The row under the lowest row that shows anything (a glyph, or a background other than
// black): 1 on a blank screen, kScreenRows + 1 when the last row shows something.
int RowBelowDrawing();
// The closing line (a report, "^C") starts a line of its own below everything drawn, in the
// terminal's plain colours, so that the shell's prompt after it stands on a clean line, as
// after Esc. A screen drawn down to its last row scrolls up to make room.
void MoveToClosingLine();
// Ctrl-C or Ctrl-Break at a key read: "^C" and a line break where a report line would go,
// exit code 255 (ProgramEnd, console/program_end.h).
[[noreturn]] void BreakProgram();

// Keyboard. GetKey blocks and returns one character 0-255; a key without a character gives
// 0 and then its scan code. KeyWaiting never blocks. WaitUntilKeyWaiting blocks without
// reading. Each of them first presents the screen.
int GetKey();
bool KeyWaiting();
void WaitUntilKeyWaiting();

// Typed entries with echo at the cursor in the current colours. GetLine: printable
// characters (at most 126), Backspace erases one, Esc the whole line, Enter ends it and moves
// to column 1 of the next row. GetNumber reads a line the same way, but Enter before anything
// but blanks is typed keeps waiting at the field (the blanks' echo erased); it takes the line's
// first word as a whole number, nothing when the word is no such number.
std::string GetLine();
std::optional<int32_t> GetNumber();

// The terminal cursor shows only while the user types a value: throughout GetLine and
// GetNumber, and for the next key read after ShowTypingCursor (a digit typed at its place).
void ShowTypingCursor();

// Sends the buffer to the terminal (only the cells that changed). Called before every wait
// and before an outside program starts.
void PresentScreen();

// Key codes as GetKey returns them: a key with a character gives that character.
namespace KeyCode {
constexpr int Extended = 0;  // a key without a character; its scan code comes next
constexpr int CtrlC = 3, Backspace = 8, Enter = 13, Esc = 27, Space = ' ';
// The numeric keypad's digits, which move the cursor and the windows like the arrow keys.
constexpr int KeypadUp = '8', KeypadDown = '2', KeypadLeft = '4', KeypadRight = '6';
}  // namespace KeyCode

// The scan codes of keys without a character, as the second code after KeyCode::Extended.
// They are compared as plain characters, so a typed letter with the same code acts as the
// key: "H" as Up, "P" as Down, ";" as F1, "D" as F10.
namespace ScanCode {
constexpr int F1 = 59, F2 = 60, F3 = 61, F4 = 62, F5 = 63, F6 = 64, F7 = 65, F8 = 66, F9 = 67,
              F10 = 68, F11 = 133, F12 = 134;
constexpr int Home = 71, Up = 72, PgUp = 73, Left = 75, Right = 77, End = 79, Down = 80, PgDn = 81,
              Insert = 82, Delete = 83;
}  // namespace ScanCode
