#pragma once
// Every item of the nine menu windows as one row: its label and hint, the choice it sets and
// how, what its mark shows, what it puts on the game line, and for the installation steps the
// program, its arguments and the product. Drawing, the hint line, Enter, the game line and the
// installation steps all read these rows; adding an option is a row here, a field in the
// launcher state and, when it is saved, a row of the settings table.

#include <array>
#include <span>
#include <string_view>
#include <type_traits>

#include "core/engines.h"
#include "core/file_names.h"
#include "core/launcher_state.h"
#include "core/window_id.h"

// What Enter does with the item.
enum class ItemKind : uint8_t {
  StartMap,    // one of the start maps on, the others off; Enter on the one that is on: none
  OneOfGroup,  // every flag of the window off, then this one on
  Toggle,      // the flag inverted: 0 becomes 1, any other value 0
  TypedValue,  // on/off with a value typed after Enter (see Typed)
  Action,      // starts a larger action (see Action)
};

// What is typed after Enter, at the item's value column.
enum class Typed : uint8_t {
  None,
  EpisodeAndMap,  // two keys without echo: the episode and the map digit
  DialText,       // a typed line, every time the item is chosen
  Number,         // a typed whole number, held within 0..high; the flag on when above 0
  Digit,          // one key without echo, low..high; the flag on when the value is above 0
};

// What the item's mark shows beside the diamond.
enum class MarkShows : uint8_t {
  None,
  Diamond,
  TypedLevel,  // the typed episode and map digits in the window's first row
  FixedLevel,  // the level's own episode and map digits there; the "Levels" patch comes on
  Value,       // the item's number at its value column
  DialText,    // the dial text at its value column
};

enum class Action : uint8_t { None, ReadDocument, BuildBatchFile, RunTool, AskGameVersion };

// A program the launcher starts for an installation step, and the file it makes; and the
// program of today's systems that takes the same arguments where the DOS one is missing.
struct InstallStep {
  std::string_view program;
  std::string_view arguments;
  std::string_view product;
  std::string_view portProgram = {};
  std::string_view input = {};  // the file it merges, which no game is to load unmerged
};

// Words joined by blanks at compile time, so that a row spells a command from the names it uses.
template <const std::string_view&... words>
struct JoinedWords {
  static constexpr auto kText = [] {
    std::array<char, (words.size() + ...) + sizeof...(words) - 1> text{};
    size_t at = 0;
    for (std::string_view word : {words...}) {
      if (at > 0) text[at++] = ' ';
      for (char c : word) text[at++] = c;
    }
    return text;
  }();
  static constexpr std::string_view kValue{kText.data(), kText.size()};
};
template <const std::string_view&... words>
inline constexpr std::string_view kJoinedWords = JoinedWords<words...>::kValue;

// What the merge tool is told to do before it is given the input and the product.
inline constexpr std::string_view kSpriteMerge = "-sprite -add";
inline constexpr std::string_view kFloorMerge = "-flat -add";

// Where a piece of the game line goes: the options before the list of files, the files in it,
// in the order of their rank.
constexpr int kFileListRank = 10;

struct MenuItem {
  WindowId window;
  const char* label;
  const char* hint = nullptr;  // none: the window's own hint
  ItemKind kind = ItemKind::Toggle;
  Flag* flag = nullptr;
  MarkShows mark = MarkShows::Diamond;
  Typed typed = Typed::None;
  int high = 0;             // Number, Digit: the highest value; Digit: low is 1
  Number* value = nullptr;  // Number, Digit: the value typed and shown
  // TypedValue: Enter turns the flag off only when it is 1; any other value but 0 takes the
  // value again, unread.
  bool turnsOffOnlyAtOne = false;
  int valueColumn = 0;                   // TypedValue, Value, DialText: where it is typed and shown
  const char* levelDigit = nullptr;      // FixedLevel: the map digit (its episode is kLevelEpisode)
  GameOption option = GameOption::None;  // on the game line while the flag is on, with .value
  std::span<const std::string_view> files = {};  // loaded while the flag is on
  int lineRank = 0;                              // the option's or the files' place on the line
  Action action = Action::None;
  InstallStep step{};  // RunTool
};

// The episode of every fixed level, and the digits typed for a start map of one's own.
inline constexpr const char* kLevelEpisode = "2";
inline constexpr char kEpisodeDigits[] = {'1', '3'};
inline constexpr char kMapDigits[] = {'1', '9'};
// Where the MAP window's first row shows the episode and the map digit.
constexpr int kEpisodeColumn = 12;
constexpr int kMapColumn = 18;

