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

// The PC speaker: nothing to switch off on this system.
void SpeakerOff();
