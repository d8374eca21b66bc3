#include "platform/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "platform/fatal.h"
#include "platform/files.h"
#include "platform/text_file_host.h"

namespace {

// The unfinished files, for the signal handlers: a slot's path is complete before its flag
// is set, and the flag is cleared before the path is reused.
constexpr int kUnfinishedSlots = 4;
constexpr size_t kUnfinishedPathLimit = 4096;
char unfinishedPaths[kUnfinishedSlots][kUnfinishedPathLimit];
volatile sig_atomic_t unfinishedInUse[kUnfinishedSlots];

int Descriptor(const TextFile& file) {
  return static_cast<int>(file.handle);
}

[[noreturn]] void FailWithErrno(TextFile& file, bool writing, unsigned place) {
  FailTextFile(file, DosErrorFromErrno(errno, writing), place);
}

std::string DirectoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  return path.substr(0, slash + 1);
}

// A write beyond the file-size limit must fail as a write, not end the process.
void IgnoreFileSizeSignal() {
  static bool done = false;
  if (done) return;
  std::signal(SIGXFSZ, SIG_IGN);
  done = true;
}

// What an entry that is no regular file is, for the reason given to the user.
const char* KindOf(mode_t mode) {
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISDIR(mode)) return "a directory";
  return "a special file";
}

// The reason for refusing the entry `entry` (as found in the directory), whose end is `st`.
std::string RefusalOf(const std::string& entry, const struct stat& st) {
  struct stat own;
  bool link = lstat(entry.c_str(), &own) == 0 && S_ISLNK(own.st_mode);
  size_t slash = entry.rfind('/');
  return NotAFileReason(slash == std::string::npos ? entry : entry.substr(slash + 1),
                        KindOf(st.st_mode), link);
}

// A pipe, a device or a socket is refused; a directory is left to the caller (DOS error 5).
bool Refused(const struct stat& st) {
  return !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
}

// Opens without waiting: a named pipe would block here until someone writes to it. The
// descriptor is refused unless it is a regular file (or a directory, for the caller), and
// then reads and writes block as usual.
int OpenWithoutWaiting(TextFile& file, const std::string& entry, int flags, unsigned place) {
  int fd;
  do {
    fd = open(file.path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) FailWithErrno(file, false, place);
  file.handle = fd;
  struct stat st;
  if (fstat(fd, &st) != 0) FailWithErrno(file, false, place);
  if (Refused(st)) RefuseTextFile(file, RefusalOf(entry, st));
  int status = fcntl(fd, F_GETFL);
  if (status == -1 || fcntl(fd, F_SETFL, status & ~O_NONBLOCK) == -1) {
    FailWithErrno(file, false, place);
  }
  return fd;
}

}  // namespace

void HostOpenForReading(TextFile& file) {
  file.path = ResolveDosName(file.name);
  // What the name is known to be is refused before it is opened at all.
  struct stat st;
  if (stat(file.path.c_str(), &st) == 0 && Refused(st)) {
    RefuseTextFile(file, RefusalOf(file.path, st));
  }
  int fd = OpenWithoutWaiting(file, file.path, O_RDONLY, FailPlace::Open);
  if (fstat(fd, &st) != 0) FailWithErrno(file, false, FailPlace::Open);
  if (S_ISDIR(st.st_mode)) FailTextFile(file, DosError::AccessDenied, FailPlace::Open);
}

void RefuseAnythingButAFile(std::string_view name) {
  std::string entry = ResolveDosName(name);
  struct stat st;
  if (!entry.empty() && stat(entry.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    throw FileRefused{RefusalOf(entry, st)};
  }
}

size_t HostRead(TextFile& file, char* buffer, size_t size) {
  ssize_t got;
  do {
    got = read(Descriptor(file), buffer, size);
  } while (got < 0 && errno == EINTR);
  if (got < 0) FailWithErrno(file, false, FailPlace::Read);
  return static_cast<size_t>(got);
}

namespace {

// A hidden file beside the target that takes the new content until HostCommit; -1 (and
// errno) when the directory refuses it.
int CreateBesideTarget(TextFile& file) {
  static unsigned counter = 0;
  std::string directory = DirectoryOf(file.path);
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    file.tempPath = directory + ".bhrstart-" + std::to_string(getpid()) + "-" +
                    std::to_string(++counter) + ".tmp";
    fd = open(file.tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST && errno != EINTR) break;
  }
  if (fd < 0) {
    int error = errno;
    file.tempPath.clear();
    errno = error;
  }
  return fd;
}

// Gives the new file the old one's group and mode; false when the group cannot be had.
bool TakeGroupAndMode(int fd, const struct stat& old) {
  struct stat made;
  if (fstat(fd, &made) != 0) return false;
  if (made.st_gid != old.st_gid && fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
    return false;
  }
  return fchmod(fd, old.st_mode & 07777) == 0;
}

}  // namespace

