#pragma once
// How the program ends: the exception that carries its exit code to the entry point (which
// restores the terminal and exits) or to a test (which looks at the exit code and the screen
// without the test process ending), and the DOS error numbers its failures are reported by.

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
