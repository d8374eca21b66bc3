#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/files_posix.h"

// The running search of a SearchRecord: the open directory, read on demand.
struct HostSearch {
  DIR* directory;
};

bool CopyWhole(int in, int out) {
  char buffer[65536];
  for (;;) {
    ssize_t got = read(in, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return got == 0;
    for (ssize_t done = 0; done < got;) {
      ssize_t put = write(out, buffer + done, static_cast<size_t>(got - done));
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) return false;
      done += put;
    }
  }
}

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

// The names of a folder's entries in the order the system gives them, "." and ".." left out;
// false when it cannot be read.
bool ReadEntryNames(const char* folder, std::vector<std::string>& names) {
  DIR* directory = opendir(folder);
  if (!directory) return false;
  while (const dirent* entry = readdir(directory)) {
    const char* name = entry->d_name;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
    names.emplace_back(name);
  }
  closedir(directory);
  return true;
}

// The working directory's entries while a hold lasts: read at the first lookup that needs them
// and again after the launcher changed the directory.
struct Listing {
  int holds = 0;
  bool current = false;
  std::vector<std::string> names;
};
Listing listing;

bool IsWorkingDirectory(std::string_view folder) {
  return folder.empty() || folder == ".";
}

const std::vector<std::string>& HeldWorkingDirectory() {
  if (!listing.current) {
    listing.names.clear();
    ReadEntryNames(".", listing.names);
    listing.current = true;
  }
  return listing.names;
}

// Every name of `entries` matching `names` ignoring case, in the order of `names`, the exact
// spelling first.
std::vector<std::string> Matching(const std::vector<std::string>& entries,
                                  std::span<const std::string_view> names) {
  // One pass over what may be a large directory; the few matches are put in order after it.
  struct Match {
    size_t name;
    bool exact;
    size_t entry;
  };
  std::vector<Match> matches;
  for (size_t e = 0; e < entries.size(); ++e) {
    for (size_t n = 0; n < names.size(); ++n) {
      if (SameNameIgnoringCase(entries[e], names[n])) {
        matches.push_back({n, entries[e] == names[n], e});
        break;
      }
    }
  }
  std::sort(matches.begin(), matches.end(), [](const Match& a, const Match& b) {
    if (a.name != b.name) return a.name < b.name;
    if (a.exact != b.exact) return a.exact;
    return a.entry < b.entry;
  });
  std::vector<std::string> found;
  for (const Match& match : matches) found.push_back(entries[match.entry]);
  return found;
}

std::string EnvironmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// The parts of a list between its colons; the empty ones left out.
std::vector<std::string> ListEntries(const std::string& list) {
  std::vector<std::string> entries;
  size_t start = 0;
  while (start <= list.size()) {
    size_t colon = list.find(':', start);
    if (colon == std::string::npos) colon = list.size();
    if (colon > start) entries.push_back(list.substr(start, colon - start));
    start = colon + 1;
  }
  return entries;
}

}  // namespace

std::string PathInFolder(std::string_view folder, std::string_view leaf) {
  if (folder.empty()) return std::string(leaf);
  std::string path(folder);
  if (path.back() != '/') path += '/';
  return path + std::string(leaf);
}

std::string FolderOfPath(std::string_view path) {
  size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return {};
  return std::string(path.substr(0, slash == 0 ? 1 : slash));
}

