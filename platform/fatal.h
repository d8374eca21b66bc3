#pragma once
// Ending the program: the one fatal I/O stop and the ordinary ends. Both throw ProgramEnd,
// which the entry point catches to restore the terminal and exit, and tests catch to look
// at the exit code and the screen without the test process ending.

#include <string>

struct ProgramEnd {
  int exitCode;
};

// DOS error numbers the launcher reports.
namespace DosError {
constexpr int FileNotFound = 2, PathNotFound = 3, AccessDenied = 5, DiskWriteFault = 101,
              InvalidNumericFormat = 106, WriteProtected = 150, DriveNotReady = 152;
}

// Where a failure happened, reported as SSSS:OOOO. One value per kind of operation.
namespace FailPlace {
constexpr unsigned Create = 0x0001, Open = 0x0002, Read = 0x0003, Write = 0x0004, Close = 0x0005,
                   Number = 0x0006;
}

// "Runtime error 002 at 0000:0002." for error 2 at place 2.
std::string FatalReportLine(int errorNumber, unsigned place);

// The fatal I/O stop: the report line is written with a line break at the start of a line
// below everything drawn, the screen presented, and the program ends with the error number as
// exit code.
[[noreturn]] void FatalIoStop(int errorNumber, unsigned place);

// Ends the program with an exit code, leaving the screen as drawn.
[[noreturn]] void EndProgram(int exitCode);

// Ctrl-C or Ctrl-Break at a key read: "^C" and a line break where the report line would go,
// exit code 255.
[[noreturn]] void BreakProgram();
