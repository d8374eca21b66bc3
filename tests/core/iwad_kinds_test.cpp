#include "core/iwad_kinds.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/wad_files.h"

namespace {

// The file's bytes with a 32-bit number written at `at`.
std::string With32(std::string bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xff);
  return bytes;
}

// What the launcher makes of a whole file: the header places the directory, the directory
// names the game.
IwadKind KindOf(const std::string& bytes) {
  const WadDirectoryPlace place = IwadDirectoryPlace(bytes.substr(0, 12), bytes.size());
  if (place.size == 0) return IwadKind::None;
  return IwadKindOf(bytes.substr(place.offset, place.size), bytes.size());
}

TEST(IwadKindsTest, AnIwadIsKnownByItsLumpsAndItsFormatsLimits) {
  const std::string doom = IwadBytes(IwadKind::Doom);
  const size_t count = IwadLumps(IwadKind::Doom).size();
  struct Case {
    const char* name;
    std::string bytes;
    IwadKind kind;
  };
  const std::vector<Case> cases = {
      // Each game by its lumps, whatever else it holds.
      {"DOOM", doom, IwadKind::Doom},
      {"The Ultimate DOOM", IwadBytes(IwadKind::UltimateDoom), IwadKind::UltimateDoom},
      {"Freedoom: Phase 1", IwadBytes(IwadKind::FreedoomPhase1), IwadKind::FreedoomPhase1},
      {"shareware DOOM", IwadBytes(IwadKind::SharewareDoom), IwadKind::SharewareDoom},
      {"DOOM II", IwadBytes(IwadKind::Doom2), IwadKind::Doom2},
      {"Freedoom: Phase 2", IwadBytes(IwadKind::FreedoomPhase2), IwadKind::FreedoomPhase2},
      // The order the lumps are tried in: MAP01 first, then FREEDOOM with E1M1, then E4M1.
      {"MAP01 beside episodes", WadBytes("IWAD", {"E1M1", "E2M1", "E3M1", "MAP01"}),
       IwadKind::Doom2},
      {"FREEDOOM with E1M1 only", WadBytes("IWAD", {"FREEDOOM", "E1M1"}), IwadKind::FreedoomPhase1},
      {"FREEDOOM without maps", WadBytes("IWAD", {"FREEDOOM", "PLAYPAL"}), IwadKind::None},
      {"E4M1 without E2M1", WadBytes("IWAD", {"E1M1", "E4M1"}), IwadKind::UltimateDoom},
      {"E2M1 without E3M1", WadBytes("IWAD", {"E1M1", "E2M1"}), IwadKind::None},
      {"no maps", WadBytes("IWAD", {"PLAYPAL", "COLORMAP"}), IwadKind::None},
      // Lump names as the ports look them up: ignoring case, up to the first NUL.
      {"names in lower case", WadBytes("IWAD", {"e1m1", "e2m1", "e3m1"}), IwadKind::Doom},
      {"a longer name is another lump", WadBytes("IWAD", {"E1M10", "E2M10", "E3M10"}),
       IwadKind::None},
      {"bytes after the NUL", WadBytes("IWAD", {"E1M1", std::string("E2M1\0xy", 7), "E3M1"}),
       IwadKind::Doom},
      // Not an IWAD at all.
      {"a PWAD", WadBytes("PWAD", IwadLumps(IwadKind::Doom)), IwadKind::None},
      {"text", "Patch File for DeHackEd v3.0\r\n", IwadKind::None},
      {"shorter than a header", "IWAD\x05", IwadKind::None},
      {"empty", "", IwadKind::None},
      // Where the header's numbers lead beyond the file, nothing further is read.
      {"no lumps", With32(doom, 4, 0), IwadKind::None},
      {"a negative count", With32(doom, 4, 0x80000001u), IwadKind::None},
      {"more lumps than any IWAD", With32(doom, 4, kWadLumpLimit + 1), IwadKind::None},
      {"a count beyond the end", With32(doom, 4, static_cast<uint32_t>(count + 1)), IwadKind::None},
      {"the directory inside the header", With32(doom, 8, 4), IwadKind::None},
      {"the directory beyond the end", With32(doom, 8, static_cast<uint32_t>(doom.size())),
       IwadKind::None},
      {"a negative directory offset", With32(doom, 8, 0xfffffff0u), IwadKind::None},
      {"cut short in its directory", doom.substr(0, doom.size() - 5), IwadKind::None},
      // A lump that lies beyond the end: the file was cut short.
      {"a lump beyond the end",
       With32(doom, doom.size() - count * kWadEntrySize + 4, static_cast<uint32_t>(doom.size())),
       IwadKind::None},
      {"a negative lump size", With32(doom, doom.size() - count * kWadEntrySize + 4, 0xffffffffu),
       IwadKind::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(KindOf(c.bytes), c.kind);
  }
}

TEST(IwadKindsTest, ADirectoryOfPartEntriesIsNone) {
  const std::string doom = IwadBytes(IwadKind::Doom);
  const WadDirectoryPlace place = IwadDirectoryPlace(doom.substr(0, 12), doom.size());
  ASSERT_GT(place.size, kWadEntrySize);
  EXPECT_EQ(IwadKindOf(doom.substr(place.offset, place.size - 1), doom.size()), IwadKind::None);
  EXPECT_EQ(IwadKindOf("", doom.size()), IwadKind::None);
}

TEST(IwadKindsTest, NamesAndWhichPlayTheAddOn) {
  struct Case {
    IwadKind kind;
    const char* name;
    bool plays;
  };
  const std::vector<Case> cases = {
      {IwadKind::Doom, "DOOM", true},
      {IwadKind::UltimateDoom, "The Ultimate DOOM", true},
      {IwadKind::FreedoomPhase1, "Freedoom: Phase 1", true},
      {IwadKind::SharewareDoom, "shareware DOOM", false},
      {IwadKind::Doom2, "DOOM II", false},
      {IwadKind::FreedoomPhase2, "Freedoom: Phase 2", false},
      {IwadKind::None, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IwadKindName(c.kind), c.name);
    EXPECT_EQ(IwadPlaysAddOn(c.kind), c.plays);
  }
  // Of those that do not play it, the shareware DOOM is nearest: the same game, one episode.
  EXPECT_TRUE(IwadKindBefore(IwadKind::SharewareDoom, IwadKind::Doom2));
  EXPECT_TRUE(IwadKindBefore(IwadKind::Doom2, IwadKind::FreedoomPhase2));
  EXPECT_TRUE(IwadKindBefore(IwadKind::FreedoomPhase2, IwadKind::None));
  EXPECT_FALSE(IwadKindBefore(IwadKind::None, IwadKind::Doom2));
  EXPECT_FALSE(IwadKindBefore(IwadKind::Doom2, IwadKind::Doom2));
}

}  // namespace
