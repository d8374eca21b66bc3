#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "console/console_backend.h"
#include "console/windows_console.h"
#include "platform/terminal_host.h"
#include "platform/text_file.h"

static_assert(VirtualKey::Cancel == VK_CANCEL && VirtualKey::Back == VK_BACK &&
              VirtualKey::Tab == VK_TAB && VirtualKey::Return == VK_RETURN &&
              VirtualKey::Menu == VK_MENU && VirtualKey::Escape == VK_ESCAPE &&
              VirtualKey::Prior == VK_PRIOR && VirtualKey::Next == VK_NEXT &&
              VirtualKey::End == VK_END && VirtualKey::Home == VK_HOME &&
              VirtualKey::Left == VK_LEFT && VirtualKey::Up == VK_UP &&
              VirtualKey::Right == VK_RIGHT && VirtualKey::Down == VK_DOWN &&
              VirtualKey::Insert == VK_INSERT && VirtualKey::Delete == VK_DELETE &&
              VirtualKey::F1 == VK_F1 && VirtualKey::F10 == VK_F10 && VirtualKey::F11 == VK_F11 &&
              VirtualKey::F12 == VK_F12);

namespace {

constexpr UINT kScreenCodePage = 437;
constexpr wchar_t kTooSmallNotice[] =
    L"bhrstart needs a console of at least 80x25; please enlarge the window";

struct Win32ConsoleBackend : TerminalBackend {
  void Present(const ConsoleScreen& screen) override;
  void ReadKeys(std::string& keys, bool wait) override;
  void Bell() override;
  void Suspend() override;
  void Resume() override;
};

// The console as the launcher found it, put back on every way out and while an outside
// program runs.
struct FoundConsole {
  DWORD inputMode = 0;
  DWORD outputMode = 0;
  UINT inputCodePage = 0;
  UINT outputCodePage = 0;
  CONSOLE_CURSOR_INFO cursor = {};
  CONSOLE_SCREEN_BUFFER_INFO buffer = {};
  bool bufferGrown = false;    // the buffer was made larger to hold 80x25
  bool windowResized = false;  // the window was made 80x25
};

Win32ConsoleBackend consoleBackend;
HANDLE input = INVALID_HANDLE_VALUE;
HANDLE output = INVALID_HANDLE_VALUE;
FoundConsole found;
DWORD rawInputMode = 0;
ConsoleFront front;
COORD origin = {0, 0};  // the buffer cell where the screen's top left stands
std::string readyKeys;  // decoded keys not yet handed to the console
// An outside program had the console: the first clear of the screen clears the whole window,
// also beyond the launcher's 80x25.
bool clearWindowOnClear = false;
int cursorShown = -1;  // the console shows its cursor (1) or not (0); -1 = not known

// The cursor shown or hidden, in the size the console had.
void SetCursorShown(bool shown) {
  CONSOLE_CURSOR_INFO cursor = found.cursor;
  cursor.bVisible = shown ? TRUE : FALSE;
  if (cursor.dwSize == 0) cursor.dwSize = 25;
  SetConsoleCursorInfo(output, &cursor);
  cursorShown = shown ? 1 : 0;
}

// The launcher's own settings: key events with Ctrl-C as a key, window-size events, the
// screen's code page. The cursor follows the screen from the next presentation on.
void TakeConsole() {
  SetConsoleMode(input, rawInputMode);
  SetConsoleCP(kScreenCodePage);
  SetConsoleOutputCP(kScreenCodePage);
  cursorShown = -1;
}

void GiveConsoleBack() {
  SetConsoleMode(input, found.inputMode);
  SetConsoleMode(output, found.outputMode);
  if (found.inputCodePage) SetConsoleCP(found.inputCodePage);
  if (found.outputCodePage) SetConsoleOutputCP(found.outputCodePage);
  SetConsoleCursorInfo(output, &found.cursor);
}

// The console is gone or refuses output: give back what can be given and end at once, as a
// hang-up does on a terminal.
[[noreturn]] void EndLikeHangUp() {
  RemoveUnfinishedFiles();
  GiveConsoleBack();
  ExitProcess(129);
}

// The window's size and where its top left lies in the buffer.
bool WindowTooSmall() {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(output, &info)) return false;
  origin = {info.srWindow.Left, info.srWindow.Top};
  int width = info.srWindow.Right - info.srWindow.Left + 1;
  int height = info.srWindow.Bottom - info.srWindow.Top + 1;
  return width < kScreenColumns || height < kScreenRows;
}

