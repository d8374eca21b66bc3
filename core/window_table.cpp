/*
 * Lays out the menu windows as compile-time data. Each row of the table gives a window's frame
 * counts, items, labels and start place, and Sized fills in the width and the movement bounds from
 * them. FramesClose then goes over the finished table, so a count that no longer fits its title or
 * body stops the build instead of drawing a crooked frame.
 */
#include "core/window_table.h"

#include <algorithm>
#include <iterator>
#include <string_view>

namespace {

// The first entry is the row with the episode and map fields, the others are names; together they
// make the eleven items of the MAP window.
const char* const mapLabels[] = {"Episode:  Map: ",
                                 "BRASSHOLLOWRUN",
                                 "Claustrophobia",
                                 "TEMPLE",
                                 "The Secret Garden",
                                 "Criminal Sanctuary",
                                 "Reflections",
                                 "I'm FALLLLLING..",
                                 "Symmetric Death",
                                 "Bonus Level",
                                 "PWAD"};
const char* const modemLabels[] = {"Already Connected", "Wait for call", "Call"};
const char* const comPortLabels[] = {"COM1", "COM2", "COM3", "COM4"};
// Ties the number of labels to the constant used elsewhere, so that a port cannot be added in one
// place only.
static_assert(std::size(comPortLabels) == kComPortItems);
const char* const patchLabels[] = {"Sprites", "Sounds", "Levels", "Extras"};
const char* const connectLabels[] = {"Modem", "IPX Network", "Serial Cable"};
const char* const playerLabels[] = {"1 Player", "2 Players", "3 Players", "4 Players"};
const char* const gameTypeLabels[] = {"DeathMatch", "Cooperative", "Old DeathMatch"};
const char* const miscLabels[] = {"No Monsters", "Timer:    [1-99]", "Skill:    [1-5]", "Respawn",
                                  "Turbo:    [1-250]"};
const char* const extrasLabels[] = {"Read BHR.TXT", "Build BHR.BAT", "Build Graphics",
                                    "Build Floor Tiles", "Build Executable"};

// The title frame's inside: a window may reach column 78.
constexpr int kRightEdge = 79;

// The width of a frame's body rows (the side, six blanks, the pad and the double side), and
// the bounds that follow from the width and the rows.
constexpr WindowGeometry Sized(WindowGeometry g) {
  // The pad counts for at most 19 columns. MAP with a pad of 15 is 8 + 15 = 23 columns wide.
  g.width = 8 + std::clamp(g.padCount, 0, 19);
  // The last start column that still fits: MAP gets 79 - 23 = 56, and from there its 23 columns
  // end at column 78.
  g.rightBound = kRightEdge - g.width;
  // MAP with 11 rows gets 22 - 11 = 11: top line on row 11, body on rows 12 to 22, bottom line on
  // row 23.
  g.downBound = kLowestFrameTop - g.rowCount;
  return g;
}

}  // namespace

// clang-format off
constexpr WindowGeometry windowTable[kWindowCount + 1] = {
    {},
    Sized({.title = "MAP", .dashCount = 9, .padCount = 15, .rowCount = 11, .fillCount = 9,
           .itemOffset = 1, .itemCount = 11, .startX = 29, .startY = 10,
           .labels = mapLabels, .labelCount = std::size(mapLabels)}),
    Sized({.title = "MODEM/SERIAL", .dashCount = 4, .padCount = 14, .rowCount = 3, .fillCount = 8,
           .itemOffset = 1, .itemCount = 3, .startX = 55, .startY = 19,
           .labels = modemLabels, .labelCount = std::size(modemLabels)}),
    Sized({.title = "COM PORT", .dashCount = 3, .padCount = 8, .rowCount = 2, .fillCount = 2,
           .itemOffset = 1, .itemCount = 2, .startX = 59, .startY = 14,
           .labels = comPortLabels, .labelCount = std::size(comPortLabels)}),
    Sized({.title = "BHR PATCHES", .dashCount = 1, .padCount = 7, .rowCount = 4, .fillCount = 1,
           .itemOffset = 2, .itemCount = 4, .startX = 57, .startY = 8,
           .labels = patchLabels, .labelCount = std::size(patchLabels)}),
    Sized({.title = "CONNECT TYPE", .dashCount = 2, .padCount = 10, .rowCount = 3, .fillCount = 4,
           .itemOffset = 1, .itemCount = 3, .startX = 51, .startY = 3,
           .labels = connectLabels, .labelCount = std::size(connectLabels)}),
    Sized({.title = "# OF PLAYERS", .dashCount = 1, .padCount = 8, .rowCount = 4, .fillCount = 2,
           .itemOffset = 2, .itemCount = 4, .startX = 32, .startY = 2,
           .labels = playerLabels, .labelCount = std::size(playerLabels)}),
    Sized({.title = "GAME TYPE", .dashCount = 4, .padCount = 11, .rowCount = 3, .fillCount = 5,
           .itemOffset = 1, .itemCount = 3, .startX = 10, .startY = 3,
           .labels = gameTypeLabels, .labelCount = std::size(gameTypeLabels)}),
    Sized({.title = "MISC OPTIONS", .dashCount = 4, .padCount = 14, .rowCount = 5, .fillCount = 8,
           .itemOffset = 1, .itemCount = 5, .startX = 3, .startY = 8,
           .labels = miscLabels, .labelCount = std::size(miscLabels)}),
    Sized({.title = "EXTRA BHR STUFF", .dashCount = 3, .padCount = 15, .rowCount = 5, .fillCount = 9,
           .itemOffset = 1, .itemCount = 5, .startX = 3, .startY = 17,
           .labels = extrasLabels, .labelCount = std::size(extrasLabels)}),
};
// clang-format on

namespace {

// Every window's frame closes: its top line (corner, dashes, starred title, dashes, corner)
// and its bottom line are as wide as its body rows.
constexpr bool FramesClose() {
  // Starts at Map because entry 0 is empty: its width is 0, so it would fail the comparison.
  for (int w = Map; w <= kWindowCount; ++w) {
    const WindowGeometry& g = windowTable[w];
    // The title's length counts here, so a longer title needs fewer dashes or a wider pad. For MAP
    // this is 4 + 3 + 2 * 8 = 23, for COM PORT 4 + 8 + 2 * 2 = 16.
    const int top = 4 + static_cast<int>(std::string_view(g.title).size()) +
                    2 * std::clamp(g.dashCount - 1, 0, 9);
    // MAP gives 14 + 9 = 23 and COM PORT 14 + 2 = 16, the same as their body widths 8 + 15 and 8 +
    // 8.
    const int bottom = 14 + std::clamp(g.fillCount, 0, 14);
    if (top != g.width || bottom != g.width) return false;
  }
  return true;
}
// Stands after the table because the check reads its finished entries.
static_assert(FramesClose());

}  // namespace
