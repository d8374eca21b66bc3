/*
 * Tells which game an IWAD belongs to from bytes the caller has already read. IwadDirectoryPlace
 * turns the header into the directory's place, and IwadKindOf turns the directory's bytes into a
 * kind. A rejected header gives size 0 and an empty directory gives None, so a failure carries
 * through both steps. The lookups by kind share the iwadKinds table, whose row order is also the
 * ranking.
 */
#include "core/iwad_kinds.h"

namespace {

uint32_t LittleEndian32(std::string_view bytes, size_t at) {
  uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i) {
    // Without the cast through unsigned char, a byte of 0x80 or more could be sign-extended over
    // the higher bits.
    value |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
  }
  return value;
}

// The format's numbers are signed; a negative one is no offset or size.
bool NonNegative(uint32_t value) {
  return value <= 0x7fffffffu;
}

// The lumps the identification looks at, as flags.
enum Lump : unsigned { Map01 = 1, Freedoom = 2, E1M1 = 4, E2M1 = 8, E3M1 = 16, E4M1 = 32 };
struct NamedLump {
  std::string_view name;
  Lump lump;
};
constexpr NamedLump kLumps[] = {{"MAP01", Map01}, {"FREEDOOM", Freedoom}, {"E1M1", E1M1},
                                {"E2M1", E2M1},   {"E3M1", E3M1},         {"E4M1", E4M1}};

// The entry's 8-byte name up to its first NUL, compared ignoring case, as the ports look lumps
// up.
bool NameIs(std::string_view field, std::string_view name) {
  size_t length = field.find('\0');
  // A name that fills all 8 bytes, as FREEDOOM does, has no NUL.
  if (length == std::string_view::npos) length = field.size();
  if (length != name.size()) return false;
  for (size_t i = 0; i < length; ++i) {
    char c = field[i];
    // Only the field is raised to upper case, so the names in kLumps must be upper case.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != name[i]) return false;
  }
  return true;
}

}  // namespace

const IwadKindRow* IwadKindRowOf(IwadKind kind) {
  for (const IwadKindRow& row : iwadKinds) {
    if (row.kind == kind) return &row;
  }
  return nullptr;
}

std::string_view IwadKindName(IwadKind kind) {
  const IwadKindRow* row = IwadKindRowOf(kind);
  return row ? row->name : std::string_view();
}

bool IwadPlaysAddOn(IwadKind kind) {
  const IwadKindRow* row = IwadKindRowOf(kind);
  return row && row->playsAddOn;
}

bool IwadKindBefore(IwadKind a, IwadKind b) {
  const IwadKindRow* first = IwadKindRowOf(a);
  const IwadKindRow* second = IwadKindRowOf(b);
  // Both pointers are into iwadKinds, so the earlier row is the nearer kind; None has no row and
  // comes last.
  return first && (!second || first < second);
}

WadDirectoryPlace IwadDirectoryPlace(std::string_view header, uint64_t fileSize) {
  if (header.size() < kWadHeaderSize || header.substr(0, 4) != "IWAD") return {};
  const uint32_t count = LittleEndian32(header, 4);
  const uint32_t offset = LittleEndian32(header, 8);
  if (!NonNegative(count) || !NonNegative(offset)) return {};
  if (count == 0 || count > kWadLumpLimit || offset < kWadHeaderSize) return {};
  const uint64_t size = uint64_t{count} * kWadEntrySize;
  // The offset is checked first so that the subtraction cannot wrap. Two entries at offset 12 need
  // 32 bytes: a 44-byte file passes, a 43-byte one does not.
  if (offset > fileSize || size > fileSize - offset) return {};
  return {offset, size};
}

IwadKind IwadKindOf(std::string_view directory, uint64_t fileSize) {
  if (directory.empty() || directory.size() % kWadEntrySize != 0) return IwadKind::None;
  unsigned found = 0;
  for (size_t at = 0; at < directory.size(); at += kWadEntrySize) {
    const uint32_t offset = LittleEndian32(directory, at);
    const uint32_t size = LittleEndian32(directory, at + 4);
    if (!NonNegative(offset) || !NonNegative(size) || uint64_t{offset} + size > fileSize) {
      return IwadKind::None;
    }
    const std::string_view name = directory.substr(at + 8, 8);
    for (const NamedLump& lump : kLumps) {
      if (NameIs(name, lump.name)) found |= lump.lump;
    }
  }
  auto has = [found](unsigned lumps) { return (found & lumps) == lumps; };
  if (has(Map01)) return has(Freedoom) ? IwadKind::FreedoomPhase2 : IwadKind::Doom2;
  if (has(Freedoom | E1M1)) return IwadKind::FreedoomPhase1;
  // Tested before DOOM, since a directory with E4M1 may hold E2M1 and E3M1 too.
  if (has(E4M1)) return IwadKind::UltimateDoom;
  if (has(E2M1 | E3M1)) return IwadKind::Doom;
  if (has(E1M1) && !(found & (E2M1 | E3M1))) return IwadKind::SharewareDoom;
  return IwadKind::None;
}
