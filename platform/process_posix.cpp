#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "console/console_backend.h"
#include "platform/files.h"
#include "platform/files_posix.h"
#include "platform/process_host.h"
#include "platform/text_file.h"

extern char** environ;

namespace {

struct sigaction savedInterrupt, savedQuit, savedStop;

// The outside program being waited for or read (0: none), whether it leads a process group of
// its own, and whether that group is the terminal's foreground. Read by the signal handlers.
volatile sig_atomic_t runningChild = 0;
volatile sig_atomic_t childLeadsGroup = 0;
volatile sig_atomic_t childOwnsTerminal = 0;

// The signals whose handling the launcher changes, given back to their defaults in a child.
constexpr int kChildDefaultSignals[] = {SIGINT, SIGQUIT, SIGXFSZ, SIGPIPE, SIGTSTP};

// A started program gets the default handlers of the signals the launcher handles or ignores,
// and no signal held back.
void GiveChildSignalDefaults(posix_spawnattr_t& attributes) {
  sigset_t defaults, noMask;
  sigemptyset(&defaults);
  for (int signal : kChildDefaultSignals) sigaddset(&defaults, signal);
  sigemptyset(&noMask);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setsigmask(&attributes, &noMask);
}

bool IsRegular(const std::string& path, struct stat& st) {
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// What a search for a command word takes: a program it can start, or any regular file (to
// tell a file that cannot be executed from one that is not there).
enum class Wanted { Program, AnyFile };

bool IsWanted(const std::string& path, Wanted wanted) {
  struct stat st;
  return IsRegular(path, st) && (wanted == Wanted::AnyFile || access(path.c_str(), X_OK) == 0);
}

// A file in `folder` named `word` ignoring case, or `word` with ".com" or ".exe" left off
// (an entry named exactly the word first, then the DOS order: .com before .exe).
std::string FindInFolder(const std::string& folder, const std::string& word, Wanted wanted) {
  std::string prefix = folder.empty() ? "./" : folder + "/";
  if (IsWanted(prefix + word, wanted)) return prefix + word;
  const std::string com = word + ".com", exe = word + ".exe";
  const std::string_view names[] = {word, com, exe};
  for (const std::string& entry : EntriesNamed(folder, names)) {
    if (IsWanted(prefix + entry, wanted)) return prefix + entry;
  }
  return {};
}

}  // namespace

// The interpreter's messages go straight to the terminal, which is in its normal mode then.
void HostSay(std::string_view text) {
  std::string line = std::string(text) + "\n";
  size_t done = 0;
  while (done < line.size()) {
    ssize_t put = write(STDOUT_FILENO, line.data() + done, line.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return;
    done += static_cast<size_t>(put);
  }
}

bool HostIsRegularFile(const std::string& path) {
  struct stat st;
  return IsRegular(path, st);
}

bool HostIsDirectory(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool HostSameFile(const std::string& a, const std::string& b) {
  struct stat first, second;
  return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

std::string HostLeafName(const std::string& path) {
  size_t slash = path.rfind('/');
  return path.substr(slash == std::string::npos ? 0 : slash + 1);
}

std::string HostPathInFolder(const std::string& folder, const std::string& leaf) {
  return folder + "/" + leaf;
}

bool HostCopyFileReplacing(const std::string& from, const std::string& target) {
  // A target that is a symbolic link stays one: the file it points to gets the copy. What
  // is no regular file there (a pipe, a device) is never replaced.
  std::string to = FollowLinks(target);
  struct stat st;
  if (lstat(to.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return false;
  size_t slash = to.rfind('/');
  std::string temp = (slash == std::string::npos ? std::string() : to.substr(0, slash + 1)) +
                     ".bhrcopy-" + std::to_string(getpid()) + ".tmp";
  // The source is read only when it is a regular file; a pipe would never end.
  int in = open(from.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (in >= 0 && (fstat(in, &st) != 0 || !S_ISREG(st.st_mode))) {
    close(in);
    in = -1;
  }
  int unfinished = NoteUnfinishedFile(temp);
  // A leftover of an earlier run, or a link planted under the name, is removed, never followed.
  unlink(temp.c_str());
  int out = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  bool ok = in >= 0 && out >= 0;
  ok = ok && CopyWhole(in, out);
  if (in >= 0) close(in);
  if (out >= 0 && close(out) != 0) ok = false;
  if (ok && rename(temp.c_str(), to.c_str()) != 0) ok = false;
  if (!ok) unlink(temp.c_str());
  ForgetUnfinishedFile(unfinished);
  return ok;
}

namespace {

// The working directory first, then every folder on PATH. A word with "/" is a path already.
std::string Find(const std::string& word, Wanted wanted) {
  if (word.find('/') != std::string::npos) return IsWanted(word, wanted) ? word : std::string();
  std::string found = FindInFolder("", word, wanted);
  if (!found.empty()) return found;
  const char* path = std::getenv("PATH");
  std::string_view rest = path ? path : "";
  while (path) {
    size_t colon = rest.find(':');
    found = FindInFolder(std::string(rest.substr(0, colon)), word, wanted);
    if (!found.empty()) return found;
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  // Debian installs the game's ports and deutex in /usr/games, which root's PATH lacks.
  if (!GamesFolder().empty()) return FindInFolder(GamesFolder(), word, wanted);
  return {};
}

}  // namespace

std::string HostFindProgram(const std::string& word) {
  return Find(word, Wanted::Program);
}

// Without the execute permission a file is no program here.
std::string HostFindFile(const std::string& word) {
  return Find(word, Wanted::AnyFile);
}

std::string HostSignalName(int signalNumber) {
  const char* name = strsignal(signalNumber);
  return name ? name : "unknown signal";
}

namespace {

// The terminal's modes, with what was typed and not yet read dropped; a signal may interrupt
// the wait for the output to drain.
bool SetModesDropKeys(const termios& modes) {
  while (tcsetattr(STDIN_FILENO, TCSAFLUSH, &modes) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

}  // namespace

// Any key, typed on the terminal while it is the shell's: read without echo and without
// waiting for a line end; what was typed before is dropped, so that only a new key counts.
void HostWaitAnyKey(std::string_view prompt) {
  if (!isatty(STDIN_FILENO)) return;
  termios normal;
  if (tcgetattr(STDIN_FILENO, &normal) != 0) return;
  HostSay(prompt);
  termios single = normal;
  single.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ISIG));
  single.c_cc[VMIN] = 1;
  single.c_cc[VTIME] = 0;
  if (!SetModesDropKeys(single)) return;
  char key;
  while (read(STDIN_FILENO, &key, 1) < 0 && errno == EINTR) {
  }
  // The rest of a key that sends several bytes (an arrow) goes with it.
  timespec settle = {0, 30 * 1000 * 1000};
  nanosleep(&settle, nullptr);
  // The launcher takes the terminal back right after (the wait comes only while it holds the
  // terminal), setting its own modes whatever these are, and says so if the terminal refuses
  // those; a refusal here changes nothing the user meets.
  SetModesDropKeys(normal);
}

std::string HostGamesFolder() {
  return "/usr/games";
}

std::string HostFinalPath(const std::string& path) {
  char* resolved = realpath(path.c_str(), nullptr);
  if (!resolved) return path;
  std::string final = resolved;
  free(resolved);
  return final;
}

bool HostInterpreterIsSystemDefault() {
  return false;
}

bool HostGraphicalSessionMissing() {
  auto unset = [](const char* name) {
    const char* value = std::getenv(name);
    return !value || !*value;
  };
  return unset("DISPLAY") && unset("WAYLAND_DISPLAY") && unset("SDL_VIDEODRIVER");
}

namespace {

// Makes `group` the terminal's foreground process group. A process of a background group
// may do so only with SIGTTOU held back. Async-signal-safe.
void GiveTerminalTo(pid_t group) {
  sigset_t hold, old;
  sigemptyset(&hold);
  sigaddset(&hold, SIGTTOU);
  sigprocmask(SIG_BLOCK, &hold, &old);
  tcsetpgrp(STDIN_FILENO, group);
  sigprocmask(SIG_SETMASK, &old, nullptr);
}

// The program was stopped from the keyboard (Ctrl-Z): the launcher takes the terminal back
// and stops too, so that the shell gets it; once continued in the foreground, the program
// gets the terminal and runs on. Where nothing can continue the launcher (no job control),
// the stop comes to nothing and the program runs on at once.
void StopAlongWithProgram(pid_t child) {
  GiveTerminalTo(getpgrp());
  raise(SIGTSTP);
  if (tcgetpgrp(STDIN_FILENO) == getpgrp()) GiveTerminalTo(child);
  kill(-child, SIGCONT);
}

}  // namespace

// Starts the program with these arguments and waits for it; the child gets the default
// handlers of the signals the launcher ignores, and its status is never looked at. Where the
// launcher holds the terminal, the program runs as a process group of its own in the
// terminal's foreground, as a shell runs a job: the keyboard's signals reach it alone, and
// the launcher can end it whole.
std::string HostStartAndWait(const std::string& program, const std::vector<std::string>& words,
                             const std::string& folder) {
  std::vector<char*> argv;
  for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);

  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  GiveChildSignalDefaults(attributes);
  short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
  // During the start a break is the launcher's too (BreakEndsAtOnce): the program shares its
  // process group, so that Ctrl-C reaches both.
  bool ownGroup = !CurrentConsoleBackend().BreakEndsAtOnce() &&
                  CurrentConsoleBackend().HoldsTerminal() && isatty(STDIN_FILENO) &&
                  tcgetpgrp(STDIN_FILENO) == getpgrp();
  if (ownGroup) {
    posix_spawnattr_setpgroup(&attributes, 0);
    flags |= POSIX_SPAWN_SETPGROUP;
    ownGroup = posix_spawn_file_actions_addtcsetpgrp_np(&actions, STDIN_FILENO) == 0;
    if (!ownGroup) flags &= ~POSIX_SPAWN_SETPGROUP;
  }
  posix_spawnattr_setflags(&attributes, flags);
  const bool inFolder = !folder.empty();
  if (inFolder && posix_spawn_file_actions_addchdir_np(&actions, folder.c_str()) != 0) {
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return std::strerror(ENOMEM);
  }

  // The signals that end the launcher wait until the handlers know the program.
  sigset_t ending, old;
  sigemptyset(&ending);
  for (int signal : {SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&ending, signal);
  sigprocmask(SIG_BLOCK, &ending, &old);
  pid_t child;
  int error = posix_spawn(&child, program.c_str(), ownGroup || inFolder ? &actions : nullptr,
                          &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (error == 0) {
    childOwnsTerminal = ownGroup;
    childLeadsGroup = ownGroup;
    runningChild = child;
  }
  sigprocmask(SIG_SETMASK, &old, nullptr);
  if (error != 0) {
    // The child may have taken the terminal before the system refused to run the program
    // (no "#!" line, a DOS executable, a missing interpreter): it is the launcher's again.
    if (ownGroup) GiveTerminalTo(getpgrp());
    return std::strerror(error);
  }

  for (;;) {
    int status = 0;
    pid_t done = waitpid(child, &status, ownGroup ? WUNTRACED : 0);
    if (done < 0 && errno == EINTR) continue;
    if (done == child && WIFSTOPPED(status)) {
      StopAlongWithProgram(child);
      continue;
    }
    if (done == child && WIFEXITED(status)) LastHostEnding().exitCode = WEXITSTATUS(status);
    if (done == child && WIFSIGNALED(status)) LastHostEnding().signal = WTERMSIG(status);
    break;
  }
  runningChild = 0;
  if (ownGroup) GiveTerminalTo(getpgrp());
  childOwnsTerminal = 0;
  childLeadsGroup = 0;
  return {};
}

bool HostEndRunningProgram(int signalNumber) {
  pid_t child = runningChild;
  if (child <= 0) return false;
  // The whole group, so that what the program started in turn goes too; a stopped one must
  // run to see the signal.
  pid_t target = childLeadsGroup ? -child : child;
  kill(target, signalNumber);
  kill(target, SIGCONT);
  constexpr int kGraceSteps = 100;  // 10 ms each: a second to end on its own
  timespec step = {0, 10 * 1000 * 1000};
  bool gone = false;
  for (int i = 0; i < kGraceSteps && !gone; ++i) {
    waitpid(child, nullptr, WNOHANG);  // reaped once it has ended, so that it counts as gone
    gone = kill(target, 0) != 0;
    if (!gone) nanosleep(&step, nullptr);
  }
  if (!gone) {
    kill(target, SIGKILL);
    waitpid(child, nullptr, 0);
  }
  runningChild = 0;
  if (childOwnsTerminal) GiveTerminalTo(getpgrp());
  return true;
}

namespace {

// The program whose output is read (0: none), the pipe's reading end (-1 once it is closed),
// and how it ended.
pid_t readingChild = 0;
int readingPipe = -1;
ProgramEnding readingEnding;

long MillisecondsSince(const timespec& start) {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
}

// Whether the program has ended, without reaping it: its process group stays while it is
// unreaped, so what it left in the group can still be ended.
bool ReadingChildEnded() {
  siginfo_t info = {};
  return waitid(P_PID, static_cast<id_t>(readingChild), &info, WEXITED | WNOHANG | WNOWAIT) != 0 ||
         info.si_pid != 0;
}

// The program has ended or is to end: whatever is left of its group goes, it is reaped, and
// the pipe closed.
void ReapReadingChild(bool byItself) {
  kill(-readingChild, SIGKILL);
  int status = 0;
  while (waitpid(readingChild, &status, 0) < 0 && errno == EINTR) {
  }
  readingEnding = {};
  if (byItself) {
    readingEnding.byItself = true;
    if (WIFEXITED(status)) readingEnding.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) readingEnding.signal = WTERMSIG(status);
  }
  readingChild = 0;
  runningChild = 0;
  childLeadsGroup = 0;
  if (readingPipe >= 0) close(readingPipe);
  readingPipe = -1;
}

}  // namespace

// The program runs as a process group of its own outside the terminal's foreground: it never
// reads the terminal (its input is /dev/null) and the launcher ends it whole.
std::string HostStartReading(const std::vector<std::string>& words) {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return std::strerror(errno);
  std::vector<char*> argv;
  for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, ends[1], STDERR_FILENO);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  GiveChildSignalDefaults(attributes);
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes,
                           POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);

  // The signals that end the launcher wait until the handlers know the program.
  sigset_t ending, old;
  sigemptyset(&ending);
  for (int signal : {SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&ending, signal);
  sigprocmask(SIG_BLOCK, &ending, &old);
  pid_t child;
  int error = posix_spawn(&child, words[0].c_str(), &actions, &attributes, argv.data(), environ);
  if (error == 0) {
    childOwnsTerminal = 0;
    childLeadsGroup = 1;
    runningChild = child;
  }
  sigprocmask(SIG_SETMASK, &old, nullptr);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  close(ends[1]);
  if (error != 0) {
    close(ends[0]);
    return std::strerror(error);
  }
  fcntl(ends[0], F_SETFL, fcntl(ends[0], F_GETFL) | O_NONBLOCK);
  readingChild = child;
  readingPipe = ends[0];
  readingEnding = {};
  return {};
}

bool HostReadOutput(std::string& output, int milliseconds) {
  if (readingChild == 0) return false;
  timespec start;
  clock_gettime(CLOCK_MONOTONIC, &start);
  for (;;) {
    const long left = std::max(0L, milliseconds - MillisecondsSince(start));
    if (readingPipe >= 0) {
      pollfd ready = {readingPipe, POLLIN, 0};
      int count = poll(&ready, 1, static_cast<int>(left));
      if (count < 0 && errno == EINTR) continue;
      if (count <= 0) return true;  // the time is up
      char buffer[4096];
      ssize_t got = read(readingPipe, buffer, sizeof buffer);
      if (got > 0) {
        output.append(buffer, static_cast<size_t>(got));
        return true;
      }
      if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      // Every writer has closed it: the program is ending.
      close(readingPipe);
      readingPipe = -1;
      continue;
    }
    if (ReadingChildEnded()) {
      ReapReadingChild(true);
      return false;
    }
    if (left == 0) return true;
    timespec step = {0, std::min(left, 10L) * 1000 * 1000};
    nanosleep(&step, nullptr);
  }
}

ProgramEnding HostEndReading() {
  if (readingChild == 0) return readingEnding;
  bool byItself = ReadingChildEnded();
  if (!byItself) {
    kill(-readingChild, SIGTERM);
    constexpr int kGraceSteps = 100;  // 10 ms each: a second to end on its own
    timespec step = {0, 10 * 1000 * 1000};
    for (int i = 0; i < kGraceSteps && !ReadingChildEnded(); ++i) nanosleep(&step, nullptr);
  }
  ReapReadingChild(byItself);
  return readingEnding;
}

std::string HostStartInterpreter(const std::string& comspec, std::string_view parameters) {
  return HostStartAndWait(comspec, {comspec, std::string(parameters)});
}

void HostIgnoreBreak() {
  struct sigaction ignore = {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  if (!CurrentConsoleBackend().BreakEndsAtOnce()) sigaction(SIGINT, &ignore, &savedInterrupt);
  sigaction(SIGQUIT, &ignore, &savedQuit);
  struct sigaction stop = ignore;
  stop.sa_handler = SIG_DFL;
  sigaction(SIGTSTP, &stop, &savedStop);
}

void HostRestoreBreak() {
  if (!CurrentConsoleBackend().BreakEndsAtOnce()) sigaction(SIGINT, &savedInterrupt, nullptr);
  sigaction(SIGQUIT, &savedQuit, nullptr);
  sigaction(SIGTSTP, &savedStop, nullptr);
}
