#pragma once
// The nine menu windows as data: frame counts, size, item column, start place, the hint they
// share, and the Window-Move bounds. Read by the main loop, the window drawing, the entry
// prompts and the settings table (the start places). The items are rows of core/menu_items.h.

#include <algorithm>
#include <string_view>

#include "core/menu_items.h"
#include "core/window_id.h"

struct WindowGeometry {
  const char* title = "";
  int dashCount = 0;  // the four counts of the window's frame
  int padCount = 0;
  int columns = 1;   // the columns its items stand in, each as many rows long
  int rowCount = 0;  // derived from the window's items: the main loop moves through its rows
  int fillCount = 0;
  int width = 0;       // derived: the columns of every line of the frame
  int itemOffset = 0;  // the items' "( )" starts at column + itemOffset
  int startX = 0;      // the place of a fresh start
  int startY = 0;
  // The hint of every item of the window, where the items have none of their own.
  const char* hint = nullptr;
  int rightBound = 0;  // derived: the last column and row Window-Move mode lets the window
  int downBound = 0;   // reach, so that it stays inside the title frame
};

// A frame with n body rows has its top line at most on row kLowestFrameTop - n, so that its
// bottom border stays on row 23, inside the title frame.
constexpr int kLowestFrameTop = 22;

namespace window_table_detail {

// The title frame's inside: a window may reach column 78.
constexpr int kRightEdge = 79;

// The width of a frame's body rows (the side, six blanks, the pad and the double side), and
// the rows its items fill, and the bounds that follow from the width and the rows.
constexpr WindowGeometry Sized(WindowId w, WindowGeometry g) {
  g.rowCount = (ItemCount(w) + g.columns - 1) / g.columns;
  g.width = 8 + std::clamp(g.padCount, 0, 19);
  g.rightBound = kRightEdge - g.width;
  g.downBound = kLowestFrameTop - g.rowCount;
  return g;
}

}  // namespace window_table_detail

// Indexed by WindowId; entry 0 is empty.
// clang-format off
inline constexpr WindowGeometry windowTable[kWindowCount + 1] = {
    {},
    window_table_detail::Sized(Map, {.title = "MAP", .dashCount = 9, .padCount = 15,
        .fillCount = 9, .itemOffset = 1, .startX = 29, .startY = 10}),
    window_table_detail::Sized(Modem, {.title = "MODEM/SERIAL", .dashCount = 4, .padCount = 14,
        .fillCount = 8, .itemOffset = 1, .startX = 55, .startY = 19}),
    window_table_detail::Sized(ComPort, {.title = "COM PORT", .dashCount = 3, .padCount = 8,
        .columns = 2, .fillCount = 2, .itemOffset = 1, .startX = 59, .startY = 14,
        .hint = "Pick which COM port your modem accesses."}),
    window_table_detail::Sized(Patches, {.title = "BHR PATCHES", .dashCount = 1, .padCount = 7,
        .fillCount = 1, .itemOffset = 2, .startX = 57, .startY = 8}),
    window_table_detail::Sized(ConnectType, {.title = "CONNECT TYPE", .dashCount = 2,
        .padCount = 10, .fillCount = 4, .itemOffset = 1, .startX = 51, .startY = 3}),
    window_table_detail::Sized(Players, {.title = "# OF PLAYERS", .dashCount = 1, .padCount = 8,
        .fillCount = 2, .itemOffset = 2, .startX = 32, .startY = 2,
        .hint = "Pick 1 for a singular player, or 2 through 4 for a multiplayer game"}),
    window_table_detail::Sized(GameType, {.title = "GAME TYPE", .dashCount = 4, .padCount = 11,
        .fillCount = 5, .itemOffset = 1, .startX = 10, .startY = 3}),
    window_table_detail::Sized(MiscOptions, {.title = "MISC OPTIONS", .dashCount = 4,
        .padCount = 14, .fillCount = 8, .itemOffset = 1, .startX = 3, .startY = 8}),
    window_table_detail::Sized(Extras, {.title = "EXTRA BHR STUFF", .dashCount = 3,
        .padCount = 15, .fillCount = 9, .itemOffset = 1, .startX = 3, .startY = 17}),
};
// clang-format on

// Whether window w's items stand in more than one column (COM PORT's four ports in two rows):
// there the cursor goes on past the rows, through every item.
constexpr bool HasSeveralColumns(int w) {
  return IsWindow(w) && windowTable[w].columns > 1;
}
// The last item the cursor reaches in window w, which shows `rows` rows of items.
constexpr int LastCursorItem(int w, int rows) {
  return HasSeveralColumns(w) ? ItemCount(w) : rows;
}

namespace window_table_detail {

// Every window's frame closes: its top line (corner, dashes, starred title, dashes, corner)
// and its bottom line are as wide as its body rows.
constexpr bool FramesClose() {
  for (int w = Map; w <= kWindowCount; ++w) {
    const WindowGeometry& g = windowTable[w];
    const int top = 4 + static_cast<int>(std::string_view(g.title).size()) +
                    2 * std::clamp(g.dashCount - 1, 0, 9);
    const int bottom = 14 + std::clamp(g.fillCount, 0, 14);
    if (top != g.width || bottom != g.width) return false;
  }
  return true;
}
static_assert(FramesClose());

}  // namespace window_table_detail
