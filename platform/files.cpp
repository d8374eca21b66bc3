#include "platform/files.h"

#include <sys/stat.h>

#include <cstring>

namespace {

char Upper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool ForbiddenInName(unsigned char c) {
  return c <= ' ' || c == 127 || std::strchr("\"*+,/:;<=>?[\\]|", c) != nullptr;
}

// A name or pattern as the 8 + 3 fields of a directory entry, blank-padded. In a pattern, "*"
// fills the rest of its field with "?" and what follows it in that field is ignored.
std::string DosFields(std::string_view text) {
  std::string fields(11, ' ');
  size_t dot = text.find('.');
  std::string_view parts[2] = {text.substr(0, dot), dot == std::string_view::npos
                                                        ? std::string_view{}
                                                        : text.substr(dot + 1)};
  const size_t start[2] = {0, 8}, width[2] = {8, 3};
  for (int p = 0; p < 2; ++p) {
    for (size_t i = 0; i < width[p] && i < parts[p].size(); ++i) {
      if (parts[p][i] == '*') {
        for (size_t j = i; j < width[p]; ++j) fields[start[p] + j] = '?';
        break;
      }
      fields[start[p] + i] = Upper(parts[p][i]);
    }
  }
  return fields;
}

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

bool IsValidDosName(std::string_view name) {
  size_t dot = name.find('.');
  std::string_view base = name.substr(0, dot);
  if (base.empty() || base.size() > 8) return false;
  if (dot != std::string_view::npos) {
    std::string_view extension = name.substr(dot + 1);
    if (extension.empty() || extension.size() > 3) return false;
    if (extension.find('.') != std::string_view::npos) return false;
  }
  for (size_t i = 0; i < name.size(); ++i) {
    if (i != dot && ForbiddenInName(static_cast<unsigned char>(name[i]))) return false;
  }
  return true;
}

bool MatchesDosPattern(std::string_view pattern, std::string_view name) {
  // A name that does not fit the two fields matches nothing.
  size_t dot = name.find('.');
  if (name.substr(0, dot).size() > 8) return false;
  if (dot != std::string_view::npos && name.size() - dot - 1 > 3) return false;
  std::string want = DosFields(pattern), have = DosFields(name);
  for (size_t i = 0; i < want.size(); ++i) {
    if (want[i] != '?' && want[i] != have[i]) return false;
  }
  return true;
}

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
  search.directory = opendir(".");
  return FindNext(search);
}

bool FindNext(SearchRecord& search) {
  if (!search.directory) return false;
  while (const dirent* entry = readdir(search.directory)) {
    if (!IsValidDosName(entry->d_name) || !MatchesDosPattern(search.pattern, entry->d_name)) {
      continue;
    }
    if (!WantedEntry(search.directory, entry, search.attributes)) continue;
    search.name = entry->d_name;
    for (char& c : search.name) c = Upper(c);
    return true;
  }
  EndSearch(search);
  return false;
}

void EndSearch(SearchRecord& search) {
  if (search.directory) closedir(search.directory);
  search.directory = nullptr;
}

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (Upper(a[i]) != Upper(b[i])) return false;
  }
  return true;
}
