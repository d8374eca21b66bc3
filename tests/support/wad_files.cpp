/*
 * Builds tiny WAD files in memory: IwadLumps picks the lump names for a kind, and WadBytes lays
 * out header, data and directory around them.
 */
#include "support/wad_files.h"

#include <cstdint>

namespace {

// Lowest byte first, as WAD files store numbers: 12 becomes 0C 00 00 00.
void Put32(std::string& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((value >> (8 * i)) & 0xff);
}

}  // namespace

std::string WadBytes(std::string_view type, const std::vector<std::string>& lumps) {
  std::string data, directory;
  // The data starts behind the 12-byte header. "PLAYPAL" (15 bytes of data) and "MAP01" (13) start
  // at 12 and 27, leaving the directory at 40.
  uint32_t offset = 12;
  for (const std::string& name : lumps) {
    const std::string content = "data of " + name;
    Put32(directory, offset);
    Put32(directory, static_cast<uint32_t>(content.size()));
    std::string field = name.substr(0, 8);
    // Directory names are exactly eight bytes, filled up with zeros.
    field.resize(8, '\0');
    directory += field;
    data += content;
    offset += static_cast<uint32_t>(content.size());
  }
  std::string out(type.substr(0, 4));
  Put32(out, static_cast<uint32_t>(lumps.size()));
  Put32(out, offset);
  return out + data + directory;
}

std::vector<std::string> IwadLumps(IwadKind kind) {
  switch (kind) {
    case IwadKind::Doom:
      return {"PLAYPAL", "E1M1", "E1M9", "E2M1", "E3M1"};
    case IwadKind::UltimateDoom:
      return {"PLAYPAL", "E1M1", "E2M1", "E3M1", "E4M1"};
    case IwadKind::FreedoomPhase1:
      return {"PLAYPAL", "FREEDOOM", "E1M1", "E2M1", "E3M1", "E4M1"};
    case IwadKind::SharewareDoom:
      return {"PLAYPAL", "E1M1", "E1M9"};
    case IwadKind::Doom2:
      return {"PLAYPAL", "MAP01", "MAP32"};
    case IwadKind::FreedoomPhase2:
      return {"PLAYPAL", "FREEDOOM", "MAP01", "MAP32"};
    case IwadKind::None:
      break;
  }
  return {"PLAYPAL"};
}

std::string IwadBytes(IwadKind kind) {
  return WadBytes("IWAD", IwadLumps(kind));
}
