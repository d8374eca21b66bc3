#include "platform/process.h"

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "platform/console.h"
#include "platform/console_backend.h"
#include "platform/files.h"
#include "platform/text_file.h"

extern char** environ;

namespace {

std::vector<std::string>* recordedPrograms = nullptr;

char Lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// The interpreter's messages go straight to the terminal, which is in its normal mode then.
void Say(std::string_view text) {
  std::string line = std::string(text) + "\n";
  size_t done = 0;
  while (done < line.size()) {
    ssize_t put = write(STDOUT_FILENO, line.data() + done, line.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return;
    done += static_cast<size_t>(put);
  }
}

// The command's words: split at blanks, runs of blanks count as one.
std::vector<std::string> SplitWords(std::string_view command) {
  std::vector<std::string> words;
  size_t at = 0;
  while (at < command.size()) {
    while (at < command.size() && command[at] == ' ') ++at;
    size_t end = at;
    while (end < command.size() && command[end] != ' ') ++end;
    if (end > at) words.emplace_back(command.substr(at, end - at));
    at = end;
  }
  return words;
}

// The command without the interpreter's "/C " switch.
std::string_view CommandOf(std::string_view parameters) {
  if (parameters.size() >= 2 && parameters[0] == '/' && Lower(parameters[1]) == 'c') {
    parameters.remove_prefix(2);
    if (!parameters.empty() && parameters[0] == ' ') parameters.remove_prefix(1);
  }
  return parameters;
}

bool IsRegular(const std::string& path, struct stat& st) {
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsExecutableFile(const std::string& path) {
  struct stat st;
  return IsRegular(path, st) && access(path.c_str(), X_OK) == 0;
}

// The built-in copy. Quiet in recording mode, where only its file matters.
void CopyCommand(const std::vector<std::string>& words, bool talk) {
  if (words.size() < 3) {
    if (talk) Say("Required parameter missing");
    return;
  }
  const std::string& source = words[1];
  std::string from = ResolveDosName(source);
  struct stat sourceStat;
  if (!IsRegular(from, sourceStat)) {
    if (talk) Say("File not found - " + source);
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
    if (talk) Say("File cannot be copied onto itself");
    if (talk) Say("        0 file(s) copied.");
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
    if (talk) Say("File creation error - " + words[2]);
    if (talk) Say("        0 file(s) copied.");
    return;
  }
  if (talk) Say("        1 file(s) copied.");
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

// The working directory first, then every folder on PATH. A word with "/" is a path already.
std::string FindProgram(const std::string& word) {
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
void StartAndWait(const std::string& program, const std::vector<std::string>& words) {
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

void RunCommand(std::string_view command, bool startPrograms) {
  std::vector<std::string> words = SplitWords(command);
  if (words.empty()) return;
  if (SameNameIgnoringCase(words[0], "copy")) {
    CopyCommand(words, startPrograms);
    return;
  }
  if (!startPrograms) return;
  std::string program = FindProgram(words[0]);
  if (program.empty()) {
    Say("Bad command or file name");
    return;
  }
  words[0] = program;
  StartAndWait(program, words);
}

}  // namespace

void RunCommandInterpreter(std::string_view parameters) {
  if (recordedPrograms) {
    recordedPrograms->emplace_back(parameters);
    RunCommand(CommandOf(parameters), false);
    return;
  }
  PresentScreen();
  CurrentConsoleBackend().Suspend();
  struct sigaction ignore = {}, oldInterrupt, oldQuit;
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGINT, &ignore, &oldInterrupt);
  sigaction(SIGQUIT, &ignore, &oldQuit);

  const char* comspec = std::getenv("COMSPEC");
  if (comspec && *comspec) {
    StartAndWait(comspec, {comspec, std::string(parameters)});
  } else {
    RunBuiltInInterpreter(CommandOf(parameters));
  }

  sigaction(SIGINT, &oldInterrupt, nullptr);
  sigaction(SIGQUIT, &oldQuit, nullptr);
  CurrentConsoleBackend().Resume();
}

void RunBuiltInInterpreter(std::string_view command) {
  RunCommand(command, true);
}

void RecordOutsidePrograms(std::vector<std::string>* log) {
  recordedPrograms = log;
}

void SpeakerOff() {}
