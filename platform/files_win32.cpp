#include "platform/files.h"

#include <windows.h>

#include "platform/win32_text.h"

// The running search of a SearchRecord: the find handle and the entry it holds that has not
// been looked at yet.
struct HostSearch {
  HANDLE find;
  WIN32_FIND_DATAW entry;
  bool entryPending;
};

namespace {

bool IsRegularFile(DWORD attributes) {
  return attributes != INVALID_FILE_ATTRIBUTES &&
         !(attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE));
}

// Whether the entry is wanted by the attribute mask: ordinary files (read-only and archive
// ones included) always, hidden ones (by attribute, or a name with a leading dot as on the
// other hosts) with 2, system files with 4, directories with 16.
bool WantedEntry(const WIN32_FIND_DATAW& entry, int attributes) {
  DWORD found = entry.dwFileAttributes;
  bool hidden = (found & FILE_ATTRIBUTE_HIDDEN) || entry.cFileName[0] == L'.';
  if (hidden && !(attributes & 2)) return false;
  if ((found & FILE_ATTRIBUTE_SYSTEM) && !(attributes & 4)) return false;
  if (found & FILE_ATTRIBUTE_DEVICE) return false;
  if (found & FILE_ATTRIBUTE_DIRECTORY) return attributes & 16;
  return true;
}

}  // namespace

// The file system ignores case itself; the entry's own spelling is kept so that a file
// written anew keeps the name it had.
std::string ResolveDosName(std::string_view name) {
  std::string exact(name);
  if (exact.empty() || exact.find_first_of("*?") != std::string::npos) return exact;
  WIN32_FIND_DATAW entry;
  HANDLE find = FindFirstFileW(WideText(exact).c_str(), &entry);
  if (find == INVALID_HANDLE_VALUE) return exact;
  FindClose(find);
  size_t slash = exact.find_last_of("/\\");
  std::string folder = slash == std::string::npos ? std::string() : exact.substr(0, slash + 1);
  std::string spelled;
  // A match through the entry's short name keeps the name as asked.
  if (!NarrowText(entry.cFileName, spelled) ||
      !SameNameIgnoringCase(spelled, std::string_view(exact).substr(folder.size()))) {
    return exact;
  }
  return folder + spelled;
}

bool FileExists(std::string_view name) {
  return IsRegularFile(GetFileAttributesW(WideText(name).c_str()));
}

bool FindFirst(std::string_view pattern, int attributes, SearchRecord& search) {
  EndSearch(search);
  search.pattern = std::string(pattern);
  search.attributes = attributes;
  // Every entry, matched here by the DOS rules (the system's own matching also looks at
  // short names and treats patterns differently).
  WIN32_FIND_DATAW entry;
  HANDLE find = FindFirstFileExW(L"*", FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0);
  if (find != INVALID_HANDLE_VALUE) search.handle = new HostSearch{find, entry, true};
  return FindNext(search);
}

bool FindNext(SearchRecord& search) {
  if (!search.handle) return false;
  HostSearch& host = *search.handle;
  for (;;) {
    if (!host.entryPending && !FindNextFileW(host.find, &host.entry)) break;
    host.entryPending = false;
    std::string name;
    if (!NarrowText(host.entry.cFileName, name)) continue;  // no such name on the target
    if (!IsValidDosName(name) || !MatchesDosPattern(search.pattern, name)) continue;
    if (!WantedEntry(host.entry, search.attributes)) continue;
    search.name = UpperDosName(name);
    return true;
  }
  EndSearch(search);
  return false;
}

void EndSearch(SearchRecord& search) {
  if (!search.handle) return;
  FindClose(search.handle->find);
  delete search.handle;
  search.handle = nullptr;
}
