#pragma once
// The test seam of the outside programs, used by platform/program_recorder.cpp: every command
// interpreter call can go to a recorder instead of the host.

#include <string>
#include <string_view>
#include <vector>

using CommandRecorder = void (*)(std::string_view parameters);
// nullptr: commands go to the host again.
void UseCommandRecorder(CommandRecorder recorder);
// Programs started directly (RunProgram) go to this recorder, with their words; nullptr: to the
// host again.
using ProgramRecorder = void (*)(const std::vector<std::string>& words);
void UseProgramRecorder(ProgramRecorder recorder);
// The folder searched after PATH for the game and its ports ("/usr/games" on Linux, where
// Debian installs them); "" searches none. Tests leave the machine's games out.
void UseGamesFolder(std::string_view folder);
void UseSystemGamesFolder();
// The command's built-in `copy` carried out quietly, nothing started: what a recorder does so
// that the files a copy makes appear as they would.
void CarryOutBuiltInsQuietly(std::string_view parameters);
