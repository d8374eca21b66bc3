#include "console/console.h"

#include <algorithm>
#include <cstring>

#include "console/console_backend.h"
#include "console/program_end.h"
#include "console/whole_number.h"

ConsoleScreen console;

namespace {

constexpr size_t kLineLimit = 126;  // the longest typed line

// Without a backend nothing is shown and no key can come.
struct NoBackend : ConsoleBackend {
  void Present(const ConsoleScreen&) override {}
  void ReadKeys(std::string&, bool wait) override {
    if (wait) throw KeysExhausted{};
  }
};

NoBackend noBackend;
ConsoleBackend* backend = &noBackend;
std::string pendingKeys;  // DOS key codes read from the backend, not yet taken
WrittenCells written;

void MarkAllWritten() {
  for (auto& row : written.cells) {
    for (bool& cell : row) cell = true;
  }
}

bool OnScreen(int column, int row) {
  return column >= 1 && column <= kScreenColumns && row >= 1 && row <= kScreenRows;
}

void ScrollUp() {
  std::memmove(&console.cells[0], &console.cells[1], sizeof(console.cells[0]) * (kScreenRows - 1));
  for (Cell& cell : console.cells[kScreenRows - 1]) {
    cell = Cell{' ', static_cast<unsigned char>(console.textColour),
                static_cast<unsigned char>(console.backColour)};
  }
  MarkAllWritten();
}

// Line feed: one row down, scrolling on the last row. Off the screen it only counts rows.
void LineFeed() {
  if (console.cursorRow == kScreenRows && OnScreen(console.cursorColumn, console.cursorRow)) {
    ScrollUp();
  } else {
    ++console.cursorRow;
  }
}

// The byte's glyph at the cursor, which then advances, wrapping and scrolling as it must.
void PutGlyph(unsigned char c) {
  if (!OnScreen(console.cursorColumn, console.cursorRow)) {
    ++console.cursorColumn;
    return;
  }
  console.cells[console.cursorRow - 1][console.cursorColumn - 1] =
      Cell{c, static_cast<unsigned char>(console.textColour),
           static_cast<unsigned char>(console.backColour)};
  written.cells[console.cursorRow - 1][console.cursorColumn - 1] = true;
  if (++console.cursorColumn > kScreenColumns) {
    console.cursorColumn = 1;
    LineFeed();
  }
}

// The control codes act on the console; every other code is a glyph.
void PutCharacter(unsigned char c) {
  switch (c) {
    case '\a':
      backend->Bell();
      return;
    case '\b':
      if (console.cursorColumn > 1) --console.cursorColumn;
      return;
    case '\n':
      LineFeed();
      return;
    case '\r':
      console.cursorColumn = 1;
      return;
    default:
      PutGlyph(c);
  }
}

void FillKeys(bool wait) {
  if (pendingKeys.empty()) backend->ReadKeys(pendingKeys, wait);
}

}  // namespace

void UseConsoleBackend(ConsoleBackend* newBackend) {
  backend = newBackend ? newBackend : &noBackend;
}

ConsoleBackend& CurrentConsoleBackend() {
  return *backend;
}

const WrittenCells& CellsWrittenSinceResume() {
  return written;
}

void ForgetWrittenCells() {
  written = WrittenCells{};
}

void ResetConsole() {
  console = ConsoleScreen{};
  pendingKeys.clear();
  ForgetWrittenCells();
}

void MoveCursor(int column, int row) {
  console.cursorColumn = column;
  console.cursorRow = row;
}

void SetTextColour(int colour) {
  console.textColour = colour & 15;
}

void SetBackColour(int colour) {
  console.backColour = colour & 7;
}

void WriteText(std::string_view text) {
  for (char c : text) PutCharacter(static_cast<unsigned char>(c));
}

void WriteText(char character) {
  PutCharacter(static_cast<unsigned char>(character));
}

void WriteGlyphs(std::string_view text) {
  for (char c : text) PutGlyph(static_cast<unsigned char>(c));
}

void WriteLine(std::string_view text) {
  WriteText(text);
  console.cursorColumn = 1;
  LineFeed();
}

void ClearScreen() {
  for (auto& row : console.cells) {
    for (Cell& cell : row) {
      cell = Cell{' ', static_cast<unsigned char>(console.textColour),
                  static_cast<unsigned char>(console.backColour)};
    }
  }
  MarkAllWritten();
  written.cleared = true;
  console.cursorColumn = 1;
  console.cursorRow = 1;
}

int RowBelowDrawing() {
  for (int row = kScreenRows; row >= 1; --row) {
    for (const Cell& cell : console.cells[row - 1]) {
      bool blank = cell.glyph == ' ' || cell.glyph == 0 || cell.glyph == 255;
      if (!blank || cell.bg != Black) return row + 1;
    }
  }
  return 1;
}

void PresentScreen() {
  backend->Present(console);
}

int GetKey() {
  PresentScreen();
  FillKeys(true);
  console.cursorShown = false;
  unsigned char key = static_cast<unsigned char>(pendingKeys.front());
  pendingKeys.erase(0, 1);
  if (key == KeyCode::CtrlC) BreakProgram();
  return key;
}

bool KeyWaiting() {
  PresentScreen();
  FillKeys(false);
  return !pendingKeys.empty();
}

void WaitUntilKeyWaiting() {
  PresentScreen();
  FillKeys(true);
}

namespace {

// The whole line goes, its echo with it.
void EraseEcho(std::string& line) {
  while (!line.empty()) {
    line.pop_back();
    WriteText("\b \b");
  }
}

// One typed line, as GetLine describes it. With `wordOwed`, Enter on a line of blanks ends
// nothing: their echo goes and the entry waits on at its place, so that nothing is echoed
// beyond the field.
std::string ReadLine(bool wordOwed) {
  std::string line;
  for (;;) {
    ShowTypingCursor();
    int key = GetKey();
    if (key == KeyCode::Extended) {
      GetKey();  // the scan code of a key without a character: not part of a line
    } else if (key == KeyCode::Enter) {
      if (wordOwed && line.find_first_not_of(' ') == std::string::npos) {
        EraseEcho(line);
        continue;
      }
      WriteText('\r');
      WriteText('\n');
      return line;
    } else if (key == KeyCode::Backspace) {
      if (!line.empty()) {
        line.pop_back();
        WriteText("\b \b");
      }
    } else if (key == KeyCode::Esc) {
      EraseEcho(line);
    } else if (key >= KeyCode::Space && line.size() < kLineLimit) {
      line.push_back(static_cast<char>(key));
      WriteText(static_cast<char>(key));
    }
  }
}

}  // namespace

std::string GetLine() {
  return ReadLine(false);
}

void ShowTypingCursor() {
  console.cursorShown = true;
}

std::optional<int32_t> GetNumber() {
  std::string line = ReadLine(true);
  size_t start = line.find_first_not_of(' ');
  size_t end = line.find(' ', start);
  // As for a number read from a file, only the word's first 32 characters count.
  std::string_view word =
      std::string_view(line).substr(start, std::min(end - start, kNumberTextLimit));
  int32_t value = 0;
  if (ParseWholeNumber(word, value)) return value;
  return std::nullopt;
}

void MoveToClosingLine() {
  SetTextColour(LightGrey);
  SetBackColour(Black);
  int row = RowBelowDrawing();
  if (row > kScreenRows) {
    MoveCursor(1, kScreenRows);
    WriteText('\n');
  } else {
    MoveCursor(1, row);
  }
}

void BreakProgram() {
  MoveToClosingLine();
  WriteLine("^C");
  PresentScreen();
  throw ProgramEnd{255};
}
