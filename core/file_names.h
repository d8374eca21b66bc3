#pragma once
// The names of the files the launcher reads and writes in the game directory, each once. Names
// match ignoring case on disk; where one file is spelled two ways on purpose, both spellings
// stand here side by side.

#include <string_view>

inline constexpr std::string_view kSettingsFileName = "bhrstart.cfg";
// The search at start-up looks for the settings file by its upper-case name.
inline constexpr std::string_view kSettingsFileSearchName = "BHRSTART.CFG";
// The start values: written as "Bhrstart.bak" at start, read as "bhrstart.bak" by the reset key
// and by the first copy, as the add-on has always spelled them.
inline constexpr std::string_view kBackupFileName = "Bhrstart.bak";
inline constexpr std::string_view kBackupFileReadName = "bhrstart.bak";
inline constexpr std::string_view kFirstCopyCommand = "copy bhrstart.bak bhrstart.cfg";
// The engine chosen with F8, one line beside the settings, which keep their 73 lines.
inline constexpr std::string_view kEngineChoiceFileName = "bhrstart.eng";

// The scratch files that pass a text and a number's decimal text through the disk.
inline constexpr std::string_view kScratchTextFileName = "chstr";
inline constexpr std::string_view kScratchNumberFileName = "chvar";
// The PWAD menu empties this file each time it opens.
inline constexpr std::string_view kPwadListFileName = "pwads";

inline constexpr std::string_view kBatchFileName = "bhr.bat";
// The game's IWAD, as the ports look for it in the game directory.
inline constexpr std::string_view kGameIwad = "doom.wad";
inline constexpr std::string_view kDocFileName = "bhr.txt";

// The installation products. The game line loads the merged WADs in lower case (" dsp.wad",
// " dfl.wad" among the patches); the tool runner looks for them by these upper-case names.
inline constexpr std::string_view kSpriteProduct = "DSP.WAD";
inline constexpr std::string_view kFloorProduct = "DFL.WAD";
inline constexpr std::string_view kExecutableBackup = "OLD.EXE";
// The executable is backed up before it is patched, in the tool's own lower case.
inline constexpr std::string_view kExecutableBackupCommand = "copy doom.exe old.exe";
