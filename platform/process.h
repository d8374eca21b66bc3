#pragma once
// Outside programs and the rest of the host: the command interpreter, the environment, the
// speaker.

#include <string>
#include <string_view>
#include <vector>

// Runs one command through the command interpreter and waits for it. `parameters` is the
// whole parameter text ("/C " and the command). With COMSPEC set and not empty, that program
// is started with exactly this one argument. Otherwise the built-in interpreter runs the
// command: `copy SRC DST`, or a program found in the working directory or on PATH, its
// arguments split at blanks. No POSIX shell is ever involved. Returns "" when the program
// started (whatever became of it), else why the system would not start it, naming the
// program: "doom: Exec format error", "COMSPEC=/dos/COMMAND.COM: No such file or directory".
std::string RunCommandInterpreter(std::string_view parameters);

// A command's words as the built-in interpreter and the programs it starts receive them: split
// at blanks, a run of blanks counting as one.
std::vector<std::string> SplitWords(std::string_view command);

// Whether commands go to the built-in interpreter: COMSPEC is unset or empty.
bool BuiltInInterpreterRuns();

// The built-in interpreter on its own (the command without "/C "); returns as
// RunCommandInterpreter does.
std::string RunBuiltInInterpreter(std::string_view command);

// The program file a command word names, found as the built-in interpreter finds it: in the
// working directory, then on PATH, ignoring case, ".com" or ".exe" optional; "" when none.
std::string FindProgramFile(std::string_view word);
// The file a command word names that FindProgramFile passes over because it cannot be
// executed (no execute permission; on Windows not a .com or .exe), found the same way; ""
// when a program is found or no file at all.
std::string FindUnrunnableFile(std::string_view word);

// Starts the program words[0] (a path, as FindProgramFile gives it) directly with the other
// words as its arguments, never through an interpreter, and waits for it; the terminal is the
// program's meanwhile, as with RunCommandInterpreter, and it returns as that does.
std::string RunProgram(const std::vector<std::string>& words);
// RunProgram with `folder` as the program's working directory ("" keeps the launcher's). The
// program and the files among its words are named by full paths, or by paths from `folder`.
std::string RunProgramIn(std::string_view folder, const std::vector<std::string>& words);

// The file name a program path comes to once every symbolic link is followed, without a
// ".exe" ending: the name the program was installed as ("/usr/games/doom" gives
// "chocolate-doom" where that is Debian's choice for the alternative).
std::string FinalProgramName(std::string_view path);

// Whether COMSPEC names the system's own interpreter (Windows' cmd.exe, which is always set
// there): for choosing how the game is started it counts as unset. Never on this system's
// POSIX side, where COMSPEC is the user's own choice.
bool InterpreterIsSystemDefault();

// Whether a game that opens a window has nowhere to open it: no X or Wayland display and no
// SDL video driver chosen. Never on Windows.
bool GraphicalSessionMissing();

// Programs whose output the launcher reads, such as a port's search of the local network:
// started without the terminal, which stays the launcher's, with standard input empty and
// standard output and error into one pipe; one such program at a time. The launcher reads in
// slices of time, so that it can look at the keyboard in between.

// How a program whose output was read came to its end.
struct ProgramEnding {
  bool byItself = false;  // it ended on its own; false when it was ended, or never started
  int exitCode = 0;
  int signal = 0;  // the signal that ended it on its own (0: none)
};

// Starts the program words[0] (a path) with the other words as its arguments. Returns "" when
// it started, else the system's reason ("No such file or directory").
std::string StartReadingProgram(const std::vector<std::string>& words);
// Waits at most `milliseconds` for the program to write or to end, and appends what it wrote to
// `output` (at most kProgramOutputLimit bytes in all; the rest is read and dropped). True while
// it may write more; false once it has ended and all it wrote is read.
bool ReadProgramOutput(std::string& output, int milliseconds);
constexpr size_t kProgramOutputLimit = 256 * 1024;
// Ends the program, and what it started, when it still runs; returns how it ended.
ProgramEnding EndReadingProgram();

// The PC speaker: nothing to switch off on this system.
void SpeakerOff();
