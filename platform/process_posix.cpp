#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "platform/files.h"
#include "platform/process_host.h"
#include "platform/terminal.h"
#include "platform/text_file.h"

extern char** environ;

namespace {

struct sigaction savedInterrupt, savedQuit, savedStop;

// The outside program being waited for (0: none), and whether it runs as a process group of
// its own in the terminal's foreground. Read by the signal handlers.
volatile sig_atomic_t runningChild = 0;
volatile sig_atomic_t childOwnsTerminal = 0;

bool IsRegular(const std::string& path, struct stat& st) {
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsExecutableFile(const std::string& path) {
  struct stat st;
  return IsRegular(path, st) && access(path.c_str(), X_OK) == 0;
}

// A program in `folder` named `word` ignoring case, or `word` with ".com" or ".exe" left off
// (an entry named exactly the word first, then the DOS order: .com before .exe).
std::string FindInFolder(const std::string& folder, const std::string& word) {
  std::string prefix = folder.empty() ? "./" : folder + "/";
  if (IsExecutableFile(prefix + word)) return prefix + word;
  DIR* directory = opendir(folder.empty() ? "." : folder.c_str());
  if (!directory) return {};
  const std::string wanted[3] = {word, word + ".com", word + ".exe"};
  std::string best;
  int bestRank = 3;
  while (const dirent* entry = readdir(directory)) {
    for (int rank = 0; rank < bestRank; ++rank) {
      if (SameNameIgnoringCase(entry->d_name, wanted[rank]) &&
          IsExecutableFile(prefix + entry->d_name)) {
        best = prefix + entry->d_name;
        bestRank = rank;
        break;
      }
    }
    if (bestRank == 0) break;
  }
  closedir(directory);
  return best;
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
  // A target that is a symbolic link stays one: the file it points to gets the copy.
  std::string to = FollowLinks(target);
  size_t slash = to.rfind('/');
  std::string temp = (slash == std::string::npos ? std::string() : to.substr(0, slash + 1)) +
                     ".bhrcopy-" + std::to_string(getpid()) + ".tmp";
  int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
  int unfinished = NoteUnfinishedFile(temp);
  // A leftover of an earlier run, or a link planted under the name, is removed, never followed.
  unlink(temp.c_str());
  int out = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  bool ok = in >= 0 && out >= 0;
  char buffer[65536];
  while (ok) {
    ssize_t got = read(in, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      ok = got == 0;
      break;
    }
    for (ssize_t done = 0; ok && done < got;) {
      ssize_t put = write(out, buffer + done, static_cast<size_t>(got - done));
      if (put < 0 && errno == EINTR) continue;
      ok = put > 0;
      if (ok) done += put;
    }
  }
  if (in >= 0) close(in);
  if (out >= 0 && close(out) != 0) ok = false;
  if (ok && rename(temp.c_str(), to.c_str()) != 0) ok = false;
  if (!ok) unlink(temp.c_str());
  ForgetUnfinishedFile(unfinished);
  return ok;
}

// The working directory first, then every folder on PATH. A word with "/" is a path already.
std::string HostFindProgram(const std::string& word) {
  if (word.find('/') != std::string::npos) return IsExecutableFile(word) ? word : std::string();
  std::string found = FindInFolder("", word);
  if (!found.empty()) return found;
  const char* path = std::getenv("PATH");
  std::string_view rest = path ? path : "";
  while (path) {
    size_t colon = rest.find(':');
    found = FindInFolder(std::string(rest.substr(0, colon)), word);
    if (!found.empty()) return found;
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  return {};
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
void HostStartAndWait(const std::string& program, const std::vector<std::string>& words) {
  std::vector<char*> argv;
  for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);

  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  sigset_t defaults, noMask;
  sigemptyset(&defaults);
  for (int signal : {SIGINT, SIGQUIT, SIGXFSZ, SIGPIPE, SIGTSTP}) sigaddset(&defaults, signal);
  sigemptyset(&noMask);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setsigmask(&attributes, &noMask);
  short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
  // During the start a break is the launcher's too (BreakEndsAtOnce): the program shares its
  // process group, so that Ctrl-C reaches both.
  bool ownGroup =
      !BreakEndsAtOnce() && isatty(STDIN_FILENO) && tcgetpgrp(STDIN_FILENO) == getpgrp();
  if (ownGroup) {
    posix_spawnattr_setpgroup(&attributes, 0);
    flags |= POSIX_SPAWN_SETPGROUP;
    ownGroup = posix_spawn_file_actions_addtcsetpgrp_np(&actions, STDIN_FILENO) == 0;
    if (!ownGroup) flags &= ~POSIX_SPAWN_SETPGROUP;
  }
  posix_spawnattr_setflags(&attributes, flags);

  // The signals that end the launcher wait until the handlers know the program.
  sigset_t ending, old;
  sigemptyset(&ending);
  for (int signal : {SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&ending, signal);
  sigprocmask(SIG_BLOCK, &ending, &old);
  pid_t child;
  int error = posix_spawn(&child, program.c_str(), ownGroup ? &actions : nullptr, &attributes,
                          argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (error == 0) {
    childOwnsTerminal = ownGroup;
    runningChild = child;
  }
  sigprocmask(SIG_SETMASK, &old, nullptr);
  if (error != 0) return;

  for (;;) {
    int status = 0;
    pid_t done = waitpid(child, &status, ownGroup ? WUNTRACED : 0);
    if (done < 0 && errno == EINTR) continue;
    if (done == child && WIFSTOPPED(status)) {
      StopAlongWithProgram(child);
      continue;
    }
    break;
  }
  runningChild = 0;
  if (ownGroup) GiveTerminalTo(getpgrp());
  childOwnsTerminal = 0;
}

bool HostEndRunningProgram(int signalNumber) {
  pid_t child = runningChild;
  if (child <= 0) return false;
  // The whole group, so that what the program started in turn goes too; a stopped one must
  // run to see the signal.
  pid_t target = childOwnsTerminal ? -child : child;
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

void HostStartInterpreter(const std::string& comspec, std::string_view parameters) {
  HostStartAndWait(comspec, {comspec, std::string(parameters)});
}

void HostIgnoreBreak() {
  struct sigaction ignore = {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  if (!BreakEndsAtOnce()) sigaction(SIGINT, &ignore, &savedInterrupt);
  sigaction(SIGQUIT, &ignore, &savedQuit);
  struct sigaction stop = ignore;
  stop.sa_handler = SIG_DFL;
  sigaction(SIGTSTP, &stop, &savedStop);
}

void HostRestoreBreak() {
  if (!BreakEndsAtOnce()) sigaction(SIGINT, &savedInterrupt, nullptr);
  sigaction(SIGQUIT, &savedQuit, nullptr);
  sigaction(SIGTSTP, &savedStop, nullptr);
}
