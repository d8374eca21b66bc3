#pragma once
// The engines the launcher knows, as data: the options the game is started with, by name, and
// how the DOS game and the source ports spell each; and the source ports: the name of the
// program and its Debian package, how it takes the game's numbers, how it spells an option
// where it differs from the others, and what it can do besides. One line builder reads these
// rows; a program that is none of the ports gets the DOS line unchanged.

#include <climits>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// The options the game is started with, by name, with their spellings on the DOS game's line
// and for the source ports where a port's row below says nothing else.
enum class GameOption : uint8_t {
  None,
  // The DOS game's and the ports' alike, from the choices.
  DevParm,  // the DOS game needs it for -warp; no port is given it
  Warp,
  NoMonsters,
  Respawn,
  AltDeath,
  DeathMatch,
  Timer,
  Turbo,
  Skill,
  File,
  // The ports' alone.
  Iwad,   // the IWAD, where a port would not find the game's by itself
  Deh,    // the add-on's DeHackEd patch, loaded at every start in place of a patched executable
  Host,   // waits for the players (never -server, which also registers the game on the internet)
  Nodes,  // how many players the host waits for
  Connect,
  FindHost,    // finds a host on the local network
  Port,        // the UDP port a host waits on and a player looks for one at
  ServerName,  // what a host's game is, for the finders' lists
  CompLevel,   // the compatibility level, for the ports that play in a mode of their own
};

// Where the DOS line puts its blank beside the option: the start map's options come first,
// straight after the program's words, and every later option has its blank in front.
enum class DosGap : uint8_t { Before, After, None };

struct GameOptionName {
  GameOption option;
  std::string_view dos;  // "": never on the DOS line
  DosGap dosGap;
  std::string_view port;  // "": no port is given it
};

// clang-format off
inline constexpr GameOptionName kGameOptionNames[] = {
    {GameOption::DevParm,    "-devparm",    DosGap::After,  ""},
    {GameOption::Warp,       "-warp",       DosGap::None,   "-warp"},
    {GameOption::NoMonsters, "-nomonsters", DosGap::Before, "-nomonsters"},
    {GameOption::Respawn,    "-respawn",    DosGap::Before, "-respawn"},
    {GameOption::AltDeath,   "-altdeath",   DosGap::Before, "-altdeath"},
    {GameOption::DeathMatch, "-deathmatch", DosGap::Before, "-deathmatch"},
    {GameOption::Timer,      "-timer",      DosGap::Before, "-timer"},
    {GameOption::Turbo,      "-turbo",      DosGap::Before, "-turbo"},
    {GameOption::Skill,      "-skill",      DosGap::Before, "-skill"},
    {GameOption::File,       "-file",       DosGap::Before, "-file"},
    {GameOption::Iwad,       "",            DosGap::Before, "-iwad"},
    {GameOption::Deh,        "",            DosGap::Before, "-deh"},
    {GameOption::Host,       "",            DosGap::Before, "-privateserver"},
    {GameOption::Nodes,      "",            DosGap::Before, "-nodes"},
    {GameOption::Connect,    "",            DosGap::Before, "-connect"},
    {GameOption::FindHost,   "",            DosGap::Before, "-autojoin"},
    {GameOption::Port,       "",            DosGap::Before, "-port"},
    {GameOption::ServerName, "",            DosGap::Before, "-servername"},
    {GameOption::CompLevel,  "",            DosGap::Before, ""},
};
// clang-format on

constexpr const GameOptionName& NameOf(GameOption option) {
  for (const GameOptionName& name : kGameOptionNames) {
    if (name.option == option) return name;
  }
  return kGameOptionNames[0];  // every option has its row (a static_assert below holds it)
}

static_assert(
    [] {
      for (int o = static_cast<int>(GameOption::DevParm);
           o <= static_cast<int>(GameOption::CompLevel); ++o) {
        if (NameOf(static_cast<GameOption>(o)).option != static_cast<GameOption>(o)) return false;
      }
      return true;
    }(),
    "every game option has its names");

// The range a port takes a number in; a value outside is brought to the nearer end.
struct OptionRange {
  GameOption option;
  int low;
  int high;
};

// An option as this port spells it, where that is not the ports' common spelling
// (kGameOptionNames); "" where this port is never given it.
struct OptionSpelling {
  GameOption option;
  std::string_view spelling;
};

