#pragma once
// Ending the program: the one fatal I/O stop and the ordinary end. Both throw ProgramEnd
// (console/program_end.h); Ctrl-C at a key read ends it through the console itself
// (BreakProgram, console/console.h).

#include <string>

#include "console/program_end.h"

// "Runtime error 002 at 0000:0002." for error 2 at place 2.
std::string FatalReportLine(int errorNumber, unsigned place);

// The fatal I/O stop: the report line is written with a line break at the start of a line
// below everything drawn, the screen presented, and the program ends with the error number as
// exit code.
[[noreturn]] void FatalIoStop(int errorNumber, unsigned place);

// Ends the program with an exit code, leaving the screen as drawn.
[[noreturn]] void EndProgram(int exitCode);
