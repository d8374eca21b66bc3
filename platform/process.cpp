#include "platform/process.h"

#include <cstdlib>

#include "console/console.h"
#include "console/console_backend.h"
#include "platform/files.h"
#include "platform/process_host.h"
#include "platform/process_seam.h"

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

namespace {

CommandRecorder commandRecorder = nullptr;
ProgramRecorder programRecorder = nullptr;
std::string gamesFolder = HostGamesFolder();

// The command without the interpreter's "/C " switch.
std::string_view CommandOf(std::string_view parameters) {
  if (parameters.size() >= 2 && parameters[0] == '/' && UpperDosChar(parameters[1]) == 'C') {
    parameters.remove_prefix(2);
    if (!parameters.empty() && parameters[0] == ' ') parameters.remove_prefix(1);
  }
  return parameters;
}

// The built-in `copy SRC DST` (words[0] is "copy"), saying what it did like a DOS interpreter;
// quiet when `talk` is false.
void CopyCommand(const std::vector<std::string>& words, bool talk) {
  auto say = [talk](std::string_view text) {
    if (talk) HostSay(text);
  };
  if (words.size() < 3) {
    say("Required parameter missing");
    return;
  }
  const std::string& source = words[1];
  std::string from = ResolveDosName(source);
  if (!HostIsRegularFile(from)) {
    say("File not found - " + source);
    return;
  }
  std::string to = ResolveDosName(words[2]);
  if (HostIsDirectory(to)) to = ResolveDosName(HostPathInFolder(to, HostLeafName(from)));
  if (HostSameFile(from, to)) {
    say("File cannot be copied onto itself");
    say("        0 file(s) copied.");
    return;
  }
  if (!HostCopyFileReplacing(from, to)) {
    say("File creation error - " + words[2]);
    say("        0 file(s) copied.");
    return;
  }
  say("        1 file(s) copied.");
}

// The program as the user knows it: a file of the working directory by its own name.
std::string ShownProgramName(const std::string& program) {
  return program.starts_with("./") ? program.substr(2) : program;
}

HostEnding lastEnding;

// A program that ended with a failure leaves what it printed on the terminal, with one line
// below it naming how it ended, until a key is pressed; one that ended well returns at once.
void SayHowItEnded(const std::string& program) {
  const HostEnding& end = lastEnding;
  if (end.exitCode == 0 && end.signal == 0) return;
  std::string line = FinalProgramName(program) + " ended ";
  if (end.signal != 0) {
    line += "by signal " + std::to_string(end.signal) + " (" + HostSignalName(end.signal) + ")";
  } else {
    line += "with exit code " + std::to_string(end.exitCode);
  }
  HostSay("");
  HostSay(line);
  if (CurrentConsoleBackend().HoldsTerminal()) HostWaitAnyKey("Press any key");
}

// Starts `program` with `start` and waits for it: "" when it ran (how it ended said when it
// failed), or why it could not be started.
template <typename Start>
std::string StartAndWatch(const std::string& program, Start start) {
  lastEnding = {};
  std::string reason = start();
  if (reason.empty()) SayHowItEnded(program);
  return reason;
}

std::string StartAndWait(const std::string& program, const std::vector<std::string>& words,
                         const std::string& folder = {}) {
  return StartAndWatch(program, [&] { return HostStartAndWait(program, words, folder); });
}

// "" when the command ran, or why its program could not be started.
std::string RunCommand(std::string_view command, bool startPrograms) {
  std::vector<std::string> words = SplitWords(command);
  if (words.empty()) return {};
  if (SameNameIgnoringCase(words[0], "copy")) {
    CopyCommand(words, startPrograms);
    return {};
  }
  if (!startPrograms) return {};
  std::string program = HostFindProgram(words[0]);
  if (program.empty()) {
    HostSay("Bad command or file name");
    return {};
  }
  words[0] = program;
  std::string reason = StartAndWait(program, words);
  return reason.empty() ? reason : ShownProgramName(program) + ": " + reason;
}

// Runs `start` with the terminal handed to the outside program: the screen as drawn so far on
// it, its normal mode, and the keys that end the launcher the program's; then takes it back.
template <typename Start>
std::string WithTerminalGiven(Start start) {
  PresentScreen();
  CurrentConsoleBackend().Suspend();
  HostIgnoreBreak();
  std::string failure = start();
  HostRestoreBreak();
  CurrentConsoleBackend().Resume();
  return failure;
}

}  // namespace

