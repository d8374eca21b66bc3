#include "core/window_table.h"

#include <iterator>

namespace {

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
static_assert(std::size(comPortLabels) == kComPortItems);
const char* const patchLabels[] = {"Sprites", "Sounds", "Levels", "Extras"};
const char* const connectLabels[] = {"Modem", "IPX Network", "Serial Cable"};
const char* const playerLabels[] = {"1 Player", "2 Players", "3 Players", "4 Players"};
const char* const gameTypeLabels[] = {"DeathMatch", "Cooperative", "Old DeathMatch"};
const char* const miscLabels[] = {"No Monsters", "Timer:    [1-99]", "Skill:    [1-5]", "Respawn",
                                  "Turbo:    [1-250]"};
const char* const extrasLabels[] = {"Read BHR.TXT", "Build BHR.BAT", "Build Graphics",
                                    "Build Floor Tiles", "Build Executable"};

}  // namespace

// title, dash, pad, rows, fill, width, item offset, items, start place, bounds, labels
const WindowGeometry windowTable[kWindowCount + 1] = {
    {"", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, 0},
    {"MAP", 9, 15, 11, 9, 23, 1, 11, 29, 10, 56, 11, mapLabels, 11},
    {"MODEM/SERIAL", 4, 14, 3, 8, 22, 1, 3, 55, 19, 57, 19, modemLabels, 3},
    {"COM PORT", 3, 8, 2, 2, 16, 1, 2, 59, 14, 63, 20, comPortLabels, 4},
    {"BHR PATCHES", 1, 7, 4, 1, 15, 2, 4, 57, 8, 64, 18, patchLabels, 4},
    {"CONNECT TYPE", 2, 10, 3, 4, 18, 1, 3, 51, 3, 61, 19, connectLabels, 3},
    {"# OF PLAYERS", 1, 8, 4, 2, 16, 2, 4, 32, 2, 63, 18, playerLabels, 4},
    {"GAME TYPE", 4, 11, 3, 5, 19, 1, 3, 10, 3, 60, 19, gameTypeLabels, 3},
    {"MISC OPTIONS", 4, 14, 5, 8, 22, 1, 5, 3, 8, 57, 17, miscLabels, 5},
    {"EXTRA BHR STUFF", 3, 15, 5, 9, 23, 1, 5, 3, 17, 56, 17, extrasLabels, 5},
};
