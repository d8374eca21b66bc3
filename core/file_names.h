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

// The add-on's patch files, as the game line loads them: in lower case, a patch's files
// together.
inline constexpr std::string_view kSpritePatchFiles[] = {"dsp.wad"};
inline constexpr std::string_view kSoundPatchFiles[] = {"dfx.wad"};
// The floor merge writes its product in this spelling too.
inline constexpr std::string_view kFloorPatchFile = "dfl.wad";
inline constexpr std::string_view kLevelPatchFiles[] = {"dlv.wad", kFloorPatchFile};
inline constexpr std::string_view kExtrasPatchFiles[] = {"dex.wad"};

// The installation products. The game line loads the merged WADs as patch files (dsp.wad,
// dfl.wad); the tool runner looks for them by these upper-case names.
inline constexpr std::string_view kSpriteProduct = "DSP.WAD";
// What the sprite and floor merges read: no game loads them unmerged.
inline constexpr std::string_view kSpriteInput = "BHRSPRT0.WAD";
inline constexpr std::string_view kFloorInput = "bhrflat0.wad";
inline constexpr std::string_view kFloorProduct = "DFL.WAD";
inline constexpr std::string_view kExecutableBackup = "OLD.EXE";
// The executable is backed up before it is patched, in the tool's own lower case.
inline constexpr std::string_view kExecutableBackupCommand = "copy doom.exe old.exe";
