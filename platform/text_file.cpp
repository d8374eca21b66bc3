#include "platform/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <csignal>
#include <cstdlib>

#include "platform/fatal.h"
#include "platform/files.h"

namespace {

// The runtime's own numbers for a file used in the wrong state.
constexpr int kFileNotOpen = 103, kNotOpenForInput = 104, kNotOpenForOutput = 105;
constexpr size_t kWriteBuffer = 4096;
constexpr size_t kTextLimit = 255;
constexpr size_t kNumberTextLimit = 32;
constexpr char kEndOfText = 26;

// The unfinished files, for the signal handlers: a slot's path is complete before its flag
// is set, and the flag is cleared before the path is reused.
constexpr int kUnfinishedSlots = 4;
constexpr size_t kUnfinishedPathLimit = 4096;
char unfinishedPaths[kUnfinishedSlots][kUnfinishedPathLimit];
volatile sig_atomic_t unfinishedInUse[kUnfinishedSlots];

void ForgetOpenFile(TextFile& file) {
  ForgetUnfinishedFile(file.unfinishedSlot);
  file.unfinishedSlot = -1;
  file.fd = -1;
  file.writing = false;
  file.tempPath.clear();
  file.out.clear();
  file.inPos = file.inLen = 0;
  file.ended = false;
}

// A failed operation: the half-made new content goes away (the old file stays as it was),
// the handle is closed, and the program stops with the DOS error number.
[[noreturn]] void Fail(TextFile& file, int errorNumber, unsigned place) {
  if (file.fd >= 0) close(file.fd);
  if (!file.tempPath.empty()) unlink(file.tempPath.c_str());
  ForgetOpenFile(file);
  FatalIoStop(errorNumber, place);
}

[[noreturn]] void FailWithErrno(TextFile& file, bool writing, unsigned place) {
  Fail(file, DosErrorFromErrno(errno, writing), place);
}

void RequireReading(TextFile& file) {
  if (file.fd < 0) Fail(file, kFileNotOpen, FailPlace::Read);
  if (file.writing) Fail(file, kNotOpenForInput, FailPlace::Read);
}

void RequireWriting(TextFile& file) {
  if (file.fd < 0) Fail(file, kFileNotOpen, FailPlace::Write);
  if (!file.writing) Fail(file, kNotOpenForOutput, FailPlace::Write);
}

// The next byte of the text without taking it, or -1 once byte 26 or the physical end has
// been reached. Reads the file on demand, one buffer at a time.
int PeekByte(TextFile& file) {
  if (file.ended) return -1;
  if (file.inPos == file.inLen) {
    ssize_t got;
    do {
      got = read(file.fd, file.in, sizeof file.in);
    } while (got < 0 && errno == EINTR);
    if (got < 0) FailWithErrno(file, false, FailPlace::Read);
    file.inPos = 0;
    file.inLen = static_cast<size_t>(got);
    if (got == 0) {
      file.ended = true;
      return -1;
    }
  }
  unsigned char c = static_cast<unsigned char>(file.in[file.inPos]);
  if (c == kEndOfText) {
    file.ended = true;
    return -1;
  }
  return c;
}

void WriteOut(TextFile& file) {
  size_t done = 0;
  while (done < file.out.size()) {
    ssize_t put = write(file.fd, file.out.data() + done, file.out.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) FailWithErrno(file, true, FailPlace::Write);
    if (put == 0) Fail(file, DosError::DiskWriteFault, FailPlace::Write);
    done += static_cast<size_t>(put);
  }
  file.out.clear();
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

}  // namespace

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

void AssignFile(TextFile& file, std::string_view name) {
  file.name = std::string(name);
  file.durable = false;
}

void ResetFile(TextFile& file) {
  if (file.fd >= 0) CloseFile(file);
  file.path = ResolveDosName(file.name);
  int fd;
  do {
    fd = open(file.path.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) FailWithErrno(file, false, FailPlace::Open);
  file.fd = fd;
  struct stat st;
  if (fstat(fd, &st) != 0) FailWithErrno(file, false, FailPlace::Open);
  if (S_ISDIR(st.st_mode)) Fail(file, DosError::AccessDenied, FailPlace::Open);
  file.writing = false;
  file.inPos = file.inLen = 0;
  file.ended = false;
}

void RewriteFile(TextFile& file) {
  if (file.fd >= 0) CloseFile(file);
  IgnoreFileSizeSignal();
  file.path = FollowLinks(ResolveDosName(file.name));

  // The target must be a file that may be written: a directory or a write-protected file
  // in the way is refused now, as creating it would be.
  struct stat old;
  bool exists = stat(file.path.c_str(), &old) == 0;
  if (exists && S_ISDIR(old.st_mode)) Fail(file, DosError::AccessDenied, FailPlace::Create);
  if (exists && access(file.path.c_str(), W_OK) != 0) FailWithErrno(file, false, FailPlace::Create);
  if (!exists && errno != ENOENT) FailWithErrno(file, false, FailPlace::Create);

  // The new content goes to a hidden file beside the target until CloseFile.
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
    FailWithErrno(file, false, FailPlace::Create);
  }
  file.fd = fd;
  file.unfinishedSlot = NoteUnfinishedFile(file.tempPath);
  if (exists) fchmod(fd, old.st_mode & 07777);
  file.writing = true;
  file.out.clear();
}

void WriteString(TextFile& file, std::string_view text) {
  RequireWriting(file);
  file.out.append(text);
  if (file.out.size() >= kWriteBuffer) WriteOut(file);
}

void WriteNumber(TextFile& file, int64_t value) {
  WriteString(file, std::to_string(value));
}

void WriteLineEnd(TextFile& file) {
  WriteString(file, "\r\n");
}

std::string ReadText(TextFile& file) {
  RequireReading(file);
  std::string text;
  int c;
  while (text.size() < kTextLimit && (c = PeekByte(file)) >= 0 && c != '\r') {
    text += static_cast<char>(c);
    ++file.inPos;
  }
  return text;
}

void SkipLine(TextFile& file) {
  RequireReading(file);
  // A whole buffer at a time: a very long line costs one pass over its bytes.
  while (PeekByte(file) >= 0) {
    const char* start = file.in + file.inPos;
    const char* end = file.in + file.inLen;
    // The line end or the end of the text, whichever comes first.
    size_t length = static_cast<size_t>(end - start);
    const char* stop = static_cast<const char*>(std::memchr(start, '\r', length));
    if (stop) length = static_cast<size_t>(stop - start);
    if (const void* eot = std::memchr(start, kEndOfText, length)) {
      stop = static_cast<const char*>(eot);
    } else if (!stop) {
      stop = end;
    }
    file.inPos += static_cast<size_t>(stop - start);
    if (stop == end) continue;
    if (*stop == kEndOfText) {
      file.ended = true;
      return;
    }
    ++file.inPos;
    if (PeekByte(file) == '\n') ++file.inPos;
    return;
  }
}

std::string ReadLineText(TextFile& file) {
  std::string text = ReadText(file);
  SkipLine(file);
  return text;
}

int32_t ReadNumber(TextFile& file) {
  RequireReading(file);
  int c;
  while ((c = PeekByte(file)) >= 0 && c <= ' ') ++file.inPos;
  if (c < 0) return 0;
  std::string text;
  while ((c = PeekByte(file)) > ' ') {
    if (text.size() < kNumberTextLimit) text += static_cast<char>(c);
    ++file.inPos;
  }
  int32_t value;
  if (!ParseWholeNumber(text, value)) Fail(file, DosError::InvalidNumericFormat, FailPlace::Number);
  return value;
}

void CloseFile(TextFile& file) {
  if (file.fd < 0) Fail(file, kFileNotOpen, FailPlace::Close);
  if (!file.writing) {
    close(file.fd);
    ForgetOpenFile(file);
    return;
  }
  WriteOut(file);
  if (file.durable && fsync(file.fd) != 0) FailWithErrno(file, true, FailPlace::Close);
  // Linux closes the descriptor even when close() is interrupted.
  if (close(file.fd) != 0 && errno != EINTR) {
    int error = errno;
    file.fd = -1;
    errno = error;
    FailWithErrno(file, true, FailPlace::Close);
  }
  file.fd = -1;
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
  ForgetOpenFile(file);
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

bool ParseWholeNumber(std::string_view text, int32_t& value) {
  value = 0;
  if (text.empty()) return false;
  if (text[0] == '$') {
    text.remove_prefix(1);
    if (text.empty()) return false;
    uint64_t number = 0;
    for (char c : text) {
      int digit;
      if (c >= '0' && c <= '9') {
        digit = c - '0';
      } else if (c >= 'a' && c <= 'f') {
        digit = c - 'a' + 10;
      } else if (c >= 'A' && c <= 'F') {
        digit = c - 'A' + 10;
      } else {
        return false;
      }
      number = number * 16 + static_cast<uint64_t>(digit);
      if (number > 0xFFFFFFFFu) return false;
    }
    value = static_cast<int32_t>(static_cast<uint32_t>(number));
    return true;
  }
  bool negative = text[0] == '-';
  if (text[0] == '+' || text[0] == '-') text.remove_prefix(1);
  if (text.empty()) return false;
  int64_t number = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    number = number * 10 + (c - '0');
    if (number > 2147483648LL) return false;
  }
  if (negative) number = -number;
  if (number > INT32_MAX) return false;
  value = static_cast<int32_t>(number);
  return true;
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