std::string LeafOfPath(std::string_view path) {
  size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string FullPath(std::string_view path) {
  if (!path.empty() && path[0] == '/') return std::string(path);
  char* here = getcwd(nullptr, 0);
  if (!here) return std::string(path);
  std::string full = PathInFolder(here, path.starts_with("./") ? path.substr(2) : path);
  free(here);
  return full;
}

std::vector<std::string> EntriesNamed(std::string_view folder,
                                      std::span<const std::string_view> names) {
  if (IsWorkingDirectory(folder) && listing.holds > 0) {
    return Matching(HeldWorkingDirectory(), names);
  }
  std::vector<std::string> entries;
  ReadEntryNames(folder.empty() ? "." : std::string(folder).c_str(), entries);
  return Matching(entries, names);
}

void HoldDirectoryListing() {
  ++listing.holds;
}

void ReleaseDirectoryListing() {
  if (listing.holds > 0 && --listing.holds == 0) {
    listing.current = false;
    listing.names = {};
  }
}

void DirectoryListingChanged() {
  listing.current = false;
}

std::string ResolveDosName(std::string_view name) {
  std::string exact(name);
  struct stat st;
  if (exact.empty() || lstat(exact.c_str(), &st) == 0) return exact;
  const std::string folder = FolderOfPath(exact);
  const std::string leaf = LeafOfPath(exact);
  const std::string_view wanted[] = {leaf};
  std::vector<std::string> found = EntriesNamed(folder.empty() ? "." : folder, wanted);
  if (found.empty()) return exact;
  return folder.empty() ? found[0] : exact.substr(0, exact.size() - leaf.size()) + found[0];
}

bool FileExists(std::string_view name) {
  return IsRegularFile(ResolveDosName(name).c_str());
}

bool FolderExists(std::string_view path) {
  struct stat st;
  return stat(std::string(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool ReadFileBytes(std::string_view path, uint64_t offset, uint64_t size, std::string& bytes,
                   uint64_t& fileSize) {
  const std::string name(path);
  // Looked at before it is opened, so that no device is ever opened; opened without waiting,
  // so that a pipe put in its place meanwhile cannot hold the launcher; looked at again open.
  struct stat st;
  if (stat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  int fd = open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  fileSize = ok ? static_cast<uint64_t>(st.st_size) : 0;
  ok = ok && offset <= fileSize && size <= fileSize - offset;
  if (ok) {
    bytes.assign(size, '\0');
    for (uint64_t done = 0; ok && done < size;) {
      ssize_t got = pread(fd, bytes.data() + done, size - done, static_cast<off_t>(offset + done));
      if (got < 0 && errno == EINTR) continue;
      ok = got > 0;
      if (ok) done += static_cast<uint64_t>(got);
    }
  }
  close(fd);
  return ok;
}

std::vector<std::string> IwadPlaces() {
  std::vector<std::string> places;
  if (std::string folder = EnvironmentValue("DOOMWADDIR"); !folder.empty()) {
    places.push_back(folder);
  }
  for (const std::string& entry : ListEntries(EnvironmentValue("DOOMWADPATH"))) {
    places.push_back(entry);
  }
  std::string dataHome = EnvironmentValue("XDG_DATA_HOME");
  if (dataHome.empty() && !EnvironmentValue("HOME").empty()) {
    dataHome = PathInFolder(EnvironmentValue("HOME"), ".local/share");
  }
  if (!dataHome.empty()) places.push_back(PathInFolder(dataHome, "games/doom"));
  std::string dataFolders = EnvironmentValue("XDG_DATA_DIRS");
  if (dataFolders.empty()) dataFolders = "/usr/local/share:/usr/share";
  for (const std::string& folder : ListEntries(dataFolders)) {
    places.push_back(PathInFolder(folder, "games/doom"));
    places.push_back(PathInFolder(folder, "doom"));
  }
  return places;
}

std::string MakeScratchFolderWith(std::string_view leaf, std::string_view target,
                                  std::string& failure) {
  std::string scratch = EnvironmentValue("TMPDIR");
  if (scratch.empty()) scratch = "/tmp";
  std::string folder = PathInFolder(scratch, "bhrstart-XXXXXX");
  if (!mkdtemp(folder.data())) {
    failure = folder + ": " + std::strerror(errno);
    return {};
  }
  const std::string from = FullPath(target);
  const std::string to = PathInFolder(folder, leaf);
  if (symlink(from.c_str(), to.c_str()) == 0) return folder;
  // A file system without links: a copy, written whole.
  int in = open(from.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  int out = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  bool ok = in >= 0 && out >= 0;
  ok = ok && CopyWhole(in, out);
  int error = errno;
  if (in >= 0) close(in);
  if (out >= 0 && close(out) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok) return folder;
  failure = to + ": " + std::strerror(error);
  RemoveScratchFolder(folder);
  return {};
}

void RemoveScratchFolder(std::string_view folder) {
  const std::string path(folder);
  std::vector<std::string> entries;
  if (!ReadEntryNames(path.c_str(), entries)) return;
  for (const std::string& entry : entries) unlink(PathInFolder(path, entry).c_str());
  rmdir(path.c_str());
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
