#pragma once
// The IWADs a source port may play the add-on on, known by what their lump directory holds,
// never by their file names: BHR's levels are in episode 2, so DOOM, The Ultimate DOOM and
// Freedoom: Phase 1 play it; the others are only named, to say what was found instead.

#include <cstdint>
#include <string_view>

#include "core/file_names.h"

enum class IwadKind : uint8_t {
  None,  // no IWAD, or not one that can be known
  Doom,
  UltimateDoom,
  FreedoomPhase1,
  SharewareDoom,  // episode 1 only; chocolate-doom and crispy-doom refuse any -file with it
  Doom2,          // DOOM II or the like (Final DOOM): MAP01 and on
  FreedoomPhase2,
};

struct IwadKindRow {
  IwadKind kind;
  std::string_view name;  // as the user reads it: "The Ultimate DOOM"
  bool playsAddOn;
  // The compatibility level that plays the add-on as this game on the ports that ask for one
  // (dsda-doom and woof number them alike: 2 DOOM 1.9, 3 The Ultimate DOOM), and the game it
  // plays as; 0 where none is given.
  int compLevel = 0;
  std::string_view playsAs = {};
};

// The kinds in the order in which they are named when none plays the add-on: the closer to
// what the add-on needs, the earlier.
inline constexpr IwadKindRow iwadKinds[] = {
    {IwadKind::Doom, "DOOM", true, 2, "DOOM"},
    {IwadKind::UltimateDoom, "The Ultimate DOOM", true, 3, "The Ultimate DOOM"},
    {IwadKind::FreedoomPhase1, "Freedoom: Phase 1", true, 3, "The Ultimate DOOM"},
    {IwadKind::SharewareDoom, "shareware DOOM", false},
    {IwadKind::Doom2, "DOOM II", false},
    {IwadKind::FreedoomPhase2, "Freedoom: Phase 2", false},
};

// The IWAD files looked for in each place, names ignoring case: the ones of the games that play
// the add-on first, then the others, named when nothing better is there.
inline constexpr std::string_view kIwadFileNames[] = {
    kGameIwad,   "doomu.wad",     "freedoom1.wad", "doom1.wad",
    "doom2.wad", "freedoom2.wad", "tnt.wad",       "plutonia.wad",
};

// "" for None.
std::string_view IwadKindName(IwadKind kind);
// The kind's row; nullptr for None.
const IwadKindRow* IwadKindRowOf(IwadKind kind);
bool IwadPlaysAddOn(IwadKind kind);
// Whether `a` is nearer to what the add-on needs than `b` (None is nearest to nothing).
bool IwadKindBefore(IwadKind a, IwadKind b);

// The WAD format: a 12-byte header ("IWAD", the lump count, the directory's offset) and a
// directory of 16-byte entries (the lump's offset, its size, its name in 8 bytes), all
// numbers 32-bit little-endian.
inline constexpr uint64_t kWadHeaderSize = 12;
inline constexpr uint64_t kWadEntrySize = 16;
// More lumps than any IWAD has by far; a count above it is no IWAD's.
inline constexpr uint64_t kWadLumpLimit = 65536;

// Where the lump directory lies in the file.
struct WadDirectoryPlace {
  uint64_t offset = 0;
  uint64_t size = 0;  // 0: no directory to read
};
// From the file's first bytes (at least the header) and the file's size: the place of the
// directory of an IWAD, or size 0 when the header is not an IWAD's or its directory does not
// lie inside the file.
WadDirectoryPlace IwadDirectoryPlace(std::string_view header, uint64_t fileSize);
// The game an IWAD's directory makes it, tried in this order: a MAP01 makes DOOM II
// (Freedoom: Phase 2 with a FREEDOOM lump as well); a FREEDOOM lump with E1M1, Freedoom:
// Phase 1; E4M1, The Ultimate DOOM; E2M1 and E3M1, DOOM; E1 maps only, the shareware DOOM.
// None when none of that holds, when the directory is not a whole number of entries, or when
// a lump lies beyond the file's end (a truncated file).
IwadKind IwadKindOf(std::string_view directory, uint64_t fileSize);