std::string RunCommandInterpreter(std::string_view parameters) {
  // Whatever the command did, the working directory may not be as it was.
  DirectoryListingChanged();
  if (commandRecorder) {
    commandRecorder(parameters);
    return {};
  }
  return WithTerminalGiven([parameters]() -> std::string {
    if (BuiltInInterpreterRuns()) return RunBuiltInInterpreter(CommandOf(parameters));
    std::string comspec = std::getenv("COMSPEC");
    std::string reason =
        StartAndWatch(comspec, [&] { return HostStartInterpreter(comspec, parameters); });
    return reason.empty() ? reason : "COMSPEC=" + comspec + ": " + reason;
  });
}

std::string RunProgram(const std::vector<std::string>& words) {
  return RunProgramIn("", words);
}

std::string RunProgramIn(std::string_view folder, const std::vector<std::string>& words) {
  if (words.empty()) return {};
  DirectoryListingChanged();
  if (programRecorder) {
    programRecorder(words);
    return {};
  }
  return WithTerminalGiven([&words, folder]() -> std::string {
    std::string reason = StartAndWait(words[0], words, std::string(folder));
    return reason.empty() ? reason : ShownProgramName(words[0]) + ": " + reason;
  });
}

std::string FinalProgramName(std::string_view path) {
  std::string final = HostFinalPath(std::string(path));
  size_t slash = final.find_last_of("/\\");
  std::string name = slash == std::string::npos ? final : final.substr(slash + 1);
  if (name.size() > 4 &&
      SameNameIgnoringCase(std::string_view(name).substr(name.size() - 4), ".exe")) {
    name.resize(name.size() - 4);
  }
  return name;
}

bool InterpreterIsSystemDefault() {
  return !BuiltInInterpreterRuns() && HostInterpreterIsSystemDefault();
}

bool GraphicalSessionMissing() {
  return HostGraphicalSessionMissing();
}

bool BuiltInInterpreterRuns() {
  const char* comspec = std::getenv("COMSPEC");
  return !comspec || !*comspec;
}

std::string RunBuiltInInterpreter(std::string_view command) {
  return RunCommand(command, true);
}

std::string FindProgramFile(std::string_view word) {
  return HostFindProgram(std::string(word));
}

std::string FindUnrunnableFile(std::string_view word) {
  if (!FindProgramFile(word).empty()) return {};
  return HostFindFile(std::string(word));
}

void UseCommandRecorder(CommandRecorder recorder) {
  commandRecorder = recorder;
}

HostEnding& LastHostEnding() {
  return lastEnding;
}

const std::string& GamesFolder() {
  return gamesFolder;
}

void UseGamesFolder(std::string_view folder) {
  gamesFolder = folder;
}

void UseSystemGamesFolder() {
  gamesFolder = HostGamesFolder();
}

void UseProgramRecorder(ProgramRecorder recorder) {
  programRecorder = recorder;
}

void CarryOutBuiltInsQuietly(std::string_view parameters) {
  RunCommand(CommandOf(parameters), false);
}

std::string StartReadingProgram(const std::vector<std::string>& words) {
  if (words.empty()) return "no program";
  EndReadingProgram();
  return HostStartReading(words);
}

bool ReadProgramOutput(std::string& output, int milliseconds) {
  std::string more;
  const bool going = HostReadOutput(more, milliseconds);
  if (output.size() < kProgramOutputLimit) {
    output.append(more, 0, kProgramOutputLimit - output.size());
  }
  return going;
}

ProgramEnding EndReadingProgram() {
  return HostEndReading();
}

void SpeakerOff() {}
