#pragma once
// The options the game is started with, by name, and how each is spelled: on the DOS game's
// line, and for the source ports where a port's row in the engine table says nothing else.

#include <cstdint>
#include <string_view>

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
  FindHost,  // finds a host on the local network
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
           o <= static_cast<int>(GameOption::FindHost); ++o) {
        if (NameOf(static_cast<GameOption>(o)).option != static_cast<GameOption>(o)) return false;
      }
      return true;
    }(),
    "every game option has its names");