// In the windows' order, each window's items in their order.
// clang-format off
inline constexpr MenuItem menuItems[] = {
    {.window = Map, .label = "Episode:  Map: ", .hint = "Choose which episode and level to start on.",
     .kind = ItemKind::StartMap, .flag = &launcher.mapPick[1], .mark = MarkShows::TypedLevel,
     .typed = Typed::EpisodeAndMap},
    {.window = Map, .label = "BRASSHOLLOWRUN", .hint = "The REAL BRASSHOLLOWRUN level! Play it first!",
     .kind = ItemKind::StartMap, .flag = &launcher.mapPick[2], .mark = MarkShows::FixedLevel,
     .levelDigit = "8"},
    {.window = Map, .label = "Claustrophobia",
     .hint = "This one's great for four player dmatch.. that big maze and all..",
     .kind = ItemKind::StartMap, .flag = &launcher.mapPick[3], .mark = MarkShows::FixedLevel,
     .levelDigit = "2"},
    {.window = Map, .label = "TEMPLE", .hint = "Even more fun than Thimbleshade!",
     .kind = ItemKind::StartMap, .flag = &launcher.mapPick[4], .mark = MarkShows::FixedLevel,
     .levelDigit = "3"},
    {.window = Map, .label = "The Secret Garden", .hint = "I don't _think_ you can get trapped.. I hope..",
     .kind = ItemKind::StartMap, .flag = &launcher.mapPick[5], .mark = MarkShows::FixedLevel,
     .levelDigit = "4"},
    {.window = Map, .label = "Criminal Sanctuary",
     .hint = "Play this one.. it's fun both in Co-op OR DeathMatch!",
     .kind = ItemKind::StartMap, .flag = &launcher.mapPick[6], .mark = MarkShows::FixedLevel,
     .levelDigit = "5"},
    {.window = Map, .label = "Reflections", .hint = "Try it in cooperative.. but fight each OTHER!",
     .kind = ItemKind::StartMap, .flag = &launcher.mapPick[7], .mark = MarkShows::FixedLevel,
     .levelDigit = "6"},
    {.window = Map, .label = "I'm FALLLLLING..", .hint = "This one should be, well, unique.",
     .kind = ItemKind::StartMap, .flag = &launcher.mapPick[8], .mark = MarkShows::FixedLevel,
     .levelDigit = "7"},
    {.window = Map, .label = "Symmetric Death", .hint = "GREAT for DeathMatch!",
     .kind = ItemKind::StartMap, .flag = &launcher.mapPick[9], .mark = MarkShows::FixedLevel,
     .levelDigit = "9"},
    {.window = Map, .label = "Bonus Level",
     .hint = "A BHR showcase. Try it AFTER you beat the REAL BHR level.",
     .kind = ItemKind::StartMap, .flag = &launcher.mapPick[10], .mark = MarkShows::FixedLevel,
     .levelDigit = "1"},
    // Opens the PWAD menu at the next marks step; it has no mark of its own.
    {.window = Map, .label = "PWAD", .hint = "Allows you to add external PWADs.",
     .kind = ItemKind::Toggle, .flag = &launcher.pwadRequest, .mark = MarkShows::None},

    {.window = Modem, .label = "Already Connected", .hint = "Choose this if you're already connected.",
     .kind = ItemKind::OneOfGroup, .flag = &launcher.modemConnected},
    {.window = Modem, .label = "Wait for call", .hint = "This is for if your victim is dialing you.",
     .kind = ItemKind::OneOfGroup, .flag = &launcher.modemWait},
    {.window = Modem, .label = "Call",
     .hint = "If the # you specify doesn't fit the box, don't worry about it.",
     .kind = ItemKind::OneOfGroup, .flag = &launcher.modemCall, .mark = MarkShows::DialText,
     .typed = Typed::DialText, .valueColumn = 9},

    {.window = ComPort, .label = "COM1", .kind = ItemKind::OneOfGroup, .flag = &launcher.comPort[1]},
    {.window = ComPort, .label = "COM2", .kind = ItemKind::OneOfGroup, .flag = &launcher.comPort[2]},
    {.window = ComPort, .label = "COM3", .kind = ItemKind::OneOfGroup, .flag = &launcher.comPort[3]},
    {.window = ComPort, .label = "COM4", .kind = ItemKind::OneOfGroup, .flag = &launcher.comPort[4]},

    {.window = Patches, .label = "Sprites", .hint = "Toggle this ON to fight KLX bots in DOOM.",
     .flag = &launcher.patchSprites, .files = kSpritePatchFiles, .lineRank = kFileListRank + 1},
    {.window = Patches, .label = "Sounds",
     .hint = "Toggle this ON to hear KLX sounds and music when you play DOOM.",
     .flag = &launcher.patchSounds, .files = kSoundPatchFiles, .lineRank = kFileListRank + 4},
    {.window = Patches, .label = "Levels", .hint = "Toggle this ON to play the special BHR levels.",
     .flag = &launcher.patchLevels, .files = kLevelPatchFiles, .lineRank = kFileListRank + 2},
    {.window = Patches, .label = "Extras",
     .hint = "Toggle this ON to add lots of extraneous KLX stuff to DOOM.",
     .flag = &launcher.patchExtras, .files = kExtrasPatchFiles, .lineRank = kFileListRank + 3},

    {.window = ConnectType, .label = "Modem", .hint = "Select this to choose the modem for multiplayer.",
     .kind = ItemKind::OneOfGroup, .flag = &launcher.connectModem},
    {.window = ConnectType, .label = "IPX Network",
     .hint = "Select this to choose the network for multiplayer.",
     .kind = ItemKind::OneOfGroup, .flag = &launcher.connectIpx},
    {.window = ConnectType, .label = "Serial Cable",
     .hint = "Select this to choose the serial cable for multiplayer.",
     .kind = ItemKind::OneOfGroup, .flag = &launcher.connectSerial},

    {.window = Players, .label = "1 Player", .kind = ItemKind::OneOfGroup, .flag = &launcher.players[1]},
    {.window = Players, .label = "2 Players", .kind = ItemKind::OneOfGroup, .flag = &launcher.players[2]},
    {.window = Players, .label = "3 Players", .kind = ItemKind::OneOfGroup, .flag = &launcher.players[3]},
    {.window = Players, .label = "4 Players", .kind = ItemKind::OneOfGroup, .flag = &launcher.players[4]},

    // The game type's pieces go on the line only with several players.
    {.window = GameType, .label = "DeathMatch",
     .hint = "Select this to play with DOOM V1.666 DeathMatch rules.",
     .kind = ItemKind::OneOfGroup, .flag = &launcher.gameDeathMatch, .option = GameOption::AltDeath,
     .lineRank = 3},
    {.window = GameType, .label = "Cooperative", .hint = "Select this to play with in Cooperative mode.",
     .kind = ItemKind::OneOfGroup, .flag = &launcher.gameCooperative},
    {.window = GameType, .label = "Old DeathMatch",
     .hint = "Select this to play with DOOM V1.2 DeathMatch rules.",
     .kind = ItemKind::OneOfGroup, .flag = &launcher.gameOldDeathMatch, .option = GameOption::DeathMatch,
     .lineRank = 3},

    {.window = MiscOptions, .label = "No Monsters",
     .hint = "Toggle this to play without any monsters (or bots!).",
     .flag = &launcher.noMonsters, .option = GameOption::NoMonsters, .lineRank = 1},
    {.window = MiscOptions, .label = "Timer:    [1-99]", .hint = "Toggle this to play with a timer.",
     .kind = ItemKind::TypedValue, .flag = &launcher.timerOn, .mark = MarkShows::Value,
     .typed = Typed::Number, .high = 99, .value = &launcher.timerValue, .valueColumn = 11,
     .option = GameOption::Timer, .lineRank = 4},
    {.window = MiscOptions, .label = "Skill:    [1-5]", .hint = "Choose which skill level to play on.",
     .kind = ItemKind::TypedValue, .flag = &launcher.skillOn, .mark = MarkShows::Value,
     .typed = Typed::Digit, .high = 5, .value = &launcher.skillValue, .valueColumn = 11,
     .option = GameOption::Skill, .lineRank = 6},
    {.window = MiscOptions, .label = "Respawn",
     .hint = "Toggle this to play with monsters that reappear after you kill them",
     .flag = &launcher.respawn, .option = GameOption::Respawn, .lineRank = 2},
    // The label says 1-250, but the entry allows up to 255.
    {.window = MiscOptions, .label = "Turbo:    [1-250]",
     .hint = "Bump this up to give yourself a significant speed boost.",
     .kind = ItemKind::TypedValue, .flag = &launcher.turboOn, .mark = MarkShows::Value,
     .typed = Typed::Number, .high = 255, .value = &launcher.turboValue, .turnsOffOnlyAtOne = true,
     .valueColumn = 11, .option = GameOption::Turbo, .lineRank = 5},

    {.window = Extras, .label = "Read BHR.TXT", .hint = "Choose this to read BHR's in depth documentation.",
     .kind = ItemKind::Action, .action = Action::ReadDocument},
    {.window = Extras, .label = "Build BHR.BAT",
     .hint = "Builds a batch file to play BHR based on your choices above.",
     .kind = ItemKind::Action, .action = Action::BuildBatchFile},
    {.window = Extras, .label = "Build Graphics", .hint = "IMPORTANT: YOU MUST DO THIS ONCE TO HAVE BHR SPRITES!",
     .kind = ItemKind::Action, .action = Action::RunTool,
     .step = {"deuSF", kJoinedWords<kSpriteMerge, kSpriteInput, kSpriteProduct>, kSpriteProduct,
              kPortMergeTool, kSpriteInput}},
    {.window = Extras, .label = "Build Floor Tiles", .hint = "IMPORTANT: YOU MUST DO THIS ONCE TO HAVE BHR FLOORS!",
     .kind = ItemKind::Action, .action = Action::RunTool,
     .step = {"deusf", kJoinedWords<kFloorMerge, kFloorInput, kFloorPatchFile>, kFloorProduct,
              kPortMergeTool, kFloorInput}},
    {.window = Extras, .label = "Build Executable",
     .hint = "Backs up DOOM.EXE as OLD.EXE and patches the new DOOM.EXE",
     .kind = ItemKind::Action, .action = Action::AskGameVersion},
};
// clang-format on

