#include "screen/menu_windows.h"

#include <algorithm>
#include <string>

#include "console/console.h"
#include "core/launcher_state.h"
#include "core/menu_items.h"
#include "core/window_table.h"
#include "screen/primitives.h"
#include "screen/title.h"

namespace {

// Where an item's "( )" starts in a window standing at (column, row). Items stand at the
// window's item offset, one row each; in a window of several columns the items past its rows
// continue in a second column seven cells further right. A number that names no window gets the
// usual column + 1.
struct Place {
  int column;
  int row;
};
Place ItemPlace(int w, int item, int column, int row) {
  if (!IsWindow(w)) return {column + 1, row + item};
  const WindowGeometry& g = windowTable[w];
  if (g.columns > 1 && item > g.rowCount) {
    column += 7;
    item -= g.rowCount;
  }
  return {column + g.itemOffset, row + item};
}

// The order the windows' marks are drawn in: where marks fall on the same cell, the later one
// shows.
constexpr WindowId kMarkOrder[] = {ComPort,     Map,     Modem,    Patches,
                                   MiscOptions, Players, GameType, ConnectType};

}  // namespace

void MarkItem(int w, int item) {
  // The item under the red cursor keeps its red behind the mark.
  const bool underCursor = item == launcher.windowItem[w] && w == launcher.currentWindow;
  const Place place = ItemPlace(w, item, launcher.windowX[w], launcher.windowY[w]);
  DrawMark(place.column - 1, launcher.windowY[w], place.row - launcher.windowY[w],
           underCursor ? Red : Blue);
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
  for (WindowId w : kMarkOrder) {
    int item = 0;
    for (const MenuItem& row : ItemsOf(w)) {
      ++item;
      if (row.mark == MarkShows::None || !IsOn(*row.flag)) continue;
      MarkItem(w, item);
      switch (row.mark) {
        case MarkShows::None:
        case MarkShows::Diamond:
          break;
        case MarkShows::TypedLevel:
          ShowEpisodeMap(launcher.episodeText, launcher.mapText);
          break;
        case MarkShows::FixedLevel:
          ShowEpisodeMap(kLevelEpisode, row.levelDigit);
          break;
        case MarkShows::Value:
          WriteMarkValue(w, item, row.valueColumn, std::to_string(*row.value));
          break;
        case MarkShows::DialText:
          WriteMarkValue(w, item, row.valueColumn, launcher.phoneNumber);
          break;
      }
    }
  }
}

void DrawWindow(int w, int column, int row, int frameColour) {
  if (!IsWindow(w)) return;
  const WindowGeometry& g = windowTable[w];
  DrawFrame(column, row, g.dashCount, g.padCount, g.rowCount, g.fillCount, frameColour, g.title);
  // Items keep the row passed, also when the frame has been lifted.
  int item = 0;
  for (const MenuItem& entry : ItemsOf(w)) {
    const Place place = ItemPlace(w, ++item, column, row);
    DrawItemRow(place.column, place.row, entry.label);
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

  const int cursorItem = std::min(item, LastCursorItem(window, count));
  const Place place = ItemPlace(window, cursorItem, column, row);
  MoveCursor(place.column, place.row);
  SetBackColour(Red);
  SetTextColour(LightRed);
  WriteText("( )");
}

void ShowEpisodeMap(std::string_view episodeText, std::string_view mapText) {
  SetBackColour(Blue);
  SetTextColour(White);
  MoveCursor(launcher.windowX[Map] + kEpisodeColumn, launcher.windowY[Map] + 1);
  WriteText(episodeText);
  MoveCursor(launcher.windowX[Map] + kMapColumn, launcher.windowY[Map] + 1);
  WriteText(mapText);
}
