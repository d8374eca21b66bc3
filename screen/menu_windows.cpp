#include "screen/menu_windows.h"

#include <algorithm>
#include <string>

#include "core/launcher_state.h"
#include "core/window_table.h"
#include "platform/console.h"
#include "screen/primitives.h"
#include "screen/title.h"

namespace {

// Where an item's "( )" starts in a window standing at (column, row). Items stand at the
// window's item offset, one row each; ComPort's items past its two rows continue in a second
// column seven cells further right. A number that names no window gets the usual column + 1.
struct Place {
  int column;
  int row;
};
Place ItemPlace(int w, int item, int column, int row) {
  if (!IsWindow(w)) return {column + 1, row + item};
  const WindowGeometry& g = windowTable[w];
  if (w == ComPort && item > g.rowCount) {
    column += 7;
    item -= g.rowCount;
  }
  return {column + g.itemOffset, row + item};
}

// What a mark brings with it besides the diamond.
enum class MarkExtra {
  None,
  TypedLevel,  // the typed episode and map digits
  FixedLevel,  // the level's own digits; the add-on levels are switched on first
  Number,      // a value in the label's blanks, at window column + 11
  Phone,       // the dial text, at window column + 9
};

struct MarkEntry {
  int window;
  int item;
  Flag* field;
  MarkExtra extra = MarkExtra::None;
  const char* mapDigit = nullptr;  // FixedLevel: the map digit (the episode is always 2)
  const Number* number = nullptr;  // Number: the value shown
};

// Every choice with a mark, in drawing order: where marks fall on the same cell, the later
// one shows.
const MarkEntry markTable[] = {
    {ComPort, 1, &launcher.comPort[1]},
    {ComPort, 2, &launcher.comPort[2]},
    {ComPort, 3, &launcher.comPort[3]},
    {ComPort, 4, &launcher.comPort[4]},
    {Map, 1, &launcher.mapPick[1], MarkExtra::TypedLevel},
    {Map, 2, &launcher.mapPick[2], MarkExtra::FixedLevel, "8"},
    {Map, 3, &launcher.mapPick[3], MarkExtra::FixedLevel, "2"},
    {Map, 4, &launcher.mapPick[4], MarkExtra::FixedLevel, "3"},
    {Map, 5, &launcher.mapPick[5], MarkExtra::FixedLevel, "4"},
    {Map, 6, &launcher.mapPick[6], MarkExtra::FixedLevel, "5"},
    {Map, 7, &launcher.mapPick[7], MarkExtra::FixedLevel, "6"},
    {Map, 8, &launcher.mapPick[8], MarkExtra::FixedLevel, "7"},
    {Map, 9, &launcher.mapPick[9], MarkExtra::FixedLevel, "9"},
    {Map, 10, &launcher.mapPick[10], MarkExtra::FixedLevel, "1"},
    {Modem, 1, &launcher.modemConnected},
    {Modem, 2, &launcher.modemWait},
    {Modem, 3, &launcher.modemCall, MarkExtra::Phone},
    {Patches, 1, &launcher.patchSprites},
    {Patches, 2, &launcher.patchSounds},
    {Patches, 3, &launcher.patchLevels},
    {Patches, 4, &launcher.patchExtras},
    {MiscOptions, 1, &launcher.noMonsters},
    {MiscOptions, 2, &launcher.timerOn, MarkExtra::Number, nullptr, &launcher.timerValue},
    {MiscOptions, 3, &launcher.skillOn, MarkExtra::Number, nullptr, &launcher.skillValue},
    {MiscOptions, 4, &launcher.respawn},
    {MiscOptions, 5, &launcher.turboOn, MarkExtra::Number, nullptr, &launcher.turboValue},
    {Players, 1, &launcher.players[1]},
    {Players, 2, &launcher.players[2]},
    {Players, 3, &launcher.players[3]},
    {Players, 4, &launcher.players[4]},
    {GameType, 1, &launcher.gameDeathMatch},
    {GameType, 2, &launcher.gameCooperative},
    {GameType, 3, &launcher.gameOldDeathMatch},
    {ConnectType, 1, &launcher.connectModem},
    {ConnectType, 2, &launcher.connectIpx},
    {ConnectType, 3, &launcher.connectSerial},
};

}  // namespace

