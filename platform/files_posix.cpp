#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#ifdef __linux__
#include <linux/magic.h>
#include <sys/inotify.h>
#include <sys/vfs.h>
#endif

#include "platform/files_posix.h"
#include "platform/files_seam.h"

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

// A folder's entries, found by name ignoring case at the cost of one look, however many there
// are.
class FolderEntries {
 public:
  void Add(const std::string& name);  // unless it is there
  void Remove(const std::string& name);
  void Clear();
  // Every entry matching one of `names` ignoring case, in the order of `names`, each name's
  // exact spelling first and the others in the order they were added; an entry that matches
  // two names comes for the first.
  std::vector<std::string> Named(std::span<const std::string_view> names) const;

 private:
  // By the name in upper case, its spellings.
  std::unordered_map<std::string, std::vector<std::string>> spellings_;
};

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

// The folder's entries into `entries`, "." and ".." left out; false when it cannot be read.
bool ReadFolderEntries(const char* folder, FolderEntries& entries) {
  std::vector<std::string> names;
  if (!ReadEntryNames(folder, names)) return false;
  for (const std::string& name : names) entries.Add(name);
  return true;
}

void FolderEntries::Add(const std::string& name) {
  std::vector<std::string>& spellings = spellings_[UpperDosName(name)];
  if (std::find(spellings.begin(), spellings.end(), name) == spellings.end()) {
    spellings.push_back(name);
  }
}

void FolderEntries::Remove(const std::string& name) {
  auto found = spellings_.find(UpperDosName(name));
  if (found == spellings_.end()) return;
  std::vector<std::string>& spellings = found->second;
  spellings.erase(std::remove(spellings.begin(), spellings.end(), name), spellings.end());
  if (spellings.empty()) spellings_.erase(found);
}

void FolderEntries::Clear() {
  spellings_.clear();
}

std::vector<std::string> FolderEntries::Named(std::span<const std::string_view> names) const {
  std::vector<std::string> found;
  auto take = [&found](const std::string& entry) {
    if (std::find(found.begin(), found.end(), entry) == found.end()) found.push_back(entry);
  };
  for (std::string_view name : names) {
    auto spellings = spellings_.find(UpperDosName(name));
    if (spellings == spellings_.end()) continue;
    for (const std::string& entry : spellings->second) {
      if (entry == name) take(entry);
    }
    for (const std::string& entry : spellings->second) take(entry);
  }
  return found;
}

// The list of the working directory's entries. Where the system reports every entry made,
// removed or renamed in the directory (an inotify watch on a local file system), the list is
// read once and kept up to date from the reports for the whole run, so that a directory of
// thousands of files costs no read at each action. Elsewhere it is read at the first lookup of
// a hold and again after the launcher changed the directory, and dropped when the last hold
// ends.
struct Listing {
  int holds = 0;
  bool current = false;
  FolderEntries names;
  long reads = 0;
  bool mayKeep = true;
  int watch = -1;  // the watch's descriptor; -1 without one
  dev_t device = 0;
  ino_t inode = 0;  // the directory watched
};
Listing listing;

void ReadWorkingDirectory() {
  listing.names.Clear();
  ReadFolderEntries(".", listing.names);
  listing.current = true;
  ++listing.reads;
}

#ifdef __linux__

// File systems whose every change passes through this machine's kernel, which reports it; on a
// network file system a change made on another machine would go unreported.
bool ReportsEveryChange(decltype(statfs::f_type) type) {
  switch (type) {
    case EXT4_SUPER_MAGIC:  // ext2 and ext3 too
    case TMPFS_MAGIC:
    case RAMFS_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case XFS_SUPER_MAGIC:
    case F2FS_SUPER_MAGIC:
    case OVERLAYFS_SUPER_MAGIC:
    case 0x2fc12fc1:  // ZFS
      return true;
    default:
      return false;
  }
}

void EndWatch() {
  if (listing.watch >= 0) close(listing.watch);
  listing.watch = -1;
  listing.current = false;
}

