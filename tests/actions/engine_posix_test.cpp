// Which engine plays: looked up as the built-in interpreter looks up "doom", through symbolic
// links as Debian's alternatives make them, in scratch folders (never the machine's own).

#include "actions/engine.h"

#include <filesystem>
#include <string>
#include <vector>

#include "actions/command_line.h"
#include "core/launcher_state.h"
#include "platform/process_seam.h"
#include "support/host.h"
#include "support/test_support.h"
#include "support/wad_files.h"

namespace fs = std::filesystem;

class EngineChoiceTest : public LauncherTest {
 protected:
  void SetUp() override {
    LauncherTest::SetUp();
    for (const char* folder : {"bin", "alternatives", "games", "more"}) {
      fs::create_directory(dir / folder);
    }
    SetEnvironmentValue("PATH", (dir / "bin").string() + ":" + (dir / "more").string());
    UseGamesFolder((dir / "games").string());
  }
  void Link(const std::string& path, const std::string& target) {
    fs::create_symlink(target, dir / path);
  }
  std::string At(const std::string& path) { return (dir / path).string(); }
  // Enter on every notice before the game starts.
  static inline const std::string kPlayAnyway = std::string(8, '\r');
};

TEST_F(EngineChoiceTest, TheDoomOfTheAlternativesIsKnownByTheFileItLeadsTo) {
  // bin/doom -> alternatives/doom -> games/crispy-doom, as /usr/games/doom leads to a port.
  WriteProgram("games/crispy-doom");
  Link("alternatives/doom", At("games/crispy-doom"));
  Link("bin/doom", At("alternatives/doom"));
  ChooseEngine();
  ASSERT_NE(launcher.engine, nullptr);
  EXPECT_EQ(launcher.engine->name, "crispy-doom");
  EXPECT_EQ(launcher.enginePath, At("bin/doom"));
  EXPECT_EQ(Started(kPlayAnyway), At("bin/doom"));
}

TEST_F(EngineChoiceTest, WhichProgramPlays) {
  struct Case {
    const char* name;
    std::vector<std::string> programs;  // made executable, in this order
    std::string engine;                 // "" for no port
    std::string path;  // the program chosen ("./" in the game directory), "" for none
  };
  const std::vector<Case> cases = {
      {"a doom of another kind is no port", {"bin/doom"}, "", "bin/doom"},
      {"the game directory's doom comes first", {"bin/dsda-doom", "doom"}, "", "./doom"},
      {"no doom: the first port in the launcher's order",
       {"more/dsda-doom", "bin/woof", "more/crispy-doom"},
       "crispy-doom",
       "more/crispy-doom"},
      {"no doom: woof before dsda-doom", {"bin/dsda-doom", "more/woof"}, "woof", "more/woof"},
      {"the games folder after PATH",
       {"games/chocolate-doom"},
       "chocolate-doom",
       "games/chocolate-doom"},
      {"a name in capitals is the same port", {"bin/DSDA-DOOM"}, "dsda-doom", "bin/DSDA-DOOM"},
      {"nothing to play", {}, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* folder : {"bin", "games", "more"}) {
      fs::remove_all(dir / folder);
      fs::create_directory(dir / folder);
    }
    fs::remove(dir / "doom");
    for (const std::string& program : c.programs) WriteProgram(program);
    ChooseEngine();
    EXPECT_EQ(launcher.engine ? std::string(launcher.engine->name) : "", c.engine);
    const bool here = c.path.empty() || c.path.rfind("./", 0) == 0;
    EXPECT_EQ(launcher.enginePath, here ? c.path : At(c.path));
    EXPECT_EQ(launcher.engineDirect, c.engine.empty() ? 0 : 1);
  }
}

TEST_F(EngineChoiceTest, AnInterpreterOfTheUsersOwnKeepsTheDosLineButEngineStartsDirectly) {
  WriteProgram("bin/chocolate-doom");
  Link("bin/doom", At("bin/chocolate-doom"));
  SetEnvironmentValue("COMSPEC", StandInProgram("comspec_standin.sh"));
  EXPECT_EQ(Started(kPlayAnyway), "/C doom  -file");
  launcher.engineProgram = At("bin/chocolate-doom");
  EXPECT_EQ(Started(kPlayAnyway), At("bin/chocolate-doom"));
  RemoveEnvironmentValue("COMSPEC");
}

TEST_F(EngineChoiceTest, APortIsGivenTheIwadFoundByItsNameOnDisk) {
  // dsda-doom finds doom.wad only in lower case, and chocolate-doom picks an IWAD of its own:
  // every port is told the IWAD that plays the add-on, as the directory spells it, and the
  // ports that play in a mode of their own its game's level. Another program keeps the DOS
  // line.
  struct Case {
    const char* iwad;     // on disk, or none
    IwadKind kind;        // what it holds
    const char* program;  // given with --engine
    const char* added;    // after the program
  };
  const Case cases[] = {
      {nullptr, IwadKind::None, "games/dsda-doom", ""},
      {"doom.wad", IwadKind::Doom, "games/dsda-doom", " -iwad doom.wad -complevel 2"},
      {"DOOM.WAD", IwadKind::UltimateDoom, "games/dsda-doom", " -iwad DOOM.WAD -complevel 3"},
      {"Doom.Wad", IwadKind::FreedoomPhase1, "games/woof", " -iwad Doom.Wad -complevel 3"},
      {"DOOM.WAD", IwadKind::Doom, "games/chocolate-doom", " -iwad DOOM.WAD"},
      {"doom.wad", IwadKind::Doom2, "games/chocolate-doom", ""},
      {"DOOM.WAD", IwadKind::Doom, "games/mygame", " -file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.iwad ? c.iwad : "no IWAD") + ", " + c.program);
    for (const char* name : {"doom.wad", "DOOM.WAD", "Doom.Wad"}) fs::remove(dir / name);
    if (c.iwad) WriteFile(c.iwad, IwadBytes(c.kind));
    WriteProgram(c.program);
    launcher.engineProgram = At(c.program);
    EXPECT_EQ(Started(kPlayAnyway), At(c.program) + c.added);
  }
}
