// The F8 panel with stand-ins named as the ports in scratch folders on PATH and in a games
// folder of the test's (never the machine's own): what it lists, its keys, and what plays after
// a choice.

#include "actions/engine_menu.h"

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "actions/command_line.h"
#include "actions/engine_choice.h"
#include "console/console.h"
#include "core/launcher_state.h"
#include "core/start_values.h"
#include "platform/process_seam.h"
#include "support/host.h"
#include "support/test_support.h"
#include "support/wad_files.h"

namespace fs = std::filesystem;

namespace {

// The folders, named relative to the game directory so that every path the panel shows is the
// same from run to run; "far" is deep enough for a path to be shown by its end.
const char* const kFar = "a-folder-with-a-rather-long-name/for-the-ports";

// The panel's frame and its last rows, the same in every listing.
const std::string kTop = "┌────ENGINE────────────────────────────────────────────────────────╖";
const std::string kBlank = "│                                                                  ║";
const std::string kKeys = "│    Up/Down or a first letter: move   Enter: choose   Esc: back   ║";
const std::string kBottom = "╘══════════════════════════════════════════════════════════════════╝";

// The rows of a panel that lists `engines`, with `notes` above its keys.
std::vector<std::string> Panel(std::vector<std::string> engines,
                               const std::vector<std::string>& notes = {}) {
  engines.insert(engines.begin(), kTop);
  engines.push_back(kBlank);
  engines.insert(engines.end(), notes.begin(), notes.end());
  engines.insert(engines.end(), {kKeys, kBottom});
  return engines;
}

class EngineMenuTest : public LauncherTest {
 protected:
  void SetUp() override {
    LauncherTest::SetUp();
    for (const char* folder : {"bin", "games", "other"}) fs::create_directory(dir / folder);
    fs::create_directories(dir / kFar);
    SetEnvironmentValue("PATH", std::string("bin:") + kFar);
    UseGamesFolder("games");
    // A port opens its window somewhere: no notice of a missing display; and it finds an IWAD
    // of DOOM: no notice of a missing one.
    SetEnvironmentValue("SDL_VIDEODRIVER", "dummy");
    WriteFile("DOOM.WAD", IwadBytes(IwadKind::Doom));
  }
  void TearDown() override {
    RemoveEnvironmentValue("SDL_VIDEODRIVER");
    RemoveEnvironmentValue("COMSPEC");
    LauncherTest::TearDown();
  }
  // An executable at `path`, or a symbolic link there to `target`.
  void Program(const std::string& path, const std::string& target = {}) {
    if (!target.empty()) {
      fs::create_symlink(dir / target, dir / path);
      return;
    }
    WriteFile(path, "#!/bin/sh\n");
    fs::permissions(dir / path, fs::perms::owner_all);
  }
  // The panel's rows as shown: its columns, from its top row down to its bottom border.
  static std::vector<std::string> PanelRows() {
    std::vector<std::string> rows;
    for (int row = 6; row <= kScreenRows; ++row) {
      rows.push_back(ScreenText(7, row, 68));
      if (rows.back().starts_with("╘")) break;
    }
    return rows;
  }
  // F10: what started, a port directly with its words or the interpreter's text; "" for
  // nothing.
  std::string Launched(const std::string& keys = {}) {
    programs.clear();
    Keys(keys);
    EXPECT_EQ(Run([] { BuildGameCommandLine(CommandLineMode::Launch); }), kReturned)
        << ScreenDump();
    return programs.empty() ? "" : programs.back();
  }
};

TEST_F(EngineMenuTest, TheRowsAsTheUserSeesThem) {
  struct Case {
    const char* name;
    std::vector<std::vector<std::string>> programs;  // {path} or {link, target}
    const char* chosen;
    std::vector<std::string> rows;  // the cursor and the diamond on the chosen one
    const char* comspec = nullptr;  // COMSPEC, unset without
    const char* given = "";         // --engine
  };
  const std::vector<Case> cases = {
      {"every port, and doom the alternative that leads to dsda-doom",
       {{"bin/chocolate-doom"},
        {"bin/crispy-doom"},
        {"games/woof"},
        {"games/dsda-doom"},
        {"games/doom", "games/dsda-doom"}},
       "Automatic",
       Panel({"│* ♦ Automatic:      doom, else the first port: dsda-doom         *║",
              "│    chocolate-doom: bin/chocolate-doom, network play              ║",
              "│    crispy-doom:    bin/crispy-doom, network play                 ║",
              "│    woof:           games/woof, network play                      ║",
              "│    dsda-doom:      games/dsda-doom                               ║"})},
      {"a doom that is no port, and a port far down a long path",
       {{"doom"}, {std::string(kFar) + "/crispy-doom"}},
       "crispy-doom",
       Panel({"│    Automatic:      doom, else the first port: doom               ║",
              "│* ♦ crispy-doom:    ...e/for-the-ports/crispy-doom, network play *║",
              "│    doom:           ./doom, the DOS game line                     ║"})},
      {"no doom: Automatic is the first port in the launcher's order",
       {{"bin/woof"}, {"games/crispy-doom"}},
       "woof",
       Panel({"│    Automatic:      doom, else the first port: crispy-doom        ║",
              "│    crispy-doom:    games/crispy-doom, network play               ║",
              "│* ♦ woof:           bin/woof, network play                       *║"})},
      {"a port found only as the doom that leads to it",
       {{"other/chocolate-doom"}, {"bin/doom", "other/chocolate-doom"}},
       "chocolate-doom",
       Panel({"│    Automatic:      doom, else the first port: chocolate-doom     ║",
              "│* ♦ chocolate-doom: bin/doom, network play                       *║"})},
      {"nothing installed",
       {},
       "Automatic",
       Panel({"│* ♦ Automatic:      doom, else the first port: none here         *║"})},
      {"an interpreter of the user's own finds the game its own way",
       {{"bin/woof"}},
       "Automatic",
       Panel({"│* ♦ Automatic:      the DOS game line through COMSPEC            *║",
              "│    woof:           bin/woof, network play                        ║"}),
       "/opt/dos/command.com"},
      {"an engine given for this run",
       {{"bin/woof"}},
       "woof",
       Panel({"│    Automatic:      doom, else the first port: woof               ║",
              "│* ♦ woof:           bin/woof, network play                       *║"},
             {"│    --engine plays this run: /opt/doom/mygame                     ║"}),
       nullptr,
       "/opt/doom/mygame"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* folder : {"bin", "games", "other", kFar}) {
      fs::remove_all(dir / folder);
      fs::create_directories(dir / folder);
    }
    fs::remove(dir / "doom");
    for (const std::vector<std::string>& program : c.programs) {
      Program(program[0], program.size() > 1 ? program[1] : std::string());
    }
    if (c.comspec) {
      SetEnvironmentValue("COMSPEC", c.comspec);
    } else {
      RemoveEnvironmentValue("COMSPEC");
    }
    StartHeadlessConsole();
    launcher.engineChoice = c.chosen;
    launcher.engineProgram = c.given;
    Keys(Key::Esc);
    EXPECT_EQ(Run([] { EngineMenu(); }), kReturned);
    EXPECT_EQ(PanelRows(), c.rows) << ScreenDump();
    // Esc leaves everything as it was.
    EXPECT_EQ(launcher.engineChoice, c.chosen);
    EXPECT_EQ(launcher.engineProgram, c.given);
    EXPECT_FALSE(Exists("bhrstart.eng"));
  }
  // Drawn as the PWAD panel is: yellow lines and white text on red.
  EXPECT_EQ(BackgroundRow(8).substr(6, 68), std::string(68, '4'));
  EXPECT_EQ(ForegroundRow(6).substr(6, 68), std::string(68, 'E'));
  const std::string row = ForegroundRow(8);
  for (int column = 8; column <= 73; ++column) {
    if (console.cells[7][column - 1].glyph != ' ') {
      EXPECT_EQ(row[column - 1], 'F') << column;
    }
  }
}

TEST_F(EngineMenuTest, UpDownAndFirstLettersMoveEnterChoosesEscLeavesItAsItWas) {
  // Automatic, chocolate-doom, crispy-doom, woof, dsda-doom and the DOS game's doom.
  for (const char* port : {"bin/chocolate-doom", "bin/crispy-doom", "bin/woof", "bin/dsda-doom"}) {
    Program(port);
  }
  Program("doom");
  struct Case {
    const char* name;
    const char* chosen;  // before the panel opens: where its cursor starts
    std::string keys;
    const char* after;
    const char* file;  // what bhrstart.eng holds afterwards; nullptr: it is not written
  };
  const std::vector<Case> cases = {
      {"Down twice", "Automatic", Key::Down + Key::Down + Key::Enter, "crispy-doom",
       "crispy-doom\r\n"},
      {"Up on the first row stays", "Automatic", Key::Up + Key::Enter, "Automatic", nullptr},
      {"Down past the last row stays on it", "Automatic",
       Key::Down + Key::Down + Key::Down + Key::Down + Key::Down + Key::Down + Key::Down +
           Key::Down + Key::Down + Key::Enter,
       "doom", "doom\r\n"},
      {"the keypad's 2 and 8", "Automatic", "228" + Key::Enter, "chocolate-doom",
       "chocolate-doom\r\n"},
      {"a first letter", "Automatic", "w" + Key::Enter, "woof", "woof\r\n"},
      {"the same letter again goes on to the next", "Automatic", "cc" + Key::Enter, "crispy-doom",
       "crispy-doom\r\n"},
      {"and round to the first", "Automatic", "ccc" + Key::Enter, "chocolate-doom",
       "chocolate-doom\r\n"},
      {"a capital letter", "Automatic", "D" + Key::Enter, "dsda-doom", "dsda-doom\r\n"},
      {"d, then d again: doom", "Automatic", "dd" + Key::Enter, "doom", "doom\r\n"},
      {"a letter no engine starts with", "woof", "x" + Key::Enter, "woof", nullptr},
      {"a function key is no letter (F9 comes as C)", "Automatic", Key::F9 + Key::Enter,
       "Automatic", nullptr},
      {"the cursor starts on the choice", "woof", Key::Down + Key::Enter, "dsda-doom",
       "dsda-doom\r\n"},
      {"back to Automatic", "dsda-doom", "a" + Key::Enter, "Automatic", "Automatic\r\n"},
      {"Esc after moving", "woof", Key::Down + "c" + Key::Esc, "woof", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(dir / "bhrstart.eng");
    launcher.engineChoice = c.chosen;
    Keys(c.keys);
    EXPECT_EQ(Run([] { EngineMenu(); }), kReturned) << ScreenDump();
    EXPECT_EQ(headless->next, c.keys.size()) << "keys left unread";
    EXPECT_EQ(launcher.engineChoice, c.after);
    EXPECT_EQ(Exists("bhrstart.eng"), c.file != nullptr);
    if (c.file) {
      EXPECT_EQ(ReadFile("bhrstart.eng"), c.file);
    }
  }
}

TEST_F(EngineMenuTest, WhatF10StartsAfterAChoice) {
  // doom is the alternative that leads to dsda-doom, as Debian installs it.
  Program("bin/crispy-doom");
  Program("bin/woof");
  Program("games/dsda-doom");
  Program("games/doom", "games/dsda-doom");
  // dsda-doom is told the IWAD and its game's compatibility level.
  const std::string dsdaIwad = " -iwad DOOM.WAD -complevel 2";
  struct Case {
    const char* name;
    const char* chosen;
    bool comspec;         // an interpreter of the user's own
    std::string keys;     // for the notice before the launch
    std::string started;  // "" for nothing
  };
  const std::vector<Case> cases = {
      {"Automatic: the doom found", "Automatic", false, "", "games/doom" + dsdaIwad},
      {"a port chosen", "crispy-doom", false, "", "bin/crispy-doom -iwad DOOM.WAD"},
      {"a port chosen starts directly, COMSPEC or not", "woof", true, "",
       "bin/woof -iwad DOOM.WAD -complevel 2"},
      {"Automatic with COMSPEC: the DOS line through it", "Automatic", true, "", "/C doom  -file"},
      {"a chosen port that is gone: Enter plays Automatic", "chocolate-doom", false, Key::Enter,
       "games/doom" + dsdaIwad},
      {"a chosen port that is gone: Esc plays nothing", "chocolate-doom", false, Key::Esc, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.comspec) {
      SetEnvironmentValue("COMSPEC", StandInProgram("comspec_standin.sh"));
    } else {
      RemoveEnvironmentValue("COMSPEC");
    }
    StartHeadlessConsole();
    launcher.engineChoice = c.chosen;
    EXPECT_EQ(Launched(c.keys), c.started);
    // The notice stays on the screen when nothing was started.
    if (c.keys == Key::Esc) {
      EXPECT_EQ(NoticeText(),
                (std::vector<std::string>{
                    "Engine: dsda-doom (games/doom) (F8 to change)", "",
                    "chocolate-doom, the engine chosen with F8, is not found: Automatic plays.", "",
                    "Enter: play anyway   Esc: back"}));
    }
  }
  // Chosen in a run with --engine, the choice plays at once.
  launcher.engineProgram = dir / "bin/woof";
  launcher.engineChoice = "Automatic";
  Keys("c" + Key::Enter);
  EXPECT_EQ(Run([] { EngineMenu(); }), kReturned);
  EXPECT_EQ(Launched(), "bin/crispy-doom -iwad DOOM.WAD");
}

// The directory takes no new file: its write permission off, and for the superuser, whom
// permissions do not stop, the rights of another user for the write.
TEST_F(EngineMenuTest, AWriteThatFailsKeepsTheChoiceForThisRun) {
  Program("bin/woof");
  fs::permissions(dir, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  constexpr uid_t kNobody = 65534;
  const bool superuser = geteuid() == 0;
  if (superuser) {
    ASSERT_EQ(seteuid(kNobody), 0);
  }
  Keys("x");
  const int result = Run([] { TakeEngineChoice("woof"); });
  if (superuser) {
    ASSERT_EQ(seteuid(0), 0);
  }
  fs::permissions(dir, fs::perms::owner_write, fs::perm_options::add);
  EXPECT_EQ(result, kReturned);
  EXPECT_EQ(NoticeText(),
            (std::vector<std::string>{"bhrstart.eng cannot be written (access denied).",
                                      "woof is chosen for this run only."}))
      << ScreenDump();
  EXPECT_FALSE(Exists("bhrstart.eng"));
  EXPECT_EQ(HiddenEntries(), std::set<std::string>());
  StartHeadlessConsole();
  EXPECT_EQ(Launched(), "bin/woof -iwad DOOM.WAD -complevel 2");
  // Once the directory takes files again, the next choice of it is written.
  Keys("");
  EXPECT_EQ(Run([] { TakeEngineChoice("woof"); }), kReturned);
  EXPECT_EQ(ReadFile("bhrstart.eng"), "woof\r\n");
}

}  // namespace
