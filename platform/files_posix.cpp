#include "platform/files.h"

#include <dirent.h>
#include <sys/stat.h>

// The running search of a SearchRecord: the open directory, read on demand.
struct HostSearch {
  DIR* directory;
};

namespace {

bool IsRegularFile(const char* path) {
  struct stat st;
  return stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

// Whether the entry is wanted by the attribute mask: ordinary files always, directories
// with 16, hidden (dot) names with 2.
bool WantedEntry(DIR* directory, const dirent* entry, int attributes) {
  if (entry->d_name[0] == '.' && !(attributes & 2)) return false;
  unsigned char type = entry->d_type;
  if (type == DT_UNKNOWN || type == DT_LNK) {
    struct stat st;
    if (fstatat(dirfd(directory), entry->d_name, &st, 0) != 0) return false;
    type = S_ISREG(st.st_mode) ? DT_REG : S_ISDIR(st.st_mode) ? DT_DIR : DT_UNKNOWN;
  }
  if (type == DT_REG) return true;
  return type == DT_DIR && (attributes & 16);
}

}  // namespace

std::string ResolveDosName(std::string_view name) {
  std::string exact(name);
  struct stat st;
  if (exact.empty() || lstat(exact.c_str(), &st) == 0) return exact;
  size_t slash = exact.rfind('/');
  std::string folder = slash == std::string::npos ? "." : exact.substr(0, slash + 1);
  std::string_view leaf =
      std::string_view(exact).substr(slash == std::string::npos ? 0 : slash + 1);
  DIR* directory = opendir(folder.c_str());
  if (!directory) return exact;
  std::string found = exact;
  while (const dirent* entry = readdir(directory)) {
    if (SameNameIgnoringCase(entry->d_name, leaf)) {
      found = (slash == std::string::npos ? std::string() : folder) + entry->d_name;
      break;
    }
  }
  closedir(directory);
  return found;
}

bool FileExists(std::string_view name) {
  return IsRegularFile(ResolveDosName(name).c_str());
}

bool FindFirst(std::string_view pattern, int attributes, SearchRecord& search) {
  EndSearch(search);
  search.pattern = std::string(pattern);
  search.attributes = attributes;
  if (DIR* directory = opendir(".")) search.handle = new HostSearch{directory};
  return FindNext(search);
}

bool FindNext(SearchRecord& search) {
  if (!search.handle) return false;
  DIR* directory = search.handle->directory;
  while (const dirent* entry = readdir(directory)) {
    if (!IsValidDosName(entry->d_name) || !MatchesDosPattern(search.pattern, entry->d_name)) {
      continue;
    }
    if (!WantedEntry(directory, entry, search.attributes)) continue;
    search.name = UpperDosName(entry->d_name);
    return true;
  }
  EndSearch(search);
  return false;
}

void EndSearch(SearchRecord& search) {
  if (!search.handle) return;
  closedir(search.handle->directory);
  delete search.handle;
  search.handle = nullptr;
}