// The window made 80x25 where the console allows it. The buffer only ever grows, so nothing
// it holds is lost; the window keeps its top left where it can.
void FitWindow() {
  CONSOLE_SCREEN_BUFFER_INFO info = found.buffer;
  if (info.dwSize.X < kScreenColumns || info.dwSize.Y < kScreenRows) {
    COORD size = {std::max<SHORT>(info.dwSize.X, kScreenColumns),
                  std::max<SHORT>(info.dwSize.Y, kScreenRows)};
    found.bufferGrown = SetConsoleScreenBufferSize(output, size) != 0;
    if (!GetConsoleScreenBufferInfo(output, &info)) return;
  }
  SMALL_RECT window = info.srWindow;
  if (window.Right - window.Left + 1 == kScreenColumns &&
      window.Bottom - window.Top + 1 == kScreenRows) {
    return;
  }
  SHORT left = std::min<SHORT>(window.Left, info.dwSize.X - kScreenColumns);
  SHORT top = std::min<SHORT>(window.Top, info.dwSize.Y - kScreenRows);
  SMALL_RECT wanted = {std::max<SHORT>(left, 0), std::max<SHORT>(top, 0), 0, 0};
  wanted.Right = wanted.Left + kScreenColumns - 1;
  wanted.Bottom = wanted.Top + kScreenRows - 1;
  found.windowResized = SetConsoleWindowInfo(output, TRUE, &wanted) != 0;
}

// Puts the window and the buffer back to their sizes at the start.
void RestoreWindow() {
  if (found.windowResized || found.bufferGrown) {
    SetConsoleWindowInfo(output, TRUE, &found.buffer.srWindow);
  }
  if (found.bufferGrown) SetConsoleScreenBufferSize(output, found.buffer.dwSize);
}

// What the console holds in the launcher's area now.
void ReadBack(Cell (&shown)[kScreenRows][kScreenColumns]) {
  static CHAR_INFO cells[kScreenRows * kScreenColumns];
  SMALL_RECT region = {origin.X, origin.Y, static_cast<SHORT>(origin.X + kScreenColumns - 1),
                       static_cast<SHORT>(origin.Y + kScreenRows - 1)};
  bool read = ReadConsoleOutputW(output, cells, {kScreenColumns, kScreenRows}, {0, 0}, &region);
  for (int row = 0; row < kScreenRows; ++row) {
    for (int column = 0; column < kScreenColumns; ++column) {
      const CHAR_INFO& cell = cells[row * kScreenColumns + column];
      shown[row][column] =
          read ? FromConsoleCell({static_cast<char16_t>(cell.Char.UnicodeChar), cell.Attributes})
               : Cell{};
    }
  }
}

// The notice on a window that is too small, written over what it shows.
void ShowTooSmallNotice() {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(output, &info)) return;
  SHORT width = info.srWindow.Right - info.srWindow.Left + 1;
  DWORD done;
  for (SHORT row = info.srWindow.Top; row <= info.srWindow.Bottom; ++row) {
    FillConsoleOutputCharacterW(output, L' ', width, {info.srWindow.Left, row}, &done);
    FillConsoleOutputAttribute(output, 7, width, {info.srWindow.Left, row}, &done);
  }
  DWORD length = std::min<DWORD>(std::size(kTooSmallNotice) - 1, width);
  WriteConsoleOutputCharacterW(output, kTooSmallNotice, length, origin, &done);
  SetConsoleCursorPosition(output, origin);
}

// After a window-size event: the notice on a window that is too small, else the whole
// screen again.
void TakeResize() {
  terminal.tooSmall = WindowTooSmall();
  front.repaintAll = true;
  if (terminal.tooSmall) {
    ShowTooSmallNotice();
  } else {
    consoleBackend.Present(console);
  }
}

