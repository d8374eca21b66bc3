#include "platform/files.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>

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

std::string EnvironmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

// A file or a folder in it was asked for by name: only names without wildcards are looked up.
bool HasWildcard(std::string_view name) {
  return name.find_first_of("*?") != std::string_view::npos;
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

bool FolderExists(std::string_view path) {
  DWORD attributes = GetFileAttributesW(WideText(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string PathInFolder(std::string_view folder, std::string_view leaf) {
  if (folder.empty()) return std::string(leaf);
  std::string path(folder);
  if (!IsSeparator(path.back())) path += '\\';
  return path + std::string(leaf);
}

std::string FolderOfPath(std::string_view path) {
  size_t slash = path.find_last_of("/\\");
  if (slash == std::string_view::npos) return {};
  return std::string(path.substr(0, slash == 0 ? 1 : slash));
}

std::string LeafOfPath(std::string_view path) {
  size_t slash = path.find_last_of("/\\");
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string FullPath(std::string_view path) {
  std::wstring wide = WideText(path);
  DWORD length = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (length == 0) return std::string(path);
  std::wstring full(length, L'\0');
  length = GetFullPathNameW(wide.c_str(), length, full.data(), nullptr);
  full.resize(length);
  std::string narrow;
  return length != 0 && NarrowText(full, narrow) ? narrow : std::string(path);
}

// The file system finds each name whatever its case; the entry's own spelling is kept.
std::vector<std::string> EntriesNamed(std::string_view folder,
                                      std::span<const std::string_view> names) {
  std::vector<std::string> found;
  const std::string prefix =
      folder.empty() || folder == "." ? std::string() : PathInFolder(folder, "");
  for (std::string_view name : names) {
    if (name.empty() || HasWildcard(name)) continue;
    WIN32_FIND_DATAW entry;
    HANDLE find = FindFirstFileW(WideText(prefix + std::string(name)).c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) continue;
    FindClose(find);
    std::string spelled;
    // A match through the entry's short name is no entry of that name.
    if (!NarrowText(entry.cFileName, spelled) || !SameNameIgnoringCase(spelled, name)) continue;
    bool seen = false;
    for (const std::string& have : found) seen = seen || have == spelled;
    if (!seen) found.push_back(spelled);
  }
  return found;
}

// Lookups by name cost no read of the whole directory here: a hold has nothing to keep.
void HoldDirectoryListing() {}
void ReleaseDirectoryListing() {}
void DirectoryListingChanged() {}

bool ReadFileBytes(std::string_view path, uint64_t offset, uint64_t size, std::string& bytes,
                   uint64_t& fileSize) {
  const std::wstring wide = WideText(path);
  // Folders and devices are passed over before they are opened; what is opened is looked at
  // again, so that only a file on a disk is read.
  if (!IsRegularFile(GetFileAttributesW(wide.c_str()))) return false;
  HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER length;
  bool ok = GetFileType(file) == FILE_TYPE_DISK && GetFileSizeEx(file, &length);
  fileSize = ok ? static_cast<uint64_t>(length.QuadPart) : 0;
  ok = ok && offset <= fileSize && size <= fileSize - offset;
  LARGE_INTEGER start;
  start.QuadPart = static_cast<LONGLONG>(offset);
  ok = ok && SetFilePointerEx(file, start, nullptr, FILE_BEGIN);
  if (ok) {
    bytes.assign(size, '\0');
    for (uint64_t done = 0; ok && done < size;) {
      DWORD got = 0;
      DWORD want = static_cast<DWORD>(std::min<uint64_t>(size - done, 1u << 20));
      ok = ReadFile(file, bytes.data() + done, want, &got, nullptr) && got > 0;
      done += got;
    }
  }
  CloseHandle(file);
  return ok;
}

std::vector<std::string> IwadPlaces() {
  std::vector<std::string> places;
  if (std::string folder = EnvironmentValue("DOOMWADDIR"); !folder.empty()) {
    places.push_back(folder);
  }
  const std::string list = EnvironmentValue("DOOMWADPATH");
  for (size_t start = 0; start <= list.size();) {
    size_t semicolon = list.find(';', start);
    if (semicolon == std::string::npos) semicolon = list.size();
    if (semicolon > start) places.push_back(list.substr(start, semicolon - start));
    start = semicolon + 1;
  }
  return places;
}

std::string MakeScratchFolderWith(std::string_view leaf, std::string_view target,
                                  std::string& failure) {
  wchar_t temp[MAX_PATH + 1];
  DWORD length = GetTempPathW(MAX_PATH + 1, temp);
  std::string scratch;
  if (length == 0 || length > MAX_PATH || !NarrowText(std::wstring_view(temp, length), scratch)) {
    failure = "no folder for scratch files";
    return {};
  }
  std::string folder;
  for (unsigned attempt = 0;; ++attempt) {
    folder = PathInFolder(scratch, "bhrstart-" + std::to_string(GetCurrentProcessId()) + "-" +
                                       std::to_string(attempt));
    if (CreateDirectoryW(WideText(folder).c_str(), nullptr)) break;
    if (GetLastError() != ERROR_ALREADY_EXISTS || attempt == 1000) {
      failure = folder + ": cannot be made";
      return {};
    }
  }
  const std::wstring from = WideText(FullPath(target));
  const std::wstring to = WideText(PathInFolder(folder, leaf));
  // A second name on the same disk, else a link where the system lets this user make one, else
  // a copy; each only when the file can then be opened by the new name.
  auto opens = [&to]() {
    HANDLE file = CreateFileW(to.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const bool disk = GetFileType(file) == FILE_TYPE_DISK;
    CloseHandle(file);
    return disk;
  };
  constexpr DWORD kUnprivileged = 0x2;  // SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE
  for (int way = 0; way < 3; ++way) {
    const bool made = way == 0   ? CreateHardLinkW(to.c_str(), from.c_str(), nullptr)
                      : way == 1 ? CreateSymbolicLinkW(to.c_str(), from.c_str(), kUnprivileged)
                                 : CopyFileW(from.c_str(), to.c_str(), TRUE);
    if (made && opens()) return folder;
    if (made) DeleteFileW(to.c_str());
  }
  failure = PathInFolder(folder, leaf) + ": cannot be made";
  RemoveScratchFolder(folder);
  return {};
}

void RemoveScratchFolder(std::string_view folder) {
  const std::string path(folder);
  WIN32_FIND_DATAW entry;
  HANDLE find = FindFirstFileW(WideText(PathInFolder(path, "*")).c_str(), &entry);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      std::wstring name = entry.cFileName;
      if (name == L"." || name == L"..") continue;
      std::wstring inside = WideText(PathInFolder(path, "")) + name;
      SetFileAttributesW(inside.c_str(), FILE_ATTRIBUTE_NORMAL);
      DeleteFileW(inside.c_str());
    } while (FindNextFileW(find, &entry));
    FindClose(find);
  }
  RemoveDirectoryW(WideText(path).c_str());
}
