#pragma once
// The source ports the launcher knows, as data: the name of the program, how it takes the
// game's numbers, and what it can do besides. One line builder reads these rows; a program
// that is none of them gets the DOS line unchanged.

#include <climits>
#include <cstdint>
#include <span>
#include <string_view>

// The range a port takes a number in; a value outside is brought to the nearer end.
struct OptionRange {
  std::string_view option;  // as on the line: "-turbo"
  int low;
  int high;
};

struct Engine {
  std::string_view name;  // the program's file name, without ".exe", ignoring case
  std::span<const OptionRange> ranges;
  bool networkPlay;  // hosts with -privateserver -nodes N, joins with -connect ADDRESS
  bool autojoin;     // finds a host on the local network with -autojoin
  bool lanSearch;    // lists the games on the local network with -localsearch
};

namespace engines_detail {

// From each port's manual page and from running it: chocolate-doom and crispy-doom take any
// number but round the turbo into 10..400; dsda-doom refuses, and stops on, a timer below 1,
// a turbo outside 10..255 and a skill outside 1..5; woof stops on a skill outside 1..5 and on a
// negative number, and rounds the turbo into 10..400 as the others do.
inline constexpr OptionRange kVanillaRanges[] = {{"-turbo", 10, 400}};
inline constexpr OptionRange kDsdaRanges[] = {
    {"-timer", 1, INT_MAX}, {"-turbo", 10, 255}, {"-skill", 1, 5}};
inline constexpr OptionRange kWoofRanges[] = {
    {"-timer", 0, INT_MAX}, {"-turbo", 10, 400}, {"-skill", 1, 5}};

}  // namespace engines_detail

// In the order in which a port is looked for when no "doom" is found.
inline constexpr Engine engines[] = {
    {"chocolate-doom", engines_detail::kVanillaRanges, true, true, true},
    {"crispy-doom", engines_detail::kVanillaRanges, true, true, true},
    {"woof", engines_detail::kWoofRanges, true, true, false},
    {"dsda-doom", engines_detail::kDsdaRanges, false, false, false},
};

// Options of the DOS game that no port is given: -devparm, which none needs for -warp and on
// which dsda-doom crashes.
inline constexpr std::string_view kDosOnlyOptions[] = {"-devparm"};

// The IWAD named on the line, where the ports would not find it by themselves.
inline constexpr std::string_view kIwadOption = "-iwad";

// Every port loads the add-on's patch at start, in place of a patched executable.
inline constexpr std::string_view kPatchOption = "-deh";
inline constexpr std::string_view kEnginePatch = "bhr19.deh";

// Network play on a port: a host waits for the players with -privateserver (never -server,
// which also registers the game with a public master server on the internet) and starts when
// -nodes N are in; a player joins with -connect ADDRESS, or finds a host on the local network
// with -autojoin. The host's game options rule the game.
inline constexpr std::string_view kHostOption = "-privateserver";
inline constexpr std::string_view kNodesOption = "-nodes";
inline constexpr std::string_view kJoinOption = "-connect";
inline constexpr std::string_view kFindHostOption = "-autojoin";
inline constexpr int kNetworkPort = 2342;  // every port's default UDP port

// This player's part in a network game on a port.
enum class NetworkRole : uint8_t { None, Host, Join, FindHost };

// The program the DOS game is started as, and the merge tool that does the DOS deusf's work.
inline constexpr std::string_view kGameProgram = "doom";
inline constexpr std::string_view kPortMergeTool = "deutex";
