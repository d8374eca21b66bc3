#include "actions/iwad.h"

#include <string_view>

#include "actions/notices.h"
#include "core/iwad_kinds.h"
#include "core/launcher_state.h"
#include "platform/files.h"

namespace {

// The game the file holds, by its header and its lump directory; None for anything else.
IwadKind KindOfFile(const std::string& path) {
  std::string header, directory;
  uint64_t size = 0;
  if (!ReadFileBytes(path, 0, kWadHeaderSize, header, size)) return IwadKind::None;
  const WadDirectoryPlace place = IwadDirectoryPlace(header, size);
  if (place.size == 0) return IwadKind::None;
  if (!ReadFileBytes(path, place.offset, place.size, directory, size)) return IwadKind::None;
  return IwadKindOf(directory, size);
}

bool IsIwadFileName(std::string_view name) {
  for (std::string_view known : kIwadFileNames) {
    if (SameNameIgnoringCase(name, known)) return true;
  }
  return false;
}

// The candidates of one place ("" is the game directory): the IWAD files in a folder, or the
// place itself when it is a file by one of those names.
std::vector<std::string> CandidatesIn(const std::string& place) {
  std::vector<std::string> paths;
  if (place.empty() || FolderExists(place)) {
    for (const std::string& entry : EntriesNamed(place, kIwadFileNames)) {
      paths.push_back(PathInFolder(place, entry));
    }
  } else if (IsIwadFileName(LeafOfPath(place))) {
    paths.push_back(place);
  }
  return paths;
}

// The games the add-on plays on, from the table: "DOOM, The Ultimate DOOM or Freedoom: Phase 1".
std::string GamesThatPlay() {
  std::vector<std::string_view> names;
  for (const IwadKindRow& row : iwadKinds) {
    if (row.playsAddOn) names.push_back(row.name);
  }
  std::string text;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += i + 1 == names.size() ? " or " : ", ";
    text += names[i];
  }
  return text;
}

}  // namespace

void FindIwad() {
  launcher.iwadPath.clear();
  launcher.iwadKind = IwadKind::None;
  launcher.iwadOtherPath.clear();
  launcher.iwadOtherKind = IwadKind::None;
  std::vector<std::string> places = IwadPlaces();
  places.insert(places.begin(), std::string());
  for (const std::string& place : places) {
    for (const std::string& path : CandidatesIn(place)) {
      const IwadKind kind = KindOfFile(path);
      if (IwadPlaysAddOn(kind)) {
        launcher.iwadPath = path;
        launcher.iwadKind = kind;
        return;
      }
      if (kind != IwadKind::None && IwadKindBefore(kind, launcher.iwadOtherKind)) {
        launcher.iwadOtherPath = path;
        launcher.iwadOtherKind = kind;
      }
    }
  }
}

std::string IwadRowText() {
  if (launcher.iwadKind == IwadKind::None) {
    return "IWAD: none found that BHR plays on; the port chooses one itself";
  }
  return "IWAD: " + launcher.iwadPath + ", " + std::string(IwadKindName(launcher.iwadKind));
}

std::vector<std::string> IwadMissingRows() {
  std::vector<std::string> rows;
  if (launcher.iwadOtherKind == IwadKind::None) {
    rows.emplace_back("No IWAD was found here or where the source ports look for one.");
  } else {
    const std::string folder = FolderOfPath(launcher.iwadOtherPath);
    // One row, which the notice wraps at its blanks.
    rows.push_back("Only " + LeafOfPath(launcher.iwadOtherPath) + " (" +
                   std::string(IwadKindName(launcher.iwadOtherKind)) + ") was found, in " +
                   (folder.empty() ? std::string("this directory") : folder) + ".");
  }
  rows.push_back("BHR needs " + GamesThatPlay() + ".");
  rows.push_back("Put " + std::string(kGameIwad) + " in this directory, or name its folder in " +
                 "DOOMWADDIR.");
  return rows;
}