void MarkItem(int w, int item) {
  if (item == launcher.windowItem[w] && w == launcher.currentWindow) launcher.markBackground = Red;
  const Place place = ItemPlace(w, item, launcher.windowX[w], launcher.windowY[w]);
  DrawMark(place.column - 1, launcher.windowY[w], place.row - launcher.windowY[w]);
}

namespace {

// A value written in white on blue after its mark, at window column + columnOffset on the
// item's row.
void WriteMarkValue(int w, int item, int columnOffset, std::string_view text) {
  SetBackColour(Blue);
  SetTextColour(White);
  MoveCursor(launcher.windowX[w] + columnOffset, launcher.windowY[w] + item);
  WriteText(text);
}

}  // namespace

void DrawChoiceMarks() {
  launcher.markBackground = Blue;
  for (const MarkEntry& mark : markTable) {
    if (*mark.field != 1) continue;
    if (mark.extra == MarkExtra::FixedLevel) launcher.patchLevels = 1;
    MarkItem(mark.window, mark.item);
    switch (mark.extra) {
      case MarkExtra::None:
        break;
      case MarkExtra::TypedLevel:
        ShowEpisodeMap(launcher.episodeText, launcher.mapText);
        break;
      case MarkExtra::FixedLevel:
        ShowEpisodeMap("2", mark.mapDigit);
        break;
      case MarkExtra::Number:
        WriteMarkValue(mark.window, mark.item, 11, std::to_string(*mark.number));
        break;
      case MarkExtra::Phone:
        WriteMarkValue(mark.window, mark.item, 9, launcher.phoneNumber);
        break;
    }
  }
}

void DrawWindow(int w, int column, int row, int frameColour) {
  if (!IsWindow(w)) return;
  const WindowGeometry& g = windowTable[w];
  DrawFrame(column, row, g.dashCount, g.padCount, g.rowCount, g.fillCount, frameColour, g.title);
  // Items keep the row passed, also when the frame has been lifted.
  for (int item = 1; item <= g.labelCount; ++item) {
    const Place place = ItemPlace(w, item, column, row);
    DrawItemRow(place.column, place.row, g.labels[item - 1]);
  }
}

void DrawAllWindows(int active) {
  for (int w = 1; w <= kWindowCount; ++w) {
    DrawWindow(w, launcher.windowX[w], launcher.windowY[w], LightBlue);
  }
  // The active window once more on top, in its own frame colour.
  if (IsWindow(active)) {
    DrawWindow(active, launcher.windowX[active], launcher.windowY[active],
               launcher.activeFrameColor);
  }
}

void PlaceCursor(int count, int item, int window, int column, int row) {
  ShowHint();
  SetBackColour(Blue);
  SetTextColour(LightBlue);
  DrawAllWindows(window);

  const int cursorItem = std::min(item, window == ComPort ? kComPortItems : count);
  const Place place = ItemPlace(window, cursorItem, column, row);
  MoveCursor(place.column, place.row);
  SetBackColour(Red);
  SetTextColour(LightRed);
  WriteText("( )");

  // The window remembers the highlighted item; ComPort's stays within its four items.
  RememberItem(window);
  if (window == ComPort) {
    launcher.windowItem[ComPort] = std::min<SmallInt>(launcher.windowItem[ComPort], kComPortItems);
  }
}

void ShowEpisodeMap(std::string_view episodeText, std::string_view mapText) {
  SetBackColour(Blue);
  SetTextColour(White);
  MoveCursor(launcher.windowX[Map] + 12, launcher.windowY[Map] + 1);
  WriteText(episodeText);
  MoveCursor(launcher.windowX[Map] + 18, launcher.windowY[Map] + 1);
  WriteText(mapText);
}
