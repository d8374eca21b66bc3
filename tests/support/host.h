#pragma once
// What differs between the hosts in the tests' own set-up: the environment, and where the
// stand-in programs are.

#include <string>

void SetEnvironmentValue(const std::string& name, const std::string& value);
void RemoveEnvironmentValue(const std::string& name);

// What separates the folders of PATH: ':' on POSIX, ';' on Windows.
char PathSeparator();

// The file name of a program the launcher finds by `name` ("doom"): the name itself on
// POSIX, where the execute permission makes a program; "doom.exe" on Windows.
std::string ProgramFileName(const std::string& name);
// Whether a file without the execute permission is no program (POSIX), or the name decides
// (Windows).
bool ProgramsNeedExecutePermission();

// A stand-in program by its name in tests/support/standins ("record_args",
// "comspec_standin.sh"); on Windows the program of that name built for the tests.
std::string StandInProgram(const std::string& name);

// Whether the process with this id still runs (one that has ended but is not yet reaped does
// not count).
bool ProcessRuns(long pid);
