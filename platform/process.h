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
// arguments split at blanks. No POSIX shell is ever involved.
void RunCommandInterpreter(std::string_view parameters);

// The built-in interpreter on its own (the command without "/C ").
void RunBuiltInInterpreter(std::string_view command);

// Tests and the fuzzer: when set, every command interpreter call appends its parameter text
// here and starts nothing; a built-in `copy` is still carried out so that the files it makes
// appear as they would.
void RecordOutsidePrograms(std::vector<std::string>* log);

// The PC speaker: nothing to switch off on this system.
void SpeakerOff();
