#include "actions/engine.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "actions/command_line.h"
#include "console/console.h"
#include "core/launcher_state.h"
#include "core/start_values.h"
#include "support/host.h"
#include "support/test_support.h"
#include "support/wad_files.h"

class EngineTest : public LauncherTest {
 protected:
  void SetUp() override {
    LauncherTest::SetUp();
    SetEnvironmentValue("PATH", (dir / "nowhere").string());
    WriteGameFiles();
  }
  // A stand-in of the port, given as with --engine.
  std::string GivePort(const std::string& name) {
    launcher.engineProgram = WritePort(name);
    return launcher.engineProgram;
  }
};

TEST_F(EngineTest, EachPortGetsTheLineItTakes) {
  struct Case {
    const char* name;
    const char* port;
    std::function<void(LauncherState&)> choose;
    std::string line;
    std::vector<std::string> changes;
  };
  const std::vector<Case> cases = {
      {"nothing chosen: no -file without names", "dsda-doom", [](LauncherState&) {}, "", {}},
      {"a fixed level: no -devparm",
       "dsda-doom",
       [](LauncherState& s) { s.mapPick[2] = 1; },
       "-warp 2 8",
       {"-devparm left out"}},
      {"patches as spelled on disk",
       "woof",
       [](LauncherState& s) { s.patchSprites = s.patchLevels = s.patchSounds = 1; },
       "-file DSP.WAD DLV.WAD DFL.WAD DFX.WAD",
       {}},
      {"dsda-doom's ranges",
       "dsda-doom",
       [](LauncherState& s) {
         s.timerOn = s.turboOn = s.skillOn = 1;
         s.timerValue = 0;
         s.turboValue = 5;
         s.skillValue = 9;
       },
       "-timer 1 -turbo 10 -skill 5",
       {"timer 0 -> 1", "turbo 5 -> 10", "skill 9 -> 5"}},
      {"dsda-doom's highest turbo",
       "dsda-doom",
       [](LauncherState& s) {
         s.turboOn = 1;
         s.turboValue = 300;
       },
       "-turbo 255",
       {"turbo 300 -> 255"}},
      {"woof keeps a turbo chocolate-doom would round too",
       "woof",
       [](LauncherState& s) {
         s.turboOn = s.skillOn = 1;
         s.turboValue = 255;
         s.skillValue = 0;
       },
       "-turbo 255 -skill 1",
       {"skill 0 -> 1"}},
      {"chocolate-doom rounds a turbo below 10",
       "chocolate-doom",
       [](LauncherState& s) {
         s.turboOn = s.skillOn = s.timerOn = 1;
         s.turboValue = 1;
         s.skillValue = 4;
         s.timerValue = 20;
       },
       "-timer 20 -turbo 10 -skill 4",
       {"turbo 1 -> 10"}},
      {"crispy-doom, a missing PWAD left out",
       "crispy-doom",
       [](LauncherState& s) {
         s.patchExtras = 1;
         s.extraPwads = " MYMAP.WAD";
       },
       "-file DEX.WAD",
       {"MYMAP.WAD missing, left out"}},
      {"every file missing: no -file at all",
       "dsda-doom",
       [](LauncherState& s) { s.extraPwads = " GONE.WAD"; },
       "",
       {"GONE.WAD missing, left out"}},
      {"switches and the typed start map pass as they are",
       "woof",
       [](LauncherState& s) {
         s.mapPick[1] = s.noMonsters = s.respawn = 1;
         s.episodeText = "3";
         s.mapText = "4";
       },
       "-warp 3 4 -nomonsters -respawn",
       {"-devparm left out"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GiveStartValues();
    GivePort(c.port);
    c.choose(launcher);
    // The missing-file notice comes first; Enter plays anyway.
    EXPECT_EQ(Launched(Key::Enter), c.line);
    EXPECT_EQ(launcher.engineChanges, c.changes);
  }
}

// A file name never becomes an option: a name that starts like one reaches the port as a path of
// the game directory (a port reads "-warp.wad" as an option and "@list.wad" as a file of
// options), and the files after it still load. The DOS line keeps the names as typed.
TEST_F(EngineTest, ANameLikeAnOptionReachesThePortAsAFile) {
  WriteFile("-warp.wad", "PWAD");
  WriteFile("@list.wad", "-warp 1 9\n");
  WriteFile("A.WAD", "PWAD");
  launcher.extraPwads = " -WARP.WAD @LIST.WAD GONE.WAD A.WAD";
  GivePort("woof");
  EXPECT_EQ(Launched(Key::Enter), "-file ./-warp.wad ./@list.wad A.WAD");
  EXPECT_EQ(launcher.engineChanges, std::vector<std::string>{"GONE.WAD missing, left out"});
  EXPECT_EQ(launcher.commandLine, "doom  -file  -WARP.WAD @LIST.WAD GONE.WAD A.WAD");
}

// A port loads each file once, and never a merge tool's input unmerged (chocolate-doom stops
// on the sprites and crashes on the flats); the DOS line keeps every name as chosen.
TEST_F(EngineTest, APortLoadsEachFileOnceAndNoMergeInput) {
  for (const char* name : {"A.WAD", "BHRSPRT0.WAD", "bhrflat0.wad"}) WriteFile(name, "PWAD");
  WriteFile("doom.wad", IwadBytes(IwadKind::Doom));
  launcher.patchSprites = 1;
  launcher.extraPwads = " BHRSPRT0.WAD A.WAD BHRFLAT0.WAD a.wad DSP.WAD DOOM.WAD";
  GivePort("chocolate-doom");
  EXPECT_EQ(Launched(Key::Enter), "-iwad doom.wad -file DSP.WAD A.WAD");
  EXPECT_EQ(
      launcher.engineChanges,
      (std::vector<std::string>{
          "BHRSPRT0.WAD is Build Graphics' input: left out",
          "bhrflat0.wad is Build Floor Tiles' input: left out", "A.WAD is named twice: loaded once",
          "DSP.WAD is loaded by the Sprites patch: left out", "DOOM.WAD is the IWAD: left out"}));
  EXPECT_EQ(launcher.commandLine,
            "doom  -file dsp.wad  BHRSPRT0.WAD A.WAD BHRFLAT0.WAD a.wad DSP.WAD DOOM.WAD");
}

TEST_F(EngineTest, ThePatchLoadsWithDehAsSpelledOnDiskAndOnlyForAPort) {
  WriteFile("BHR19.DEH", "Patch File for DeHackEd v3.0\n");
  launcher.patchSprites = 1;
  GivePort("chocolate-doom");
  EXPECT_EQ(Launched(Key::Enter), "-file DSP.WAD -deh BHR19.DEH");
  // Another program given with --engine takes the DOS game's line as it is.
  GivePort("mygame");
  EXPECT_EQ(Launched(Key::Enter), "-file dsp.wad");
}

TEST_F(EngineTest, F9NamesTheEngineShowsItsLineAndEveryChange) {
  const std::string port = GivePort("dsda-doom");
  launcher.mapPick[3] = launcher.patchLevels = launcher.turboOn = 1;
  launcher.turboValue = 300;
  launcher.extraPwads = " MYMAP.WAD";
  Keys("x");
  EXPECT_EQ(Run([] { ShowGameCommandLine(); }), kReturned);
  const std::string engineRow = "Engine: dsda-doom (" + port + ") (F8 to change)";
  const std::string line = port + " -warp 2 2 -turbo 255 -file DLV.WAD DFL.WAD";
  // The engine row wraps at its blanks; the IWAD follows it; the line is cut at the box's 76
  // columns.
  std::vector<std::string> shown = NoticeText();
  const auto iwad = std::find(shown.begin(), shown.end(),
                              "IWAD: none found that BHR plays on; the port chooses one itself");
  ASSERT_NE(iwad, shown.end()) << ScreenDump();
  std::string joined;
  for (auto row = shown.begin(); row != iwad; ++row) joined += (joined.empty() ? "" : " ") + *row;
  EXPECT_EQ(joined, engineRow);
  shown.erase(shown.begin(), iwad + 1);
  std::vector<std::string> expected = {""};
  for (size_t at = 0; at < line.size(); at += 76) expected.push_back(line.substr(at, 76));
  expected.insert(expected.end(),
                  {"", "-devparm left out", "turbo 300 -> 255", "MYMAP.WAD missing, left out", "",
                   "Length: " + std::to_string(line.size()) + " characters"});
  for (std::string& row : expected) row.erase(row.find_last_not_of(' ') + 1);
  EXPECT_EQ(shown, expected) << ScreenDump();
}