// Takes every event the console has ready; key events become DOS codes.
void ReadAvailableEvents() {
  for (;;) {
    DWORD count = 0;
    if (!GetNumberOfConsoleInputEvents(input, &count)) EndLikeHangUp();
    if (count == 0) return;
    INPUT_RECORD records[64];
    DWORD got = 0;
    if (!ReadConsoleInputW(input, records, std::size(records), &got)) EndLikeHangUp();
    for (DWORD i = 0; i < got; ++i) {
      if (records[i].EventType == WINDOW_BUFFER_SIZE_EVENT) {
        TakeResize();
        continue;
      }
      if (records[i].EventType != KEY_EVENT) continue;
      const KEY_EVENT_RECORD& key = records[i].Event.KeyEvent;
      std::string codes =
          DosKeyCodes({key.bKeyDown != 0, static_cast<char16_t>(key.uChar.UnicodeChar),
                       key.wVirtualKeyCode, key.wVirtualScanCode, key.dwControlKeyState});
      for (WORD repeat = 0; repeat < std::max<WORD>(key.wRepeatCount, 1); ++repeat) {
        readyKeys += codes;
      }
    }
  }
}

// The whole window in the background the screen was cleared to.
void ClearWindow(const ConsoleScreen& screen) {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(output, &info)) return;
  SHORT width = info.srWindow.Right - info.srWindow.Left + 1;
  WORD attribute = ToConsoleCell(Cell{' ', LightGrey, screen.cells[0][0].bg}).attribute;
  DWORD done;
  for (SHORT row = info.srWindow.Top; row <= info.srWindow.Bottom; ++row) {
    FillConsoleOutputCharacterW(output, L' ', width, {info.srWindow.Left, row}, &done);
    FillConsoleOutputAttribute(output, attribute, width, {info.srWindow.Left, row}, &done);
  }
  Cell cleared[kScreenRows][kScreenColumns];
  for (auto& row : cleared) {
    for (Cell& cell : row) cell = Cell{' ', LightGrey, screen.cells[0][0].bg};
  }
  ForgetFront(front, cleared);
}

void Win32ConsoleBackend::Present(const ConsoleScreen& screen) {
  if (terminal.tooSmall || terminal.suspended) return;
  if (clearWindowOnClear && CellsWrittenSinceResume().cleared) {
    ClearWindow(screen);
    clearWindowOnClear = false;
  }
  CellRectangle changed = NextPresentation(front, screen, CellsWrittenSinceResume());
  if (!changed.Empty()) {
    static CHAR_INFO cells[kScreenRows * kScreenColumns];
    SHORT width = static_cast<SHORT>(changed.right - changed.left + 1);
    SHORT height = static_cast<SHORT>(changed.bottom - changed.top + 1);
    for (int row = 0; row < height; ++row) {
      for (int column = 0; column < width; ++column) {
        ConsoleCell cell = ToConsoleCell(front.cells[changed.top + row][changed.left + column]);
        CHAR_INFO& out = cells[row * width + column];
        out.Char.UnicodeChar = static_cast<WCHAR>(cell.glyph);
        out.Attributes = cell.attribute;
      }
    }
    SMALL_RECT region = {static_cast<SHORT>(origin.X + changed.left),
                         static_cast<SHORT>(origin.Y + changed.top),
                         static_cast<SHORT>(origin.X + changed.right),
                         static_cast<SHORT>(origin.Y + changed.bottom)};
    if (!WriteConsoleOutputW(output, cells, {width, height}, {0, 0}, &region)) EndLikeHangUp();
  }
  COORD cursor = {
      static_cast<SHORT>(origin.X + std::clamp(screen.cursorColumn, 1, kScreenColumns) - 1),
      static_cast<SHORT>(origin.Y + std::clamp(screen.cursorRow, 1, kScreenRows) - 1)};
  SetConsoleCursorPosition(output, cursor);
  if (cursorShown != (screen.cursorShown ? 1 : 0)) SetCursorShown(screen.cursorShown);
}

// The first key read ends the start: from now on Ctrl-C is a key like any other.
void EndStartUp() {
  terminal.startingUp = false;
  rawInputMode &= ~ENABLE_PROCESSED_INPUT;
  SetConsoleMode(input, rawInputMode);
}

