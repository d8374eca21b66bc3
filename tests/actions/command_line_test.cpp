#include "actions/command_line.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/launcher_state.h"
#include "platform/console.h"
#include "support/test_support.h"

class CommandLineTest : public LauncherTest {
 protected:
  // Builds in `mode` with the keys its notice may wait for; returns Run's exit code.
  int Build(int mode, std::string_view keys = {}) {
    Keys(keys);
    return Run([mode] { BuildGameCommandLine(static_cast<CommandLineMode>(mode)); });
  }
  // The line a launch hands to the command interpreter, without its "/C ".
  std::string Launched() {
    programs.clear();
    EXPECT_EQ(Build(1), kReturned);
    if (programs.size() != 1) {
      ADD_FAILURE() << programs.size() << " programs started";
      return "";
    }
    EXPECT_EQ(programs[0].substr(0, 3), "/C ");
    return programs[0].substr(3);
  }
};

TEST_F(CommandLineTest, WorkedExamplesLaunchAndWriteTheSameLine) {
  struct Case {
    const char* name;
    std::function<void(LauncherState&)> choose;
    std::string line;
  };
  const std::vector<Case> cases = {
      {"nothing chosen", [](LauncherState&) {}, "doom  -file"},
      {"four players over IPX, deathmatch, skill 4",
       [](LauncherState& s) {
         s.players[4] = s.connectIpx = s.gameDeathMatch = s.skillOn = 1;
         s.skillValue = 4;
       },
       "ipxsetup -nodes 4  -altdeath -skill 4 -file"},
      {"the same with Claustrophobia and three patches",
       [](LauncherState& s) {
         s.players[4] = s.connectIpx = s.gameDeathMatch = s.skillOn = 1;
         s.skillValue = 4;
         s.mapPick[3] = s.patchSprites = s.patchSounds = s.patchLevels = 1;
       },
       "ipxsetup -nodes 4 -devparm -warp 2 2 -altdeath -skill 4 -file dsp.wad dlv.wad dfl.wad "
       "dfx.wad"},
      {"two players dialling by modem, old deathmatch, typed map, no monsters",
       [](LauncherState& s) {
         s.players[2] = s.connectModem = s.comPort[2] = s.modemCall = 1;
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
         s.extraPwads = " a.wad b.wad";
       },
       "doom -devparm -warp 2 8 -timer 10 -turbo 150 -skill 3 -file dsp.wad dlv.wad dfl.wad "
       "dex.wad dfx.wad  a.wad b.wad"},
      {"serial cable on COM4 ignores the modem's options",
       [](LauncherState& s) {
         s.players[3] = s.connectSerial = s.comPort[4] = s.modemCall = s.modemWait = 1;
       },
       "sersetup -com4  -file"},
      {"respawn and no monsters in the order of the line",
       [](LauncherState& s) { s.respawn = s.noMonsters = 1; }, "doom  -nomonsters -respawn -file"},
      {"a timer beyond 16 bits keeps its low 16 bits",
       [](LauncherState& s) {
         s.timerOn = s.turboOn = s.skillOn = 1;
         s.timerValue = 65546;
         s.turboValue = 65535;
         s.skillValue = -65536;
       },
       "doom  -timer 10 -turbo -1 -skill 0 -file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GiveStartValues();
    c.choose(launcher);
    EXPECT_EQ(Launched(), c.line);
    EXPECT_EQ(launcher.commandLine, c.line);
    EXPECT_FALSE(Exists("bhr.bat"));
    EXPECT_EQ(Build(2, "x"), kReturned);
    EXPECT_EQ(ReadFile("bhr.bat"), "@echo off\r\n" + c.line + "\r\n");
    std::filesystem::remove(dir / "bhr.bat");
  }
}

TEST_F(CommandLineTest, OnePlayerIgnoresTheConnectionChoices) {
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
  const char digits[] = "823456791";  // items 2 to 10
  for (int item = 1; item <= 10; ++item) {
    SCOPED_TRACE(item);
    GiveStartValues();
    launcher.mapPick[item] = 1;
    std::string warp = item == 1 ? "-warp 2 8" : std::string("-warp 2 ") + digits[item - 2];
    EXPECT_EQ(Launched(), "doom -devparm " + warp + " -file");
  }
  // Hand-edited values other than 1 choose no start map; PWAD is no start map either.
  GiveStartValues();
  launcher.mapPick[4] = 2;
  launcher.pwadRequest = 1;
  EXPECT_EQ(Launched(), "doom  -file");
}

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
    if (c.players > 0) launcher.players[c.players] = 1;
    launcher.gameDeathMatch = 1;
    EXPECT_EQ(Launched(), c.deathMatch);
    launcher.gameDeathMatch = 0;
    launcher.gameOldDeathMatch = 1;
    EXPECT_EQ(Launched(), c.oldDeathMatch);
    launcher.gameOldDeathMatch = 0;
    launcher.gameCooperative = 1;
    EXPECT_EQ(Launched().find("death"), std::string::npos);
  }
}

TEST_F(CommandLineTest, ExtraFilesOfZeroMeanNone) {
  launcher.extraPwads = "0";
  EXPECT_EQ(Launched(), "doom  -file");
  EXPECT_EQ(launcher.extraPwads, "");
  launcher.extraPwads = " x.wad";
  EXPECT_EQ(Launched(), "doom  -file  x.wad");
  EXPECT_EQ(launcher.extraPwads, " x.wad");
}

TEST_F(CommandLineTest, ALongLineIsCutAt255AndPassedWhole) {
  launcher.extraPwads = " " + std::string(250, 'w');
  std::string line = ("doom  -file " + launcher.extraPwads).substr(0, 255);
  EXPECT_EQ(Launched(), line);
  EXPECT_EQ(Build(2, "x"), kReturned);
  EXPECT_EQ(ReadFile("bhr.bat"), "@echo off\r\n" + line + "\r\n");
}

TEST_F(CommandLineTest, EveryBuildSavesTheSettingsFirst) {
  for (int mode : {1, 2, 3}) {
    SCOPED_TRACE(mode);
    GiveStartValues();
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
  EXPECT_EQ(BackgroundRow(1), std::string(80, '0'));
  EXPECT_EQ(console.textColour, 14);
  EXPECT_FALSE(Exists("bhr.bat"));
}

TEST_F(CommandLineTest, TheBatchFileIsOverwrittenAndAnnounced) {
  launcher.respawn = 1;
  EXPECT_EQ(Build(2, "x"), kReturned);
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
  for (int mode : {1, 2}) {
    SCOPED_TRACE(mode);
    programs.clear();
    StartHeadlessConsole();
    launcher.players[3] = 1;
    launcher.comPort[1] = launcher.modemCall = 1;
    EXPECT_EQ(Build(mode, "x"), kReturned);
    EXPECT_TRUE(programs.empty());
    EXPECT_EQ(ReadFile("bhr.bat"), "@echo off\r\nold\r\n");
    EXPECT_TRUE(RowsAre(10, {"                            ┌─────────────────────╖",
                             "                            │Choose a CONNECT TYPE║",
                             "                            ╘═════════════════════╝"}));
    EXPECT_EQ(launcher.lastKey, 'x');
  }
}
