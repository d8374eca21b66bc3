#pragma once
// The host half of the outside programs, used by platform/process.cpp (and, for its signal
// handlers, by the host's terminal code).

#include <string>
#include <string_view>
#include <vector>

#include "platform/process.h"

// One line on the terminal, which is in its normal mode while the interpreter runs.
void HostSay(std::string_view text);
// What the built-in `copy` asks of the host's files. Paths are as ResolveDosName gives them.
bool HostIsRegularFile(const std::string& path);
bool HostIsDirectory(const std::string& path);
bool HostSameFile(const std::string& a, const std::string& b);
std::string HostLeafName(const std::string& path);
std::string HostPathInFolder(const std::string& folder, const std::string& leaf);
// Copies `from` over `to` by way of a hidden file beside it, so that a failed copy leaves the
// old `to` whole; false when the copy failed.
bool HostCopyFileReplacing(const std::string& from, const std::string& to);
// The program file a command word names (see FindProgramFile), or "".
std::string HostFindProgram(const std::string& word);
// The first regular file the same search finds, whether or not it is a program, or "".
std::string HostFindFile(const std::string& word);
// Starts the program with these words as its arguments (words[0] its name) and waits for it,
// in `folder` when one is given. Returns "" once it has run, or the system's reason when it
// could not be started (the launcher holds the terminal again then, as after a program).
std::string HostStartAndWait(const std::string& program, const std::vector<std::string>& words,
                             const std::string& folder = {});
// How the last program started ended: its exit code, or the signal that ended it (0: none).
struct HostEnding {
  int exitCode = 0;
  int signal = 0;
};
HostEnding& LastHostEnding();
// The system's name of a signal ("Segmentation fault").
std::string HostSignalName(int signalNumber);
// Says `prompt` and waits for any key on the terminal while it is in its normal mode; says
// nothing and waits for nothing without a terminal to read a key from.
void HostWaitAnyKey(std::string_view prompt);
// The path with every symbolic link followed, or the path itself when that fails.
std::string HostFinalPath(const std::string& path);
// Where the system installs games ("" where it has no such folder), and the folder searched
// after PATH as it is now (the seam may change it).
std::string HostGamesFolder();
const std::string& GamesFolder();
bool HostInterpreterIsSystemDefault();
bool HostGraphicalSessionMissing();
// Starts the command interpreter COMSPEC with the one parameter text and waits for it;
// returns as HostStartAndWait does.
std::string HostStartInterpreter(const std::string& comspec, std::string_view parameters);
// While an outside program runs, the keys that end the launcher go to the program instead,
// and a job-control stop stops the launcher at once, the terminal being the program's.
void HostIgnoreBreak();
void HostRestoreBreak();
// A program whose output the launcher reads (see StartReadingProgram): started, read within a
// time limit, ended.
std::string HostStartReading(const std::vector<std::string>& words);
bool HostReadOutput(std::string& output, int milliseconds);
ProgramEnding HostEndReading();
// Ends the outside program that is running, with every process of its group, and takes the
// terminal back from it; false when none runs. Async-signal-safe: for the signals that end
// the launcher.
bool HostEndRunningProgram(int signalNumber);