void Win32ConsoleBackend::ReadKeys(std::string& keys, bool wait) {
  if (terminal.startingUp) EndStartUp();
  for (;;) {
    ReadAvailableEvents();
    bool breakKey = readyKeys.find('\3') != std::string::npos;
    if (terminal.tooSmall && !breakKey) readyKeys.clear();  // keys pressed while the notice shows
    if (!readyKeys.empty()) {
      keys += readyKeys;
      readyKeys.clear();
      return;
    }
    if (!wait) return;
    if (WaitForSingleObject(input, INFINITE) == WAIT_FAILED) EndLikeHangUp();
  }
}

void Win32ConsoleBackend::Bell() {
  DWORD done;
  WriteConsoleW(output, L"\a", 1, &done, nullptr);
}

void Win32ConsoleBackend::Suspend() {
  if (terminal.suspended) return;
  Present(console);
  GiveConsoleBack();
  terminal.suspended = true;
}

void Win32ConsoleBackend::Resume() {
  if (!terminal.suspended) return;
  TakeConsole();
  terminal.suspended = false;
  terminal.tooSmall = WindowTooSmall();
  Cell shown[kScreenRows][kScreenColumns];
  ReadBack(shown);
  ForgetFront(front, shown);
  ForgetWrittenCells();
  clearWindowOnClear = true;
  if (terminal.tooSmall) ShowTooSmallNotice();
}

// Ctrl-Break (Ctrl-C arrives as a key once keys are read, processed input being off) becomes a
// break key for the key reader, which ends the program as for Ctrl-C. During the start either
// ends the launcher at once, and a console that closes ends it at once.
BOOL WINAPI OnConsoleEvent(DWORD event) {
  bool breakEvent = event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT;
  if (breakEvent && terminal.startingUp) {
    RemoveUnfinishedFiles();
    GiveConsoleBack();
    RestoreWindow();
    DWORD done;
    WriteConsoleW(output, L"^C\r\n", 4, &done, nullptr);
    ExitProcess(255);
  }
  if (breakEvent) {
    INPUT_RECORD record = {};
    record.EventType = KEY_EVENT;
    record.Event.KeyEvent.bKeyDown = TRUE;
    record.Event.KeyEvent.wRepeatCount = 1;
    record.Event.KeyEvent.wVirtualKeyCode = VK_CANCEL;
    DWORD put;
    WriteConsoleInputW(input, &record, 1, &put);
    return TRUE;
  }
  RemoveUnfinishedFiles();
  GiveConsoleBack();
  return FALSE;
}

}  // namespace

void HostOpenTerminal() {
  input = GetStdHandle(STD_INPUT_HANDLE);
  output = GetStdHandle(STD_OUTPUT_HANDLE);
  if (!GetConsoleMode(input, &found.inputMode)) {
    std::fputs("bhrstart: standard input is not a console\n", stderr);
    std::exit(1);
  }
  if (!GetConsoleMode(output, &found.outputMode) ||
      !GetConsoleScreenBufferInfo(output, &found.buffer)) {
    std::fputs("bhrstart: standard output is not a console\n", stderr);
    std::exit(1);
  }
  found.inputCodePage = GetConsoleCP();
  found.outputCodePage = GetConsoleOutputCP();
  GetConsoleCursorInfo(output, &found.cursor);
  rawInputMode = ENABLE_WINDOW_INPUT | ENABLE_EXTENDED_FLAGS | ENABLE_PROCESSED_INPUT |
                 (found.inputMode & (ENABLE_QUICK_EDIT_MODE | ENABLE_INSERT_MODE));
}

// Until the first key read the console processes Ctrl-C itself (the input mode the start takes
// asks for it), and the console's event handler ends the launcher while terminal.startingUp
// holds: nothing more to switch here.
void HostBreakEndsAtOnce(bool) {}

void HostTakeTerminal() {
  FitWindow();
  TakeConsole();
}

void HostShowFirstScreen() {
  SetConsoleCtrlHandler(OnConsoleEvent, TRUE);

  // The screen is drawn at the window's top left and never on a screen buffer of its own.
  terminal.tooSmall = WindowTooSmall();
  front = ConsoleFront{};
  if (terminal.tooSmall) ShowTooSmallNotice();
}

TerminalBackend& HostBackend() {
  return consoleBackend;
}

void HostGiveTerminalBack() {
  GiveConsoleBack();
  RestoreWindow();
}

void HostReleaseTerminal() {
  SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
}