void HostCreateForWriting(TextFile& file) {
  IgnoreFileSizeSignal();
  std::string entry = ResolveDosName(file.name);
  file.path = FollowLinks(entry);

  // The target must be a file that may be written: a directory or a write-protected file
  // in the way is refused now, as creating it would be. A name that is or leads to a pipe
  // or a device is neither written to nor replaced by a file.
  struct stat old;
  bool exists = stat(file.path.c_str(), &old) == 0;
  if (exists && S_ISDIR(old.st_mode)) {
    FailTextFile(file, DosError::AccessDenied, FailPlace::Create);
  }
  if (exists && Refused(old)) RefuseTextFile(file, RefusalOf(entry, old));
  if (exists && access(file.path.c_str(), W_OK) != 0) {
    FailWithErrno(file, false, FailPlace::Create);
  }
  if (!exists && errno != ENOENT) FailWithErrno(file, false, FailPlace::Create);

  // Safest: the new content goes to a hidden file beside the target, which takes the name at
  // CloseFile in one step. A file with other names or another owner, or one in a directory
  // that refuses new files, is written over in place instead, as careful editors do; that
  // keeps its links, owner and mode.
  bool inPlace = exists && (old.st_nlink > 1 || old.st_uid != geteuid());
  int fd = inPlace ? -1 : CreateBesideTarget(file);
  if (fd < 0 && !exists) FailWithErrno(file, false, FailPlace::Create);
  if (fd >= 0 && exists && !TakeGroupAndMode(fd, old)) {
    close(fd);
    unlink(file.tempPath.c_str());
    file.tempPath.clear();
    fd = -1;
  }
  if (fd >= 0) {
    file.handle = fd;
    file.unfinishedSlot = NoteUnfinishedFile(file.tempPath);
    return;
  }
  OpenWithoutWaiting(file, entry, O_WRONLY, FailPlace::Create);
}

void HostWrite(TextFile& file, const char* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    ssize_t put = write(Descriptor(file), data + done, size - done);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) FailWithErrno(file, true, FailPlace::Write);
    if (put == 0) FailTextFile(file, DosError::DiskWriteFault, FailPlace::Write);
    done += static_cast<size_t>(put);
  }
}

void HostCommit(TextFile& file) {
  int fd = Descriptor(file);
  bool inPlace = file.tempPath.empty();
  bool flush = file.durable;
  if (inPlace) {
    // Written over from the start: what is left of a longer old content goes, and the file
    // reaches the disk, since there is no old copy to fall back on.
    off_t length = lseek(fd, 0, SEEK_CUR);
    if (length < 0 || ftruncate(fd, length) != 0) FailWithErrno(file, true, FailPlace::Close);
    flush = true;
  }
  if (flush && fsync(fd) != 0) FailWithErrno(file, true, FailPlace::Close);
  // Linux closes the descriptor even when close() is interrupted.
  if (close(fd) != 0 && errno != EINTR) {
    int error = errno;
    file.handle = -1;
    errno = error;
    FailWithErrno(file, true, FailPlace::Close);
  }
  file.handle = -1;
  if (inPlace) return;
  if (rename(file.tempPath.c_str(), file.path.c_str()) != 0) {
    FailWithErrno(file, false, FailPlace::Close);
  }
  if (file.durable) {
    std::string directory = DirectoryOf(file.path);
    int dirFd = open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY);
    if (dirFd >= 0) {
      fsync(dirFd);  // some file systems cannot sync a directory; the rename stands anyway
      close(dirFd);
    }
  }
}

void HostCloseReading(TextFile& file) {
  close(Descriptor(file));
}

void HostDiscard(TextFile& file) {
  if (file.handle >= 0) close(Descriptor(file));
  if (!file.tempPath.empty()) unlink(file.tempPath.c_str());
}

std::string FollowLinks(const std::string& path) {
  constexpr int kLinkLimit = 40;  // as the system's own lookup; a loop then fails as one
  std::string current = path;
  for (int step = 0; step < kLinkLimit; ++step) {
    struct stat st;
    if (lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
    char target[4096];
    ssize_t length = readlink(current.c_str(), target, sizeof target);
    if (length <= 0 || static_cast<size_t>(length) == sizeof target) return current;
    std::string next(target, static_cast<size_t>(length));
    current = next[0] == '/' ? next : DirectoryOf(current) + next;
  }
  return current;
}

int NoteUnfinishedFile(const std::string& path) {
  if (path.size() >= kUnfinishedPathLimit) return -1;
  for (int slot = 0; slot < kUnfinishedSlots; ++slot) {
    if (unfinishedInUse[slot]) continue;
    path.copy(unfinishedPaths[slot], path.size());
    unfinishedPaths[slot][path.size()] = '\0';
    // The compiler may not move the path's bytes past the flag a handler reads first.
    std::atomic_signal_fence(std::memory_order_release);
    unfinishedInUse[slot] = 1;
    return slot;
  }
  return -1;
}

void ForgetUnfinishedFile(int slot) {
  if (slot >= 0 && slot < kUnfinishedSlots) unfinishedInUse[slot] = 0;
}

void RemoveUnfinishedFiles() {
  for (int slot = 0; slot < kUnfinishedSlots; ++slot) {
    if (unfinishedInUse[slot]) unlink(unfinishedPaths[slot]);
  }
}

int DosErrorFromErrno(int hostError, bool writing) {
  switch (hostError) {
    case ENOENT:
      return DosError::FileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return DosError::PathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ETXTBSY:
      return DosError::AccessDenied;
    case EMFILE:
    case ENFILE:
      return 4;  // too many open files
    case ENOSPC:
    case EFBIG:
    case EDQUOT:
      return DosError::DiskWriteFault;
    case EROFS:
      return DosError::WriteProtected;
    case EIO:
      return DosError::DriveNotReady;
    default:
      return writing ? DosError::DiskWriteFault : DosError::AccessDenied;
  }
}