// Watches the working directory and reads it; false when it cannot be watched.
bool StartWatch() {
  struct stat st;
  struct statfs system;
  if (stat(".", &st) != 0 || statfs(".", &system) != 0 || !ReportsEveryChange(system.f_type)) {
    return false;
  }
  const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd < 0) return false;
  constexpr uint32_t kChanges =
      IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_ONLYDIR;
  if (inotify_add_watch(fd, ".", kChanges) < 0) {
    close(fd);
    return false;
  }
  listing.watch = fd;
  listing.device = st.st_dev;
  listing.inode = st.st_ino;
  // Watched first and read after: a change made meanwhile is also reported, and applying it
  // to the list read leaves the list as the directory is.
  ReadWorkingDirectory();
  return true;
}

// Applies every change reported since the last look. When the reports cannot tell the whole
// story (more changes than the system queues, the directory removed, a failed read), the watch
// ends and the next lookup starts a new one.
void ApplyReports() {
  alignas(inotify_event) char buffer[16384];
  for (;;) {
    const ssize_t got = read(listing.watch, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && errno == EAGAIN) return;
    if (got <= 0) {
      EndWatch();
      return;
    }
    for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= got;) {
      inotify_event event;
      std::memcpy(&event, buffer + at, sizeof event);
      const char* name = buffer + at + sizeof event;
      at += static_cast<ssize_t>(sizeof event + event.len);
      if (event.mask & (IN_Q_OVERFLOW | IN_IGNORED | IN_DELETE_SELF | IN_UNMOUNT)) {
        EndWatch();
        return;
      }
      const std::string entry(name, strnlen(name, event.len));
      if (event.mask & (IN_CREATE | IN_MOVED_TO)) listing.names.Add(entry);
      if (event.mask & (IN_DELETE | IN_MOVED_FROM)) listing.names.Remove(entry);
    }
  }
}

// The kept list, brought up to date; nullptr when none can be kept.
const FolderEntries* KeptEntries() {
  if (!listing.mayKeep) return nullptr;
  if (listing.watch >= 0) ApplyReports();
  if (listing.watch >= 0) {
    // The launcher may have gone into another directory since.
    struct stat st;
    if (stat(".", &st) != 0 || st.st_dev != listing.device || st.st_ino != listing.inode) {
      EndWatch();
    }
  }
  if (listing.watch < 0 && !StartWatch()) return nullptr;
  return &listing.names;
}

#else

void EndWatch() {}
const FolderEntries* KeptEntries() {
  return nullptr;
}

#endif

// The working directory's entries when a list of them is at hand: the one kept for the whole
// run while the system reports every change to the directory, else the one read for the
// current hold; nullptr when there is neither and the caller reads the directory itself.
const FolderEntries* WorkingDirectoryEntries() {
  if (const FolderEntries* kept = KeptEntries()) return kept;
  if (listing.holds == 0) return nullptr;
  if (!listing.current) ReadWorkingDirectory();
  return &listing.names;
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

bool IsWorkingDirectory(std::string_view folder) {
  return folder.empty() || folder == ".";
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
  if (IsWorkingDirectory(folder)) {
    if (const FolderEntries* entries = WorkingDirectoryEntries()) return entries->Named(names);
  }
  FolderEntries entries;
  ReadFolderEntries(folder.empty() ? "." : std::string(folder).c_str(), entries);
  return entries.Named(names);
}

void HoldDirectoryListing() {
  ++listing.holds;
}

void ReleaseDirectoryListing() {
  if (listing.holds > 0 && --listing.holds == 0 && listing.watch < 0) {
    listing.current = false;
    listing.names = FolderEntries();
  }
}

void DirectoryListingChanged() {
  // A kept list hears of the change from the system.
  if (listing.watch < 0) listing.current = false;
}

void KeepWorkingDirectoryListing(bool keep) {
  listing.mayKeep = keep;
  if (!keep) EndWatch();
}

long WorkingDirectoryListingReads() {
  return listing.reads;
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
