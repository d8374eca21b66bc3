#pragma once
// The test seam of the outside programs, used by platform/program_recorder.cpp: every command
// interpreter call can go to a recorder instead of the host.

#include <string_view>

using CommandRecorder = void (*)(std::string_view parameters);
// nullptr: commands go to the host again.
void UseCommandRecorder(CommandRecorder recorder);
// The command's built-in `copy` carried out quietly, nothing started: what a recorder does so
// that the files a copy makes appear as they would.
void CarryOutBuiltInsQuietly(std::string_view parameters);
