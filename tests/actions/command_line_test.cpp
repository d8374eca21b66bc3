/*
 * Checks the command line made from the launcher's choices: its text, the program started with it,
 * the BHR.BAT written from it and the notices that explain or stop it. A test sets fields of the
 * shared launcher state, queues the keys a notice will read and calls the builder through Run,
 * whose result tells whether it returned or was left waiting for a key. The fixture provides game
 * files and a PATH that finds nothing, so a test takes away or adds just what it is about. Screens
 * are compared as rows of text, built by the helpers between the tests.
 */
#include "actions/command_line.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "console/console.h"
#include "core/launcher_state.h"
#include "core/start_values.h"
#include "support/host.h"
#include "support/test_support.h"

// Environment variables belong to the whole process, so TearDown has to undo what SetUp and the
// tests change, or later tests would search other directories.
class CommandLineTest : public LauncherTest {
 protected:
  // Everything a line names is there, and PATH leads nowhere, so that only the working
  // directory counts unless a case says otherwise.
  void SetUp() override {
    LauncherTest::SetUp();
    const char* path = std::getenv("PATH");
    // Copied into a string at once, because the pointer from getenv may not outlive the change of
    // PATH on the next line.
    savedPath = path ? path : "";
    // No test here creates "nowhere", so a search along PATH finds no program there.
    SetEnvironmentValue("PATH", (dir / "nowhere").string());
    WriteGameFiles();
    for (const char* pwad : {"A.WAD", "B.WAD", "X.WAD"}) WriteFile(pwad, "PWAD");
  }
  void TearDown() override {
    SetEnvironmentValue("PATH", savedPath);
    // One case in WhatCountsAsMissing sets COMSPEC; it must not reach the next test.
    RemoveEnvironmentValue("COMSPEC");
    LauncherTest::TearDown();
  }
  // Builds in `mode` with the keys its notice may wait for; returns Run's exit code.
  int Build(int mode, std::string_view keys = {}) {
    // Keys are queued before the run, as nothing can type during it. When they run out at a
    // notice, Run gives kWaitedForKey instead of kReturned.
    Keys(keys);
    // Mode 1 launches and mode 2 writes BHR.BAT. The 9 that some tests loop over stands for F9 and
    // goes to Show instead.
    return Run([mode] { BuildGameCommandLine(static_cast<CommandLineMode>(mode)); });
  }
  // F9 with `keys`; returns Run's exit code.
  int Show(std::string_view keys) {
    Keys(keys);
    return Run([] { ShowGameCommandLine(); });
  }

  // PATH as it was before SetUp; an unset PATH is kept, and put back, as an empty one.
  std::string savedPath;
};

