#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "platform/files.h"
#include "platform/process_host.h"
#include "platform/text_file.h"

extern char** environ;

namespace {

struct sigaction savedInterrupt, savedQuit;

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

void HostCopy(const std::vector<std::string>& words, bool talk) {
  if (words.size() < 3) {
    if (talk) HostSay("Required parameter missing");
    return;
  }
  const std::string& source = words[1];
  std::string from = ResolveDosName(source);
  struct stat sourceStat;
  if (!IsRegular(from, sourceStat)) {
    if (talk) HostSay("File not found - " + source);
    return;
  }
  std::string to = ResolveDosName(words[2]);
  struct stat targetStat;
  if (stat(to.c_str(), &targetStat) == 0 && S_ISDIR(targetStat.st_mode)) {
    size_t slash = from.rfind('/');
    to = ResolveDosName(to + "/" + from.substr(slash == std::string::npos ? 0 : slash + 1));
  }
  if (stat(to.c_str(), &targetStat) == 0 && targetStat.st_dev == sourceStat.st_dev &&
      targetStat.st_ino == sourceStat.st_ino) {
    if (talk) HostSay("File cannot be copied onto itself");
    if (talk) HostSay("        0 file(s) copied.");
    return;
  }

  // Into a hidden file beside the target first, so a failed copy leaves the old target whole.
  // A target that is a symbolic link stays one: the file it points to gets the copy.
  to = FollowLinks(to);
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
  if (!ok) {
    if (talk) HostSay("File creation error - " + words[2]);
    if (talk) HostSay("        0 file(s) copied.");
    return;
  }
  if (talk) HostSay("        1 file(s) copied.");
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

// Starts the program with these arguments and waits for it; the child gets the default
// handlers of the signals the launcher ignores, and its status is never looked at.
void HostStartAndWait(const std::string& program, const std::vector<std::string>& words) {
  std::vector<char*> argv;
  for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);

  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults, noMask;
  sigemptyset(&defaults);
  for (int signal : {SIGINT, SIGQUIT, SIGXFSZ, SIGPIPE}) sigaddset(&defaults, signal);
  sigemptyset(&noMask);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setsigmask(&attributes, &noMask);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  pid_t child;
  int error = posix_spawn(&child, program.c_str(), nullptr, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  if (error != 0) return;
  while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
  }
}

void HostStartInterpreter(const std::string& comspec, std::string_view parameters) {
  HostStartAndWait(comspec, {comspec, std::string(parameters)});
}

void HostIgnoreBreak() {
  struct sigaction ignore = {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGINT, &ignore, &savedInterrupt);
  sigaction(SIGQUIT, &ignore, &savedQuit);
}

void HostRestoreBreak() {
  sigaction(SIGINT, &savedInterrupt, nullptr);
  sigaction(SIGQUIT, &savedQuit, nullptr);
}