// The game versions the "Build Executable" box offers, each with the patch step for it.
struct GameVersion {
  const char* label;
  InstallStep step;
};
inline constexpr GameVersion gameVersions[] = {
    {"        1.666", {"DEHACKED", "-load bhr1666.deh", kExecutableBackup}},
    {"        1.9", {"DEHACKED", "-load bhr19.deh", kExecutableBackup}},
};

// The rows of window w (none for a number that names no window).
constexpr std::span<const MenuItem> ItemsOf(int w) {
  size_t first = 0;
  while (first < std::size(menuItems) && menuItems[first].window != w) ++first;
  size_t last = first;
  while (last < std::size(menuItems) && menuItems[last].window == w) ++last;
  return std::span<const MenuItem>(menuItems).subspan(first, last - first);
}
// Item `item` (1-based) of window w, or nullptr.
constexpr const MenuItem* FindItem(int w, int item) {
  std::span<const MenuItem> items = ItemsOf(w);
  if (item < 1 || item > static_cast<int>(items.size())) return nullptr;
  return &items[item - 1];
}
// Whether window w's items are one group, of which Enter chooses one.
constexpr bool IsSelectOneWindow(int w) {
  std::span<const MenuItem> items = ItemsOf(w);
  return !items.empty() && items[0].kind == ItemKind::OneOfGroup;
}
constexpr int ItemCount(int w) {
  return static_cast<int>(ItemsOf(w).size());
}

// Where an item stands: its window and its number there, from 1.
struct ItemPosition {
  int window = 0;
  int item = 0;
};
// The item whose row sets `flag`, so that code names an item by its choice and a new row cannot
// shift it; {0, 0} when no row sets it.
constexpr ItemPosition PositionOf(const Flag* flag) {
  for (int w = Map; w <= kWindowCount; ++w) {
    int item = 0;
    for (const MenuItem& row : ItemsOf(w)) {
      ++item;
      if (row.flag == flag) return {w, item};
    }
  }
  return {};
}

// The start maps (typed and fixed), the player counts and the COM ports.
inline constexpr int kStartMapCount = [] {
  int n = 0;
  for (const MenuItem& item : menuItems) n += item.kind == ItemKind::StartMap;
  return n;
}();
inline constexpr int kPlayerCounts = ItemCount(Players);
inline constexpr int kComPortItems = ItemCount(ComPort);

// The arrays of the launcher state hold every start map, player count and COM port.
static_assert(std::extent_v<decltype(LauncherState::mapPick)> == kStartMapCount + 1);
static_assert(std::extent_v<decltype(LauncherState::players)> == kPlayerCounts + 1);
static_assert(std::extent_v<decltype(LauncherState::comPort)> == kComPortItems + 1);
