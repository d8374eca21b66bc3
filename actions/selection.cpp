#include "actions/selection.h"

#include <algorithm>
#include <optional>

#include "actions/command_line.h"
#include "actions/doc_viewer.h"
#include "actions/tool_runner.h"
#include "console/console.h"
#include "core/launcher_state.h"
#include "core/menu_items.h"
#include "core/navigation.h"
#include "core/window_table.h"
#include "screen/primitives.h"
#include "screen/title.h"

namespace {

// One key without echo; a key from low to high becomes the digit, any other keeps the old one.
void ReadDigit(std::string& digit, const char (&range)[2]) {
  ShowTypingCursor();
  int key = ReadKey();
  if (key >= range[0] && key <= range[1]) digit.assign(1, static_cast<char>(key));
}

// The cursor where the item's value is typed, on the item's row.
void MoveToValue(int w, int item, int column) {
  MoveCursor(launcher.windowX[w] + column, launcher.windowY[w] + item);
}

// Start map: an item that is off goes on and the other start maps off; the item that is on goes
// off. Only 1 counts as on, so a hand-edited value is taken as off. The typed start map then
// asks for its episode and map digit where the window shows them.
void PickStartMap(const MenuItem& row) {
  bool wasOn = IsOn(*row.flag);
  for (const MenuItem& other : menuItems) {
    if (other.kind == ItemKind::StartMap) *other.flag = 0;
  }
  if (wasOn) return;
  *row.flag = 1;
  if (row.typed != Typed::EpisodeAndMap) return;
  MoveToValue(Map, 1, kEpisodeColumn);
  ReadDigit(launcher.episodeText, kEpisodeDigits);
  MoveToValue(Map, 1, kMapColumn);
  ReadDigit(launcher.mapText, kMapDigits);
}

// Select one: every flag of the window off, then the item's on (none when the item number
// names no item of the window). The dial text is asked every time its item is chosen.
void SelectOne(int w, const MenuItem* row, int item) {
  for (const MenuItem& other : ItemsOf(w)) *other.flag = 0;
  if (!row) return;
  *row->flag = 1;
  if (row->typed == Typed::DialText) {
    MoveToValue(w, item, row->valueColumn);
    SetShortText(launcher.phoneNumber, GetLine());
  }
}

// On/off with a typed value: a flag other than 0 goes off, the value kept; 0 asks for the value,
// held within 0 and the highest, and the flag is 1 when the value is above 0. An item that turns
// off only at 1 takes any other value but 0 as its value again, without asking.
void SelectTypedValue(int w, const MenuItem& row, int item) {
  // Typed values echo in yellow on blue where the marks show them.
  MoveToValue(w, item, row.valueColumn);
  SetTextColour(Yellow);
  SetBackColour(Blue);
  Flag& on = *row.flag;
  Number& value = *row.value;
  if (row.turnsOffOnlyAtOne ? IsOn(on) : IsNonZero(on)) {
    on = 0;
    return;
  }
  if (row.typed == Typed::Digit) {
    ShowTypingCursor();
    int key = ReadKey();
    if (key >= '1' && key <= '0' + row.high) value = key - '0';
  } else if (on == 0) {
    // A word that is no number leaves the value as it was.
    if (std::optional<int32_t> typed = GetNumber()) value = *typed;
    value = std::clamp(value, 0, static_cast<Number>(row.high));
  } else {
    value = std::clamp(value, 0, static_cast<Number>(row.high));
  }
  on = value > 0 ? 1 : 0;
}

void RunAction(const MenuItem& row) {
  switch (row.action) {
    case Action::None:
      break;
    case Action::ReadDocument:
      DocumentViewer();
      DrawTitleFrame();
      break;
    case Action::BuildBatchFile:
      BuildGameCommandLine(CommandLineMode::BatchFile);
      DrawTitleFrame();  // once the notice closes, the whole screen comes back
      break;
    case Action::RunTool:
      ToolRunner(row.step);
      DrawTitleFrame();  // the tool's output and the notice go, as after a game
      break;
    case Action::AskGameVersion:
      DoomVersionDialog();
      DrawTitleFrame();
      break;
  }
}

}  // namespace

void SelectCurrentItem() {
  int window = launcher.currentWindow;
  ActivateWindow(window);
  if (!IsWindow(window)) return;
  int item = launcher.windowItem[window];
  const MenuItem* row = FindItem(window, item);

  // A select-one window clears its flags even for an item number that names none of its items.
  if (IsSelectOneWindow(window)) {
    SelectOne(window, row, item);
  } else if (row) {
    switch (row->kind) {
      case ItemKind::StartMap:
        PickStartMap(*row);
        break;
      case ItemKind::OneOfGroup:
        break;
      case ItemKind::Toggle:
        // A hand-edited value goes off, as 1 does.
        *row->flag = IsNonZero(*row->flag) ? 0 : 1;
        break;
      case ItemKind::TypedValue:
        SelectTypedValue(window, *row, item);
        break;
      case ItemKind::Action:
        RunAction(*row);
        break;
    }
  }

  ActivateWindow(launcher.currentWindow);
}