struct Engine {
  std::string_view name;     // the program's file name, without ".exe", ignoring case
  std::string_view package;  // the Debian package that installs it
  std::span<const OptionRange> ranges = {};
  std::span<const OptionSpelling> spellings = {};
  bool networkPlay = false;  // hosts with -privateserver -nodes N, joins with -connect ADDRESS
  bool autojoin = false;     // finds a host on the local network with -autojoin
  bool lanSearch = false;    // lists the games on the local network with -localsearch
};

namespace engines_detail {

// From each port's manual page and from running it: chocolate-doom and crispy-doom take any
// number but round the turbo into 10..400; dsda-doom refuses, and stops on, a timer below 1,
// a turbo outside 10..255 and a skill outside 1..5; woof stops on a skill outside 1..5 and on a
// negative number, and rounds the turbo into 10..400 as the others do.
inline constexpr OptionRange kVanillaRanges[] = {{GameOption::Turbo, 10, 400}};
inline constexpr OptionRange kDsdaRanges[] = {
    {GameOption::Timer, 1, INT_MAX}, {GameOption::Turbo, 10, 255}, {GameOption::Skill, 1, 5}};
inline constexpr OptionRange kWoofRanges[] = {
    {GameOption::Timer, 0, INT_MAX}, {GameOption::Turbo, 10, 400}, {GameOption::Skill, 1, 5}};

// dsda-doom and woof play a vanilla add-on in a modern mode of their own unless told the game's
// compatibility level (numbers both take; dsda-doom takes no names).
inline constexpr OptionSpelling kCompLevelSpelling[] = {{GameOption::CompLevel, "-complevel"}};

}  // namespace engines_detail

// In the order in which a port is looked for when no "doom" is found.
// clang-format off
inline constexpr Engine engines[] = {
    {.name = "chocolate-doom", .package = "chocolate-doom", .ranges = engines_detail::kVanillaRanges,
     .networkPlay = true, .autojoin = true, .lanSearch = true},
    {.name = "crispy-doom", .package = "crispy-doom", .ranges = engines_detail::kVanillaRanges,
     .networkPlay = true, .autojoin = true, .lanSearch = true},
    {.name = "woof", .package = "woof-doom", .ranges = engines_detail::kWoofRanges,
     .spellings = engines_detail::kCompLevelSpelling, .networkPlay = true, .autojoin = true},
    {.name = "dsda-doom", .package = "dsda-doom", .ranges = engines_detail::kDsdaRanges,
     .spellings = engines_detail::kCompLevelSpelling},
};
// clang-format on

// How `engine` spells `option`: its own spelling where its row has one, else the ports'
// common one; "" when it is not given the option.
constexpr std::string_view PortSpelling(const Engine& engine, GameOption option) {
  for (const OptionSpelling& own : engine.spellings) {
    if (own.option == option) return own.spelling;
  }
  return NameOf(option).port;
}

// The range `engine` takes `option`'s number in, or nullptr when it takes any.
constexpr const OptionRange* RangeOf(const Engine& engine, GameOption option) {
  for (const OptionRange& range : engine.ranges) {
    if (range.option == option) return &range;
  }
  return nullptr;
}

// The ports' names in the table's order as prose, "a, b, c and d" with `last` "and" or "or";
// only those with network play when `networkPlayOnly`. Help texts and notices name the ports
// through it, so that a row added to the table is named everywhere.
inline std::string EngineNames(std::string_view last, bool networkPlayOnly = false) {
  std::string names;
  size_t count = 0;
  for (const Engine& engine : engines) count += !networkPlayOnly || engine.networkPlay;
  size_t n = 0;
  for (const Engine& engine : engines) {
    if (networkPlayOnly && !engine.networkPlay) continue;
    if (n > 0) names += n + 1 == count ? " " + std::string(last) + " " : ", ";
    names += engine.name;
    ++n;
  }
  return names;
}

// Every port loads the add-on's patch at start, in place of a patched executable.
inline constexpr std::string_view kEnginePatch = "bhr19.deh";

// Network play on a port: a host waits for the players and starts when -nodes N are in; a
// player joins with -connect ADDRESS, or finds a host on the local network. The host's game
// options rule the game.
inline constexpr int kNetworkPort = 2342;  // every port's default UDP port

// This player's part in a network game on a port.
enum class NetworkRole : uint8_t { None, Host, Join, FindHost };

// The program the DOS game is started as, and the merge tool that does the DOS deusf's work.
inline constexpr std::string_view kGameProgram = "doom";
inline constexpr std::string_view kPortMergeTool = "deutex";

// The engine choice that leaves the engine to the launcher's lookup: "doom" as found, else the
// first port found.
inline constexpr std::string_view kAutomaticEngine = "Automatic";