// Every case runs twice, once as a launch and once as a batch file, and both must give the same
// text.
TEST_F(CommandLineTest, WorkedExamplesLaunchAndWriteTheSameLine) {
  struct Case {
    const char* name;
    std::function<void(LauncherState&)> choose;
    std::string line;
  };
  // Blanks count in the expected lines: without a start map two blanks follow the first part, as
  // in "doom  -file", while "-devparm" follows after one.
  const std::vector<Case> cases = {
      {"nothing chosen", [](LauncherState&) {}, "doom  -file"},
      {"four players over IPX, deathmatch, skill 4",
       [](LauncherState& s) {
         // The index into players is the number of players, so players[4] gives "-nodes 4".
         s.players[4] = s.connectIpx = s.gameDeathMatch = s.skillOn = 1;
         s.skillValue = 4;
       },
       "ipxsetup -nodes 4  -altdeath -skill 4 -file"},
      {"the same with Claustrophobia and three patches",
       [](LauncherState& s) {
         s.players[4] = s.connectIpx = s.gameDeathMatch = s.skillOn = 1;
         s.skillValue = 4;
         // Three patches bring four files, because patchLevels stands for both dlv.wad and
         // dfl.wad. mapPick[3] gives "-warp 2 2".
         s.mapPick[3] = s.patchSprites = s.patchSounds = s.patchLevels = 1;
       },
       "ipxsetup -nodes 4 -devparm -warp 2 2 -altdeath -skill 4 -file dsp.wad dlv.wad dfl.wad "
       "dfx.wad"},
      {"two players dialling by modem, old deathmatch, typed map, no monsters",
       [](LauncherState& s) {
         s.players[2] = s.connectModem = s.comPort[2] = s.modemCall = 1;
         // mapPick[1] is the typed map: it takes the episode and map from the two texts below,
         // hence "-warp 1 3".
         s.gameOldDeathMatch = s.mapPick[1] = s.noMonsters = 1;
         s.episodeText = "1";
         s.mapText = "3";
         s.phoneNumber = "555-0199";
       },
       "sersetup -com2 -dial 555-0199 -devparm -warp 1 3 -nomonsters -deathmatch -file"},
      {"two players waiting for a modem call, cooperative",
       [](LauncherState& s) {
         s.players[2] = s.connectModem = s.comPort[1] = s.modemWait = s.gameCooperative = 1;
       },
       "sersetup -com1 -wait -answer  -file"},
      {"one player with every option and two extra files",
       [](LauncherState& s) {
         s.players[1] = s.mapPick[2] = s.timerOn = s.turboOn = s.skillOn = 1;
         s.timerValue = 10;
         s.turboValue = 150;
         s.skillValue = 3;
         s.patchSprites = s.patchLevels = s.patchExtras = s.patchSounds = 1;
         // The list begins with its own blank, so two blanks stand before a.wad in the line.
         s.extraPwads = " a.wad b.wad";
       },
       "doom -devparm -warp 2 8 -timer 10 -turbo 150 -skill 3 -file dsp.wad dlv.wad dfl.wad "
       "dex.wad dfx.wad  a.wad b.wad"},
      {"serial cable on COM4 ignores the modem's options",
       [](LauncherState& s) {
         // The serial line carries the port but neither the number of players nor "-dial" or
         // "-wait", although both modem choices are on.
         s.players[3] = s.connectSerial = s.comPort[4] = s.modemCall = s.modemWait = 1;
       },
       "sersetup -com4  -file"},
      {"respawn and no monsters in the order of the line",
       [](LauncherState& s) { s.respawn = s.noMonsters = 1; }, "doom  -nomonsters -respawn -file"},
      {"a timer beyond 16 bits keeps its low 16 bits",
       [](LauncherState& s) {
         s.timerOn = s.turboOn = s.skillOn = 1;
         // 65546 is 65536 + 10, so the low 16 bits are 10.
         s.timerValue = 65546;
         // The low 16 bits are all set, which reads as -1 in a signed 16-bit number.
         s.turboValue = 65535;
         // The low 16 bits of -65536 are all clear, which gives skill 0.
         s.skillValue = -65536;
       },
       "doom  -timer 10 -turbo -1 -skill 0 -file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts afresh, since choose sets only what its case needs and the launcher state outlives
    // the case.
    GiveStartValues();
    c.choose(launcher);
    EXPECT_EQ(Launched(), c.line);
    EXPECT_EQ(launcher.commandLine, c.line);
    // Checked before the batch build below, as a launch must not write the file itself.
    EXPECT_FALSE(Exists("bhr.bat"));
    // The "x" answers the notice that the batch file was created.
    EXPECT_EQ(Build(2, "x"), kReturned);
    EXPECT_EQ(ReadFile("bhr.bat"), "@echo off\r\n" + c.line + "\r\n");
    // Removed so that the next case's check for a missing file is not met by this one.
    std::filesystem::remove(dir / "bhr.bat");
  }
}

TEST_F(CommandLineTest, OnePlayerIgnoresTheConnectionChoices) {
  // With 0 no number of players is chosen at all, which must count as one player.
  for (int chosen : {0, 1}) {
    SCOPED_TRACE(chosen);
    GiveStartValues();
    launcher.players[1] = static_cast<Flag>(chosen);
    launcher.connectModem = launcher.connectIpx = launcher.connectSerial = 1;
    launcher.comPort[3] = launcher.modemCall = launcher.gameDeathMatch = 1;
    launcher.gameOldDeathMatch = 1;
    EXPECT_EQ(Launched(), "doom  -file");
  }
}

TEST_F(CommandLineTest, DevparmGoesWithEveryStartMapAndOnlyWithOne) {
  // Item 2 warps to map 8, item 3 to map 2 and item 10 to map 1, so the digit for an item is at
  // index item - 2.
  const char digits[] = "823456791";  // items 2 to 10
  for (int item = 1; item <= 10; ++item) {
    SCOPED_TRACE(item);
    GiveStartValues();
    launcher.mapPick[item] = 1;
    // Item 1 uses the typed texts, which the start values are expected to hold as 2 and 8.
    std::string warp = item == 1 ? "-warp 2 8" : std::string("-warp 2 ") + digits[item - 2];
    EXPECT_EQ(Launched(), "doom -devparm " + warp + " -file");
  }
  // Hand-edited values other than 1 choose no start map; PWAD is no start map either.
  GiveStartValues();
  launcher.mapPick[4] = 2;
  launcher.pwadRequest = 1;
  EXPECT_EQ(Launched(), "doom  -file");
}

// With no player count or with one, both deathmatch choices leave the line alone; from two players
// on each adds its own option.
TEST_F(CommandLineTest, GameTypesCountOnlyWithSeveralPlayers) {
  struct Case {
    int players;  // 0 none chosen
    std::string deathMatch;
    std::string oldDeathMatch;
  };
  const std::vector<Case> cases = {
      {0, "doom  -file", "doom  -file"},
      {1, "doom  -file", "doom  -file"},
      {2, "ipxsetup -nodes 2  -altdeath -file", "ipxsetup -nodes 2  -deathmatch -file"},
      {3, "ipxsetup -nodes 3  -altdeath -file", "ipxsetup -nodes 3  -deathmatch -file"},
      {4, "ipxsetup -nodes 4  -altdeath -file", "ipxsetup -nodes 4  -deathmatch -file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.players);
    GiveStartValues();
    launcher.connectIpx = 1;
    // The case of 0 leaves every entry of players at its start value.
    if (c.players > 0) launcher.players[c.players] = 1;
    launcher.gameDeathMatch = 1;
    EXPECT_EQ(Launched(), c.deathMatch);
    // Switched off before the other is tried, so that each expected option can only come from its
    // own flag.
    launcher.gameDeathMatch = 0;
    launcher.gameOldDeathMatch = 1;
    EXPECT_EQ(Launched(), c.oldDeathMatch);
    launcher.gameOldDeathMatch = 0;
    launcher.gameCooperative = 1;
    // Both "-altdeath" and "-deathmatch" contain "death", so one search rules out either option.
    EXPECT_EQ(Launched().find("death"), std::string::npos);
  }
}

TEST_F(CommandLineTest, ExtraFilesOfZeroMeanNone) {
  launcher.extraPwads = "0";
  EXPECT_EQ(Launched(), "doom  -file");
  // Building the line also empties the field, so the "0" is gone from the launcher state
  // afterwards.
  EXPECT_EQ(launcher.extraPwads, "");
  launcher.extraPwads = " x.wad";
  // One of the two blanks belongs to the line and one to the list.
  EXPECT_EQ(Launched(), "doom  -file  x.wad");
  EXPECT_EQ(launcher.extraPwads, " x.wad");
}

TEST_F(CommandLineTest, ALongLineIsBuiltShownLaunchedAndWrittenWhole) {
  // Every patch and a PWAD list near its own limit of 255: the line goes well past 255.
  launcher.patchSprites = launcher.patchLevels = launcher.patchExtras = launcher.patchSounds = 1;
  for (int i = 1; i <= 19; ++i) {
    char name[16];
    // Each name has 12 characters, such as N0000001.WAD, and fits the buffer. With its blank it
    // adds 13, so 19 names make a list of 247, just under the limit.
    std::snprintf(name, sizeof name, "N%07d.WAD", i);
    WriteFile(name, "PWAD");
    launcher.extraPwads += std::string(" ") + name;
  }
  // The literal already ends in two blanks, so substr(1) drops the blank that begins the list.
  const std::string line =
      "doom  -file dsp.wad dlv.wad dfl.wad dex.wad dfx.wad  " + launcher.extraPwads.substr(1);
  // The literal's 53 characters and the list's remaining 246 make 299. ASSERT stops the test here,
  // because the box rows below are cut for exactly this length.
  ASSERT_EQ(line.size(), 299u);
  EXPECT_EQ(line.substr(line.size() - 12), "N0000019.WAD");

  EXPECT_EQ(Launched(), line);
  EXPECT_EQ(Build(2, "x"), kReturned);
  EXPECT_EQ(ReadFile("bhr.bat"), "@echo off\r\n" + line + "\r\n");

  // F9 shows it cut only at the box width, every blank in place, with its length.
  StartHeadlessConsole();
  EXPECT_EQ(Show("x"), kReturned);
  // Padding counts bytes, which equals columns only because the text is ASCII; the frame glyphs
  // take several bytes each and are added afterwards.
  auto boxRow = [](std::string_view text) {
    std::string padded(text);
    padded.resize(76, ' ');
    return "│ " + padded + " ║";
  };
  std::string top = "┌", bottom = "╘";
  // The 78 columns inside are the 76 of the text and a blank on either side.
  for (int i = 0; i < 78; ++i) top += "─", bottom += "═";
  // The 299 characters fill three rows of 76 and leave 71 for a fourth. With the blank row and the
  // length that makes six rows, centred with the top line on row 9 and the bottom line on row 16.
  EXPECT_TRUE(RowsAre(8, {"", top + "╖", boxRow(line.substr(0, 76)), boxRow(line.substr(76, 76)),
                          boxRow(line.substr(152, 76)), boxRow(line.substr(228)), boxRow(""),
                          boxRow("Length: 299 characters"), bottom + "╝", ""}))
      << ScreenDump();
}

TEST_F(CommandLineTest, F9ShowsTheLineAndSavesAndRunsNothing) {
  // Removed first, so that its absence later shows that F9 did not save.
  std::filesystem::remove(dir / "bhrstart.cfg");
  launcher.respawn = 1;
  SetBackColour(0);
  ClearScreen();
  // A key without a character closes the box whole: its scan code is not left behind.
  EXPECT_EQ(Show(Key::Up), kReturned);
  EXPECT_EQ(launcher.commandLine, "doom  -respawn -file");
  EXPECT_TRUE(programs.empty());
  EXPECT_FALSE(Exists("bhrstart.cfg"));
  EXPECT_FALSE(Exists("bhr.bat"));
  EXPECT_FALSE(KeyWaiting());
  // "Length: 20 characters" is the longest row with 21 characters. Two blanks and two sides make
  // the box 25 wide, and centring it on 80 columns starts it at column 28, after 27 blanks.
  const std::string pad(27, ' ');
  EXPECT_TRUE(RowsAre(10, {"", pad + "┌───────────────────────╖", pad + "│ doom  -respawn -file  ║",
                           pad + "│                       ║", pad + "│ Length: 20 characters ║",
                           pad + "╘═══════════════════════╝", ""}))
      << ScreenDump();
  // Light cyan frame and yellow text on blue.
  EXPECT_EQ(ForegroundRow(12).substr(27, 25), "B" + std::string(23, 'E') + "B");
  // Each character is the colour of one cell as a hexadecimal digit: B is light cyan, E yellow and
  // 1 blue.
  EXPECT_EQ(BackgroundRow(12).substr(27, 25), std::string(25, '1'));
  EXPECT_EQ(ForegroundRow(11).substr(27, 25), std::string(25, 'B'));
}

// The text rows of the notice box on the screen, without frame and padding.
std::vector<std::string> NoticeRows() {
  std::vector<std::string> rows;
  bool inside = false;
  for (int row = 1; row <= kScreenRows; ++row) {
    std::string text = ScreenRow(row);
    size_t start = text.find("│ ");
    if (!inside) {
      // Rows are skipped up to and including the top line of the box.
      inside = text.find("┌") != std::string::npos;
      continue;
    }
    // The bottom line ends the box. So does a row whose side has no blank after it, so a one-line
    // message box such as "BHR.BAT created" gives no rows.
    if (text.find("╘") != std::string::npos || start == std::string::npos) break;
    // The side glyph takes several bytes in UTF-8, so the length comes from the literal and not
    // from a count of columns.
    text = text.substr(start + std::string("│ ").size());
    text = text.substr(0, text.rfind(" ║"));
    while (!text.empty() && text.back() == ' ') text.pop_back();
    // A blank row inside the box is kept as an empty string, and callers rely on that when they
    // count rows.
    rows.push_back(text);
  }
  return rows;
}

TEST_F(CommandLineTest, CallingWithoutANumberRunsNothingWithF10AndF9Alike) {
  const std::string pad27(27, ' ');
  struct Case {
    const char* name;
    std::function<void(LauncherState&)> choose;
    std::vector<std::string> notice;
  };
  const std::vector<Case> cases = {
      {"calling with no number",
       [](LauncherState& s) {
         s.players[2] = s.connectModem = s.comPort[1] = s.modemCall = 1;
         s.phoneNumber = "";
       },
       {pad27 + "┌───────────────────────╖", pad27 + "│Type the number to call║",
        pad27 + "╘═══════════════════════╝"}},
      {"calling a number of blanks",
       [](LauncherState& s) {
         s.players[4] = s.connectModem = s.comPort[2] = s.modemCall = 1;
         // A number made of blanks must be refused just like an empty one.
         s.phoneNumber = "   ";
       },
       {pad27 + "┌───────────────────────╖", pad27 + "│Type the number to call║",
        pad27 + "╘═══════════════════════╝"}},
  };
  // Old content that must survive every mode: a refused line may not overwrite the batch file.
  WriteFile("bhr.bat", "@echo off\r\nold\r\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int mode : {1, 2, 9}) {
      SCOPED_TRACE(mode == 9 ? "F9" : mode == 1 ? "F10" : "BHR.BAT");
      GiveStartValues();
      c.choose(launcher);
      // A new console for each mode, so that a notice left from the mode before cannot satisfy the
      // check of the rows.
      StartHeadlessConsole();
      programs.clear();
      EXPECT_EQ(mode == 9 ? Show("x") : Build(mode, "x"), kReturned);
      EXPECT_TRUE(programs.empty());
      EXPECT_EQ(ReadFile("bhr.bat"), "@echo off\r\nold\r\n");
      EXPECT_TRUE(RowsAre(10, c.notice)) << ScreenDump();
      EXPECT_EQ(launcher.lastKey, 'x');
    }
  }
  // A number to call makes the line whole again.
  GiveStartValues();
  // The same choices as in the first case apart from the number, so the refusal hung on the number
  // alone.
  launcher.players[2] = launcher.connectModem = launcher.comPort[1] = launcher.modemCall = 1;
  launcher.phoneNumber = "555";
  EXPECT_EQ(Launched(), "sersetup -com1 -dial 555  -file");
}

TEST_F(CommandLineTest, AMissingFileOrGameIsNamedBeforeTheLaunch) {
  std::filesystem::remove(dir / ProgramFileName("doom"));
  std::filesystem::remove(dir / "DSP.WAD");
  launcher.patchSprites = 1;
  launcher.extraPwads = " X.WAD Q.WAD";
  // The line keeps the missing names: the notice warns about them but takes nothing out.
  const std::string line = "doom  -file dsp.wad  X.WAD Q.WAD";
  // The DSP.WAD row is the longest with 49 characters. With blanks and sides the box is 53 wide
  // and starts at column 14, after 13 blanks.
  const std::string pad(13, ' ');
  const std::vector<std::string> notice = {
      pad + "┌───────────────────────────────────────────────────╖",
      pad + "│ Missing for this game:                            ║",
      pad + "│ doom: not found in this directory or on PATH      ║",
      pad + "│ DSP.WAD: made by Build Graphics (Extra BHR Stuff) ║",
      pad + "│ Not in this directory: Q.WAD                      ║",
      pad + "│                                                   ║",
      pad + "│ Enter: play anyway   Esc: back                    ║",
      pad + "╘═══════════════════════════════════════════════════╝"};
  struct Case {
    std::string key;
    bool launches;
  };
  // Only Enter launches. Up is a key without a character, and "y" shows that a letter is not taken
  // as consent.
  for (const Case& c :
       {Case{Key::Enter, true}, Case{Key::Esc, false}, Case{Key::Up, false}, Case{"y", false}}) {
    SCOPED_TRACE(c.launches ? "Enter" : "another key");
    // Removed for each key, so that the file found afterwards was saved by this run.
    std::filesystem::remove(dir / "bhrstart.cfg");
    programs.clear();
    StartHeadlessConsole();
    Keys(c.key);
    EXPECT_EQ(Run([] { BuildGameCommandLine(CommandLineMode::Launch); }), kReturned);
    // Saved first either way, as for every launch.
    EXPECT_TRUE(Exists("bhrstart.cfg"));
    // The notice takes a whole key, so the scan code of Up is not left behind either.
    EXPECT_FALSE(KeyWaiting());
    if (c.launches) {
      // The line is handed to a command processor, whose switch /C comes first in what is
      // recorded.
      EXPECT_EQ(programs, std::vector<std::string>{"/C " + line});
      EXPECT_TRUE(RowsAre(9, {"", "", "", "", "", "", "", ""}));  // cleared for the game
    } else {
      EXPECT_TRUE(programs.empty());
      EXPECT_TRUE(RowsAre(9, notice)) << ScreenDump();
    }
  }
  // F9 shows the line whatever is missing: it runs nothing.
  StartHeadlessConsole();
  EXPECT_EQ(Show("x"), kReturned);
  // The first row of the box is the line itself, without any notice of missing files before it.
  EXPECT_EQ(NoticeRows()[0], line);
}

TEST_F(CommandLineTest, WhatCountsAsMissing) {
  struct Case {
    const char* name;
    std::function<void(LauncherState&)> arrange;
    std::vector<std::string> missing;  // the rows between the heading and the blank row
  };
  const std::vector<Case> cases = {
      {"nothing missing: no notice at all", [](LauncherState&) {}, {}},
      {"the game is found ignoring case with .EXE left off, on PATH",
       [this](LauncherState&) {
         // The copy in the working directory goes, so that only the one on PATH can be found.
         std::filesystem::remove(dir / ProgramFileName("doom"));
         std::filesystem::create_directory(dir / "bin");
         WriteFile("bin/DOOM.EXE", "MZ");
         std::filesystem::permissions(dir / "bin/DOOM.EXE", std::filesystem::perms::owner_all);
         SetEnvironmentValue("PATH", (dir / "bin").string());
       },
       {}},
      {"a game file that cannot run is no game",
       [this](LauncherState&) {
         // The file stays but loses its execute permission, which matters only on systems that ask
         // for one.
         std::filesystem::permissions(dir / ProgramFileName("doom"),
                                      std::filesystem::perms::owner_read);
       },
       // On Windows the name makes a program: a read-only one still runs.
       ProgramsNeedExecutePermission()
           ? std::vector<std::string>{"doom: not found in this directory or on PATH"}
           : std::vector<std::string>{}},
      {"with COMSPEC only the files count",
       [this](LauncherState& s) {
         // The game is taken away too, yet the notice must name only the patch file: with COMSPEC
         // set the program is not looked for.
         std::filesystem::remove(dir / ProgramFileName("doom"));
         std::filesystem::remove(dir / "DFX.WAD");
         SetEnvironmentValue("COMSPEC", "/bin/true");
         s.patchSounds = 1;
       },
       {"Not in this directory: DFX.WAD"}},
      {"the driver is the program of a network line",
       [this](LauncherState& s) {
         // Both programs are gone but only ipxsetup is named, because it is the program the line
         // starts.
         std::filesystem::remove(dir / ProgramFileName("ipxsetup"));
         std::filesystem::remove(dir / ProgramFileName("doom"));
         s.players[2] = s.connectIpx = 1;
       },
       {"ipxsetup: not found in this directory or on PATH"}},
      {"the floor tiles and the levels, each with what makes it",
       [this](LauncherState& s) {
         // One choice needs both files. The tiles are named with the menu entry that makes them,
         // the levels only as absent.
         std::filesystem::remove(dir / "DFL.WAD");
         std::filesystem::remove(dir / "DLV.WAD");
         s.patchLevels = 1;
       },
       {"DFL.WAD: made by Build Floor Tiles (Extra BHR Stuff)", "Not in this directory: DLV.WAD"}},
      {"a name chosen twice is named once; names match ignoring case",
       [this](LauncherState& s) {
         // The file is still there under another spelling, so A.WAD must not be named.
         std::filesystem::rename(dir / "A.WAD", dir / "a.Wad");
         s.extraPwads = " Q.WAD A.WAD Q.WAD";
       },
       {"Not in this directory: Q.WAD"}},
      {"a name like an option does not end the check: every missing name is named",
       [](LauncherState& s) { s.extraPwads = " A.WAD -WARP.WAD GONE.WAD @LIST.WAD"; },
       {"Not in this directory: -WARP.WAD GONE.WAD @LIST.WAD"}},
      {"many missing names wrap at the box width",
       [](LauncherState& s) {
         // The heading of 23 characters, four names of 12 and three blanks make 74 columns. A
         // fifth name would pass 76, so it starts the next row.
         for (int i = 1; i <= 8; ++i) s.extraPwads += " MISSING" + std::to_string(i) + ".WAD";
       },
       {"Not in this directory: MISSING1.WAD MISSING2.WAD MISSING3.WAD MISSING4.WAD",
        "MISSING5.WAD MISSING6.WAD MISSING7.WAD MISSING8.WAD"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GiveStartValues();
    // Earlier cases remove files and change PATH and COMSPEC, so these are set again before
    // arrange makes this case's own change.
    WriteGameFiles();
    RemoveEnvironmentValue("COMSPEC");
    SetEnvironmentValue("PATH", (dir / "nowhere").string());
    c.arrange(launcher);
    StartHeadlessConsole();
    programs.clear();
    // Queued for every case: a notice uses it to go back, while a launch without a notice leaves
    // it waiting. That is how the two outcomes are told apart below.
    Keys(Key::Esc);
    EXPECT_EQ(Run([] { BuildGameCommandLine(CommandLineMode::Launch); }), kReturned);
    if (c.missing.empty()) {
      EXPECT_EQ(programs.size(), 1u);
      EXPECT_TRUE(KeyWaiting());  // no notice took the key
    } else {
      std::vector<std::string> rows = NoticeRows();
      // Heading, blank row and key row are the least a notice has. ASSERT stops here on fewer, as
      // the iterators below would leave the vector.
      ASSERT_GE(rows.size(), 3u) << ScreenDump();
      EXPECT_EQ(rows.front(), "Missing for this game:");
      // The heading in front and the blank and key rows at the end are left out, which leaves just
      // the missing entries.
      EXPECT_EQ(std::vector<std::string>(rows.begin() + 1, rows.end() - 2), c.missing)
          << ScreenDump();
      EXPECT_TRUE(programs.empty());
    }
  }
}

TEST_F(CommandLineTest, EveryBuildSavesTheSettingsFirst) {
  for (int mode : {1, 2, 3}) {
    SCOPED_TRACE(mode);
    GiveStartValues();
    // Saved before the two changes below, so the new values can only be in the file if the build
    // wrote it again.
    WriteFile("bhrstart.cfg", SettingsText());
    launcher.noMonsters = 1;
    launcher.timerValue = 33;
    EXPECT_EQ(Build(mode, "x"), kReturned);
    std::string saved = ReadFile("bhrstart.cfg");
    EXPECT_EQ(LineOf(saved, SettingsLine::NoMonsters), "1");
    EXPECT_EQ(LineOf(saved, SettingsLine::TimerValue), "33");
  }
  // Also when nothing else happens for lack of a connection type.
  GiveStartValues();
  // Here the build stops at the notice about the connection type, and the file must come back all
  // the same.
  std::filesystem::remove(dir / "bhrstart.cfg");
  launcher.players[2] = 1;
  EXPECT_EQ(Build(1, "x"), kReturned);
  EXPECT_TRUE(Exists("bhrstart.cfg"));
}

TEST_F(CommandLineTest, TheLaunchClearsTheScreenToBlack) {
  SetTextColour(14);
  SetBackColour(1);
  MoveCursor(1, 1);
  WriteText("old screen");
  EXPECT_EQ(Launched(), "doom  -file");
  EXPECT_TRUE(RowsAre(1, {""}));
  // Blank text alone would also pass on blue; the colour digits show that the whole row turned
  // black.
  EXPECT_EQ(BackgroundRow(1), std::string(80, '0'));
  // The text colour set at the start has to survive the clearing.
  EXPECT_EQ(console.textColour, 14);
  EXPECT_FALSE(Exists("bhr.bat"));
}

TEST_F(CommandLineTest, TheBatchFileIsOverwrittenAndAnnounced) {
  launcher.respawn = 1;
  EXPECT_EQ(Build(2, "x"), kReturned);
  // The second line is shorter than the first, so a file not cut to its new length would still
  // show the end of the old one.
  launcher.respawn = 0;
  EXPECT_EQ(Build(2, Key::Up), kReturned);
  EXPECT_EQ(ReadFile("bhr.bat"), "@echo off\r\ndoom  -file\r\n");
  EXPECT_EQ(launcher.batchFileName, "bhr.bat");
  EXPECT_TRUE(programs.empty());
  EXPECT_TRUE(RowsAre(10, {"                               ┌───────────────╖",
                           "                               │BHR.BAT created║",
                           "                               ╘═══════════════╝"}));
  // The notice waits for one key; an arrow's scan code is left for the main loop.
  EXPECT_EQ(launcher.lastKey, 0);
  EXPECT_TRUE(KeyWaiting());
}

TEST_F(CommandLineTest, SeveralPlayersWithoutAConnectionTypeStartNothing) {
  WriteFile("bhr.bat", "@echo off\r\nold\r\n");
  for (int mode : {1, 2, 9}) {
    SCOPED_TRACE(mode == 9 ? "F9" : mode == 1 ? "F10" : "BHR.BAT");
    programs.clear();
    StartHeadlessConsole();
    launcher.players[3] = 1;
    // A port and a modem call are set, but neither stands in for a connection type.
    launcher.comPort[1] = launcher.modemCall = 1;
    EXPECT_EQ(mode == 9 ? Show("x") : Build(mode, "x"), kReturned);
    EXPECT_TRUE(programs.empty());
    EXPECT_EQ(ReadFile("bhr.bat"), "@echo off\r\nold\r\n");
    EXPECT_TRUE(RowsAre(10, {"                            ┌─────────────────────╖",
                             "                            │Choose a CONNECT TYPE║",
                             "                            ╘═════════════════════╝"}));
    EXPECT_EQ(launcher.lastKey, 'x');
  }
}

// The whole screen with only a framed notice on it: its top row, first column, the width inside
// its lines and its text rows.
std::vector<std::string> ScreenWithNotice(int top, int column, int inner,
                                          const std::vector<std::string>& texts) {
  std::vector<std::string> rows(kScreenRows);
  // Columns count from 1, so column 7 needs six blanks before it.
  const std::string pad(static_cast<size_t>(column - 1), ' ');
  std::string topLine = pad + "┌", bottomLine = pad + "╘";
  for (int n = 0; n < inner; ++n) topLine += "─", bottomLine += "═";
  rows[static_cast<size_t>(top - 1)] = topLine + "╖";
  for (size_t n = 0; n < texts.size(); ++n) {
    std::string padded = texts[n];
    // inner includes the blank on either side, which leaves inner - 2 columns for text.
    padded.resize(static_cast<size_t>(inner - 2), ' ');
    // top counts from 1 and the vector from 0, so index top is already the row below the top line.
    // With top 4 and 17 texts the bottom line falls on screen row 22.
    rows[static_cast<size_t>(top) + n] = pad + "│ " + padded + " ║";
  }
  rows[static_cast<size_t>(top) + texts.size()] = bottomLine + "╝";
  return rows;
}

// A path of the working directory that runs to `directories` levels of long names before the
// program's name.
std::string LongPath(int directories, const std::string& program) {
  // The length is 15 for the first directory, 25 for each level, 1 for the last slash and the
  // program's name: 30 levels and chocolate-doom give 780.
  std::string path = "installed-ports";
  for (int n = 0; n < directories; ++n) path += "/very-long-directory-name";
  return path + "/" + program;
}

// Rows of the box's 76 columns, as the engine and the line are shown.
std::vector<std::string> BoxWidthRows(const std::string& text, size_t first, size_t count) {
  std::vector<std::string> rows;
  // Rows count from 0 and the last may be shorter than 76. A first position past the end of the
  // text makes substr throw, so count must stay within the rows there are.
  for (size_t n = first; n < first + count; ++n) rows.push_back(text.substr(n * 76, 76));
  return rows;
}

// Adds an engine given by path, whose long name fills more rows than one page holds.
class CommandLinePagesTest : public CommandLineTest {
 protected:
  // A program at `path` in the working directory, given as with --engine.
  void GiveEngine(const std::string& path) {
    // The program is written before it is named, so that the engine exists when the line is built.
    WriteProgram(path);
    launcher.engineProgram = path;
  }
};

// F9 with more rows than the screen holds: page by page, each but the last with "More" below,
// the last ending with the length; Esc closes at any page. Rows never run past the box, nor the
// box onto the screen's last row.
TEST_F(CommandLinePagesTest, F9ShowsManyRowsPageByPage) {
  const std::string more = "More: any key   Esc: close";
  std::string thirtyPwads;
  std::vector<std::string> missing;
  for (int n = 1; n <= 30; ++n) {
    thirtyPwads += " M" + std::to_string(n) + ".WAD";
    missing.push_back("M" + std::to_string(n) + ".WAD missing, left out");
  }
  const std::string noIwad = "IWAD: none found that BHR plays on; the port chooses one itself";
  // Five rows, 15 missing names, a blank and the "More" row make 22. With its two border lines the
  // box ends on row 24 and leaves row 25 free.
  const std::vector<std::string> thirtyFirst =
      Joined({{"Engine: crispy-doom (ports/crispy-doom) (F8 to change)", noIwad, "",
               "ports/crispy-doom", ""},
              {missing.begin(), missing.begin() + 15},
              {"", more}});
  // The other 15 names, a blank and the length make 17 rows, which centring puts at row 4.
  const std::vector<std::string> thirtyLast =
      Joined({{missing.begin() + 15, missing.end()}, {"", "Length: 17 characters"}});
  // An engine path of 780 characters: the engine row wraps at its blank and then goes on at the
  // box's width; the line takes eleven rows.
  const std::string longPath = LongPath(30, "chocolate-doom");
  ASSERT_EQ(longPath.size(), 780u);
  const std::string afterName = "(" + longPath + ") (F8 to change)";
  // The bracketed path has 797 characters and takes 11 rows, so only 6 of the line's own 11 rows
  // fit on the first page.
  const std::vector<std::string> longFirst = Joined({{"Engine: chocolate-doom"},
                                                     BoxWidthRows(afterName, 0, 11),
                                                     {noIwad, ""},
                                                     BoxWidthRows(longPath, 0, 6),
                                                     {"", more}});
  // The line goes on at its seventh row, index 6, with nothing repeated from the first page.
  const std::vector<std::string> longLast =
      Joined({BoxWidthRows(longPath, 6, 5), {"", "Length: 780 characters"}});
  struct Case {
    const char* what;
    std::string engine;
    std::string pwads;
    std::string keys;
    int result;
    std::vector<std::string> screen;
  };
  // A result of kWaitedForKey means the keys ran out with that page still open; kReturned means
  // the last key closed it.
  const std::vector<Case> cases = {
      {"30 missing PWADs, the first page", "ports/crispy-doom", thirtyPwads, "", kWaitedForKey,
       ScreenWithNotice(1, 7, 65, thirtyFirst)},
      {"30 missing PWADs, a key: the last page", "ports/crispy-doom", thirtyPwads, "x",
       kWaitedForKey, ScreenWithNotice(4, 7, 65, thirtyLast)},
      {"30 missing PWADs, Esc on the first page closes", "ports/crispy-doom", thirtyPwads, Key::Esc,
       kReturned, ScreenWithNotice(1, 7, 65, thirtyFirst)},
      {"30 missing PWADs, a key on the last page closes", "ports/crispy-doom", thirtyPwads,
       "x" + Key::F1, kReturned, ScreenWithNotice(4, 7, 65, thirtyLast)},
      {"a 780-character engine path, the first page", longPath, "", "", kWaitedForKey,
       ScreenWithNotice(1, 1, 78, longFirst)},
      {"a 780-character engine path, the last page", longPath, "", "x", kWaitedForKey,
       ScreenWithNotice(9, 1, 78, longLast)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GiveStartValues();
    GiveEngine(c.engine);
    launcher.extraPwads = c.pwads;
    StartHeadlessConsole();
    EXPECT_EQ(Show(c.keys), c.result);
    // Every key given was used up, so no part of one is left for the main loop.
    EXPECT_FALSE(KeyWaiting());
    EXPECT_TRUE(programs.empty());
    EXPECT_TRUE(RowsAre(1, c.screen));
  }
}

// F10's notice in pages: Enter plays only from the last page, where it is offered; on an
// earlier one it shows the next page, and Esc there goes back with nothing run.
TEST_F(CommandLinePagesTest, F10PlaysOnlyFromTheNoticesLastPage) {
  const std::string path = LongPath(67, "mygame");
  GiveEngine(path);
  launcher.extraPwads = " Q.WAD";
  // The engine row wraps after the program's name and then at the box's width.
  const std::string afterName = "(" + path + ") (F8 to change)";
  // The path has 1697 characters and the brackets and hint add 17, together 1714: 22 full rows and
  // one of 42.
  ASSERT_EQ(afterName.size(), 22 * 76 + 42);
  // The name row and rows 0 to 18 fill the first page's 20 places, so the last page starts at
  // index 19. Its four engine rows and five notice rows make nine, centred from row 8.
  const std::vector<std::string> lastPage =
      Joined({BoxWidthRows(afterName, 19, 4),
              {"", "Missing for this game:", "Not in this directory: Q.WAD", "",
               "Enter: play anyway   Esc: back"}});
  struct Case {
    const char* what;
    std::string keys;
    int result;
    size_t started;
  };
  // The same Enter turns the page first and plays only the second time, so one key pressed too
  // early cannot start the game.
  const std::vector<Case> cases = {
      {"Enter on the first page: the last page", Key::Enter, kWaitedForKey, 0},
      {"Enter on the last page plays", Key::Enter + Key::Enter, kReturned, 1},
      {"Esc on the first page: nothing runs", Key::Esc, kReturned, 0},
      {"Esc on the last page: nothing runs", Key::Enter + Key::Esc, kReturned, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Only the screen and the list of programs are renewed; the engine and the missing PWAD set
    // above serve all four cases.
    StartHeadlessConsole();
    programs.clear();
    EXPECT_EQ(Build(1, c.keys), c.result);
    EXPECT_EQ(programs.size(), c.started);
    // Only this case stops with a page still open, so only here is the screen compared with the
    // last page.
    if (c.result == kWaitedForKey) {
      EXPECT_TRUE(RowsAre(1, ScreenWithNotice(8, 1, 78, lastPage)));
    }
  }
}
