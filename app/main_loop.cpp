#include "app/main_loop.h"

#include "actions/command_line.h"
#include "actions/engine_menu.h"
#include "actions/notices.h"
#include "actions/selection.h"
#include "actions/settings.h"
#include "app/pwad_request.h"
#include "console/console.h"
#include "core/file_names.h"
#include "core/launcher_state.h"
#include "core/menu_items.h"
#include "core/navigation.h"
#include "core/notices.h"
#include "core/rules.h"
#include "core/start_values.h"
#include "core/window_table.h"
#include "platform/fatal.h"
#include "platform/process.h"
#include "platform/text_file.h"
#include "screen/menu_windows.h"
#include "screen/primitives.h"
#include "screen/title.h"

namespace {

[[noreturn]] void ExitLauncher() {
  SaveSettings(launcher.settingsFileName);
  SetBackColour(Black);
  SetTextColour(White);
  ClearScreen();
  MessageBox(kFarewellNotice.column, kFarewellNotice.row, kFarewellNotice.width,
             kFarewellNotice.text);
  MoveCursor(1, 24);
  EndProgram(0);
}

// The keys that act the same in both modes; any other key does nothing. A scan code is
// matched as a character, so the letter of the same code acts as the key ("D" launches like
// F10, "C" shows the line like F9, "B" opens the engine panel like F8). Returns whether the
// key loaded the settings, every window's place with them.
bool HandleCommonKey(unsigned char key) {
  switch (key) {
    case KeyCode::Esc:
    case 'e':
      ExitLauncher();
    case ScanCode::F1:
      ShowHelp();
      break;
    case ScanCode::F10:
      BuildGameCommandLine(CommandLineMode::Launch);
      // Whatever the game or a notice left goes: the whole screen comes back, title included.
      DrawTitleFrame();
      break;
    case ScanCode::F9:
      ShowGameCommandLine();
      DrawTitleFrame();
      break;
    case ScanCode::F8:
      EngineMenu();
      DrawTitleFrame();
      break;
    case 's':
      SaveSettings(launcher.settingsFileName);
      break;
    case 'l':
      LoadSettings(launcher.settingsFileName);
      return true;
    case 'r':
      // The place being moved goes back to the MAP window's start place.
      launcher.moveX = windowTable[Map].startX;
      launcher.moveY = windowTable[Map].startY;
      LoadSettings(kBackupFileReadName);
      return true;
    default:
      break;
  }
  return false;
}

// Arrow keys, their keypad digits and Space in Window-Move mode. The digits move every window
// within its bounds, exactly like the arrows; a typed "H", "P", "K" or "M" does the same.
// Returns whether the key loaded the settings (see HandleCommonKey).
bool HandleMoveKey(unsigned char key) {
  LauncherState& s = launcher;
  const WindowGeometry* window =
      IsWindow(s.currentWindow) ? &windowTable[s.currentWindow] : nullptr;
  switch (key) {
    case KeyCode::KeypadUp:
    case ScanCode::Up:
      --s.moveY;
      break;
    case KeyCode::KeypadDown:
    case ScanCode::Down:
      if (window && s.moveY < window->downBound) ++s.moveY;
      break;
    case KeyCode::KeypadLeft:
    case ScanCode::Left:
      --s.moveX;
      break;
    case KeyCode::KeypadRight:
    case ScanCode::Right:
      if (window && s.moveX < window->rightBound) ++s.moveX;
      break;
    case KeyCode::Space:
      s.moveMode = 0;
      break;
    default:
      return HandleCommonKey(key);
  }
  return false;
}

void HandleChooseKey(unsigned char key) {
  LauncherState& s = launcher;
  switch (key) {
    case KeyCode::KeypadUp:
    case ScanCode::Up:
      --s.currentItem;
      break;
    case KeyCode::KeypadDown:
    case ScanCode::Down:
      ++s.currentItem;
      break;
    case KeyCode::KeypadLeft:
    case ScanCode::Left:
      --s.currentWindow;
      break;
    case KeyCode::KeypadRight:
    case ScanCode::Right:
      ++s.currentWindow;
      break;
    case KeyCode::Space:
      s.moveMode = 1;
      break;
    case KeyCode::Enter:
      SelectCurrentItem();
      break;
    default:
      HandleCommonKey(key);
      break;
  }
}

// One pass of either mode: the rules tie the choices together, drawing shows the state as it
// then is, what a choice asked for (the PWAD panel) opens over the finished screen, and only
// then is a key read and acted on.
void WindowMovePass() {
  LauncherState& s = launcher;
  ApplyChoiceRules();
  ShowModePrompt();
  if (IsWindow(s.currentWindow)) {
    s.moveX = s.windowX[s.currentWindow];
    s.moveY = s.windowY[s.currentWindow];
  }
  DrawChoiceMarks();
  OpenRequestedPwadMenu();
  // A load or a reset keeps every place as loaded: the place being moved belongs to the
  // window that was active before, and the file may make another one active.
  if (HandleMoveKey(ReadKey())) return;
  if (s.moveX < 2) s.moveX = 2;
  if (s.moveY < 2) s.moveY = 2;
  if (IsWindow(s.currentWindow)) {
    s.windowX[s.currentWindow] = s.moveX;
    s.windowY[s.currentWindow] = s.moveY;
  }
}

// One Choose pass; returns whether the next pass is a Choose pass too.
bool ChoosePass() {
  LauncherState& s = launcher;
  ActivateWindow(s.currentWindow);
  RememberActiveItem();
  ApplyChoiceRules();
  PlaceCursor(s.itemCount, s.currentItem, s.currentWindow, s.activeX, s.activeY);
  s.previousWindow = s.currentWindow;
  DrawChoiceMarks();
  OpenRequestedPwadMenu();
  HandleChooseKey(ReadKey());
  // A step to the next or the previous window stores the item of the window left and loads
  // the one of the window entered.
  if (s.currentWindow == s.previousWindow + 1 || s.currentWindow == s.previousWindow - 1) {
    RememberItem(s.previousWindow);
    ActivateWindow(s.currentWindow);
  }
  // Items never wrap; in a window of several columns the cursor goes on past the rows.
  if (s.currentItem < 1) s.currentItem = 1;
  const int last = LastCursorItem(s.currentWindow, s.itemCount);
  if (s.currentItem > last) s.currentItem = last;
  // The window keeps the bounded item.
  RememberActiveItem();
  if (s.currentWindow > kWindowCount) s.currentWindow = 1;
  if (s.currentWindow < 1) s.currentWindow = kWindowCount;
  return s.currentWindow == s.previousWindow && s.moveMode == 0;
}

}  // namespace

void StartUp(std::string_view engineProgram) {
  SpeakerOff();
  GiveStartValues();
  launcher.engineProgram = engineProgram;
  SaveSettings(kBackupFileName);
  EnsureSettingsFile();
  LoadSettings(launcher.settingsFileName);
}

void RunMainLoop() {
  for (;;) {
    try {
      DrawTitleFrame();
      DrawAllWindows(launcher.currentWindow);
      // Any mode value other than Choose mode (a hand-edited file) reads keys as Window-Move
      // mode.
      if (launcher.moveMode != 0) WindowMovePass();
      if (launcher.moveMode == 0) {
        while (ChoosePass()) {
        }
      }
    } catch (const FileRefused& refused) {
      // A file that is no file stops what the key began; the screen pass brings all back.
      ShowRefusedFile(refused.reason);
    }
  }
}

void RunLauncher(std::string_view engineProgram) {
  StartUp(engineProgram);
  RunMainLoop();
}
