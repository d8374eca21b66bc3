#include "actions/selection.h"

#include <algorithm>
#include <optional>

#include "actions/command_line.h"
#include "actions/doc_viewer.h"
#include "actions/tool_runner.h"
#include "core/launcher_state.h"
#include "core/window_table.h"
#include "platform/console.h"
#include "screen/primitives.h"
#include "screen/title.h"

namespace {

constexpr int kStartMapCount = 10;

// The select-one windows: Enter clears every flag of the window, then sets the item's.
struct SelectOneGroup {
  Flag* flags[4];
  int count;
};
const SelectOneGroup selectOneGroups[kWindowCount + 1] = {
    {},  // slot 0
    {},  // Map
    {{&launcher.modemConnected, &launcher.modemWait, &launcher.modemCall}, 3},
    {{&launcher.comPort[1], &launcher.comPort[2], &launcher.comPort[3], &launcher.comPort[4]},
     kComPortItems},
    {},  // Patches
    {{&launcher.connectModem, &launcher.connectIpx, &launcher.connectSerial}, 3},
    {{&launcher.players[1], &launcher.players[2], &launcher.players[3], &launcher.players[4]}, 4},
    {{&launcher.gameDeathMatch, &launcher.gameCooperative, &launcher.gameOldDeathMatch}, 3},
    {},  // MiscOptions
    {},  // Extras
};

// Items whose Enter inverts one flag and touches nothing else.
struct ToggleItem {
  int window;
  int item;
  Flag* flag;
};
const ToggleItem toggleItems[] = {
    {Map, 11, &launcher.pwadRequest},    {Patches, 1, &launcher.patchSprites},
    {Patches, 2, &launcher.patchSounds}, {Patches, 3, &launcher.patchLevels},
    {Patches, 4, &launcher.patchExtras}, {MiscOptions, 1, &launcher.noMonsters},
    {MiscOptions, 4, &launcher.respawn},
};

// One key without echo; a key from low to high becomes the digit, any other keeps the old one.
void ReadDigit(std::string& digit, char low, char high) {
  ShowTypingCursor();
  int key = ReadKey();
  if (key >= low && key <= high) digit.assign(1, static_cast<char>(key));
}

// A typed whole number; a word that is no number leaves the value as it was.
void ReadTypedNumber(Number& value) {
  if (std::optional<int32_t> typed = GetNumber()) value = *typed;
}

void ClampWithFlag(Number& value, Number highest, Flag& on) {
  value = std::clamp(value, 0, highest);
  on = value > 0 ? 1 : 0;
}

// Start map: an item that is off goes on and the other nine off; the item that is on goes off.
// Only 1 counts as on, so a hand-edited value is taken as off.
void PickStartMap(int item) {
  bool wasOn = launcher.mapPick[item] == 1;
  for (int k = 1; k <= kStartMapCount; ++k) launcher.mapPick[k] = 0;
  if (!wasOn) launcher.mapPick[item] = 1;
}

void SelectMapItem(int item) {
  if (item < 1 || item > kStartMapCount) return;
  PickStartMap(item);
  if (item != 1 || launcher.mapPick[1] != 1) return;
  // The typed start map: episode and map digit where the window shows them.
  int row = launcher.windowY[Map] + 1;
  MoveCursor(launcher.windowX[Map] + 12, row);
  ReadDigit(launcher.episodeText, '1', '3');
  MoveCursor(launcher.windowX[Map] + 18, row);
  ReadDigit(launcher.mapText, '1', '9');
}

void SelectOne(int window, int item) {
  const SelectOneGroup& group = selectOneGroups[window];
  for (int i = 0; i < group.count; ++i) *group.flags[i] = 0;
  if (item < 1 || item > group.count) return;
  *group.flags[item - 1] = 1;
  if (window == Modem && item == 3) {
    MoveCursor(launcher.windowX[Modem] + 9, launcher.windowY[Modem] + 3);
    SetShortText(launcher.phoneNumber, GetLine());
  }
}

void SelectTimer() {
  if (launcher.timerOn != 0) {
    launcher.timerOn = 0;
    return;
  }
  launcher.timerOn = 1;
  ReadTypedNumber(launcher.timerValue);
  ClampWithFlag(launcher.timerValue, 99, launcher.timerOn);
}

void SelectSkill() {
  if (launcher.skillOn != 0) {
    launcher.skillOn = 0;
    return;
  }
  ShowTypingCursor();
  int key = ReadKey();
  if (key >= '1' && key <= '5') launcher.skillValue = key - '0';
  launcher.skillOn = launcher.skillValue > 0 ? 1 : 0;
}

// The label says 1-250, but the entry allows up to 255.
void SelectTurbo() {
  if (launcher.turboOn == 1) {
    launcher.turboOn = 0;
    return;
  }
  if (launcher.turboOn == 0) ReadTypedNumber(launcher.turboValue);
  ClampWithFlag(launcher.turboValue, 255, launcher.turboOn);
}

void SelectMiscItem(int item) {
  if (item == 2 || item == 3 || item == 5) {
    // Typed values echo in yellow on blue where the marks show them.
    MoveCursor(launcher.windowX[MiscOptions] + 11, launcher.windowY[MiscOptions] + item);
    SetTextColour(Yellow);
    SetBackColour(Blue);
  }
  if (item == 2) SelectTimer();
  if (item == 3) SelectSkill();
  if (item == 5) SelectTurbo();
}

void SelectExtrasItem(int item) {
  switch (item) {
    case 1:
      DocumentViewer();
      DrawTitleFrame();
      break;
    case 2:
      BuildGameCommandLine(CommandLineMode::BatchFile);
      break;
    case 3:
      ToolRunner("deuSF -sprite -add BHRSPRT0.WAD DSP.WAD", "DSP.WAD", 24);
      break;
    case 4:
      ToolRunner("deusf -flat -add bhrflat0.wad dfl.wad", "DFL.WAD", 24);
      break;
    case 5:
      DoomVersionDialog();
      break;
  }
}

}  // namespace

void SelectCurrentItem() {
  int window = launcher.currentWindow;
  ActivateWindow(window);
  if (!IsWindow(window)) return;
  int item = launcher.windowItem[window];

  // Toggles treat every value but 0 as on, so Enter turns a hand-edited value off.
  for (const ToggleItem& toggle : toggleItems) {
    if (toggle.window == window && toggle.item == item) *toggle.flag = *toggle.flag != 0 ? 0 : 1;
  }
  if (selectOneGroups[window].count > 0) SelectOne(window, item);
  if (window == Map) SelectMapItem(item);
  if (window == MiscOptions) SelectMiscItem(item);
  if (window == Extras) SelectExtrasItem(item);

  ActivateWindow(launcher.currentWindow);
}
