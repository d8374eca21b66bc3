#include "actions/tool_runner.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "console/console.h"
#include "core/launcher_state.h"
#include "core/menu_items.h"
#include "platform/process.h"
#include "platform/program_recorder.h"
#include "support/host.h"
#include "support/test_support.h"
#include "support/wad_files.h"

namespace {

// The glyph is a string because a box-drawing character takes several bytes in UTF-8, which rules
// out the fill constructor of std::string.
std::string Repeat(std::string_view glyph, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += glyph;
  return out;
}

// The notice box as the user sees it on rows 10 to 12: two columns wider than its text.
std::vector<std::string> NoticeRows(int column, const std::string& text) {
  // The size counts bytes, so the text must be plain ASCII for the frame to fit. The column counts
  // from 1: at column 28, "DSP.WAD already exists" has 27 blanks before its frame, and its 22
  // characters make a box 24 columns wide.
  int inner = static_cast<int>(text.size());
  std::string indent(column - 1, ' ');
  return {indent + "┌" + Repeat("─", inner) + "╖", indent + "│" + text + "║",
          indent + "╘" + Repeat("═", inner) + "╝"};
}

// The command is one text, as it would be typed; StepFor splits it. The product is the file whose
// presence decides what the step does and reports.
struct Step {
  const char* label;
  const char* command;
  const char* product;
};
// The first entry also serves the tests that need a single merge step. OLD.EXE does not appear in
// its command: it is the backup that a copy makes before the patch.
const Step kSteps[] = {
    {"Build Graphics", "deuSF -sprite -add BHRSPRT0.WAD DSP.WAD", "DSP.WAD"},
    {"Build Floor Tiles", "deusf -flat -add bhrflat0.wad dfl.wad", "DFL.WAD"},
    {"Build Executable", "DEHACKED -load bhr19.deh", "OLD.EXE"},
};

// A step as the launcher keeps it: the command's first word is the program, the rest its
// arguments.
InstallStep StepFor(std::string_view command, std::string_view product) {
  // The command must contain a blank. "DEHACKED -load bhr19.deh" splits at 8 into "DEHACKED" and
  // "-load bhr19.deh"; without a blank the whole text would become the arguments as well.
  const size_t blank = command.find(' ');
  return {command.substr(0, blank), command.substr(blank + 1), product};
}

// Adds to the common fixture a way to let programs really run and a marker on the screen that
// shows whether a step cleared it.
class ToolRunnerTest : public LauncherTest {
 protected:
  // Outside programs really run, through the stand-in interpreter, which makes `makes` when
  // its parameter text contains `when`.
  void UseStandIn(const std::string& makes, const std::string& when = "") {
    // Switches the recording off; otherwise the interpreter named in COMSPEC would not be started
    // and comspec.log would stay missing.
    RecordOutsidePrograms(nullptr);
    SetEnvironmentValue("COMSPEC", StandInProgram("comspec_standin.sh"));
    SetEnvironmentValue("BHR_STANDIN_MAKES", makes);
    // An empty text is contained in every parameter text, so the default makes the file whatever
    // the command is.
    SetEnvironmentValue("BHR_STANDIN_WHEN", when);
  }
  void TearDown() override {
    // Environment values belong to the process and would otherwise reach the tests that run after
    // this one.
    RemoveEnvironmentValue("BHR_STANDIN_MAKES");
    RemoveEnvironmentValue("BHR_STANDIN_WHEN");
    LauncherTest::TearDown();
  }
  // The parameter texts the stand-in was started with, in order.
  std::vector<std::string> StandInLog() {
    std::vector<std::string> lines;
    std::string text = ReadFile("comspec.log");
    size_t start = 0;
    // A line counts once its line feed is there; a tail without one is left out.
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
      lines.push_back(text.substr(start, end - start));
    }
    return lines;
  }
  // Row 1 tells the two outcomes apart: "MAIN SCREEN" still there means the step left the screen
  // alone, an empty row means it cleared it.
  void DrawMainScreenStandIn() {
    SetBackColour(1);
    SetTextColour(15);
    MoveCursor(1, 1);
    WriteText("MAIN SCREEN");
  }
};

TEST_F(ToolRunnerTest, ProductPresentBeforeRunsNothingAndKeepsTheScreen) {
  for (const Step& step : kSteps) {
    SCOPED_TRACE(step.label);
    // A new console for each step, so that the count of keys read, checked below, starts again at
    // 0.
    StartHeadlessConsole();
    programs.clear();
    WriteFile(step.product, "product");
    DrawMainScreenStandIn();
    Keys("x");
    EXPECT_EQ(Run([&] { ToolRunner(StepFor(step.command, step.product)); }), kReturned);
    EXPECT_TRUE(programs.empty());
    EXPECT_TRUE(RowsAre(1, {"MAIN SCREEN"}));
    // The three product names all have seven characters, so one column and one width fit each of
    // them.
    EXPECT_TRUE(RowsAre(10, NoticeRows(28, std::string(step.product) + " already exists")));
    // Colour rows hold one hexadecimal digit per column, counted from 0. The 22 columns from 28
    // are the text in yellow (E); the 24 from 27 in the next check include the frame, on blue (1).
    EXPECT_EQ(ForegroundRow(11).substr(28, 22), std::string(22, 'E'));
    EXPECT_EQ(BackgroundRow(11).substr(27, 24), std::string(24, '1'));
    // The notice waits for one key.
    EXPECT_EQ(headless->next, 1u);
    EXPECT_EQ(launcher.lastKey, 'x');
  }
}

TEST_F(ToolRunnerTest, ProductFoundInAnotherCaseStillCountsAsPresent) {
  // The directory search reports names in upper case, as the target does.
  WriteFile("dsp.wad", "product");
  Keys("x");
  Run([] { ToolRunner(StepFor(kSteps[0].command, "DSP.WAD")); });
  EXPECT_TRUE(programs.empty());
  // The notice shows the name in capitals although the file on disk is dsp.wad.
  EXPECT_TRUE(RowsAre(10, NoticeRows(28, "DSP.WAD already exists")));
}

// The outcome is judged by looking for the product after the run, so a tool that ran but made
// another file is reported as a failure.
TEST_F(ToolRunnerTest, MergeStepReportsWhetherItsProductNowExists) {
  struct Case {
    const char* name;
    const char* makes;
    // The box moves with the length of its text: 15 characters for "DSP.WAD created" start at
    // column 32, 23 for "DSP.WAD was not created" at column 27.
    int column;
    const char* words;
  };
  const Case cases[] = {
      {"created", "DSP.WAD", 32, " created"},
      {"not created", "", 27, " was not created"},
      {"other file only", "OTHER.WAD", 27, " was not created"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A product left by the case before would end the step at "already exists", and the log would
    // still hold the earlier line.
    std::filesystem::remove(dir / "DSP.WAD");
    std::filesystem::remove(dir / "comspec.log");
    StartHeadlessConsole();
    UseStandIn(c.makes);
    DrawMainScreenStandIn();
    Keys("x");
    EXPECT_EQ(Run([] { ToolRunner(StepFor(kSteps[0].command, "DSP.WAD")); }), kReturned);
    // The program and its arguments are joined again with one blank, and the mixed case of the
    // command is kept.
    EXPECT_EQ(StandInLog(), std::vector<std::string>{"/C deuSF -sprite -add BHRSPRT0.WAD DSP.WAD"});
    // Black on black before the tool ran; the notice stands alone on the cleared screen.
    EXPECT_TRUE(RowsAre(1, {""}));
    EXPECT_EQ(BackgroundRow(1), std::string(80, '0'));
    EXPECT_EQ(ForegroundRow(1), std::string(80, '0'));
    EXPECT_TRUE(RowsAre(9, {""}));
    EXPECT_TRUE(RowsAre(10, NoticeRows(c.column, std::string("DSP.WAD") + c.words)));
    EXPECT_TRUE(RowsAre(13, {""}));
    EXPECT_EQ(launcher.lastKey, 'x');
  }
}

TEST_F(ToolRunnerTest, EveryProbeGoesThroughTheScratchFile) {
  // Without the product the first probe still writes "chstr".
  UseStandIn("");
  Keys("x");
  Run([] { ToolRunner(StepFor(kSteps[0].command, "DSP.WAD")); });
  EXPECT_TRUE(Exists("chstr"));

  // So a scratch file that cannot be written stops the program before the tool runs.
  std::filesystem::remove(dir / "chstr");
  // The first run has written a log; it must go so that its absence at the end shows that no tool
  // was started.
  std::filesystem::remove(dir / "comspec.log");
  // A directory of that name makes it impossible to open the scratch file for writing.
  std::filesystem::create_directory(dir / "chstr");
  StartHeadlessConsole();
  Keys("x");
  // Any positive ending is accepted: the test asks for a runtime error, not for a certain number.
  EXPECT_GT(Run([] { ToolRunner(StepFor(kSteps[0].command, "DSP.WAD")); }), 0);
  EXPECT_FALSE(Exists("comspec.log"));
  EXPECT_EQ(ScreenRow(1).substr(0, 14), "Runtime error ");
}

TEST_F(ToolRunnerTest, ExecutablePatchRunsOnlyAfterItsBackup) {
  struct Case {
    const char* name;
    const char* makes;  // what the stand-in makes on the copy command
    // The parameter texts in the order they must be logged: the copy first, the patch after it or
    // not at all.
    std::vector<std::string> run;
    const char* notice;
    int column;
  };
  const Case cases[] = {
      {"backup made",
       "OLD.EXE",
       {"/C copy doom.exe old.exe", "/C DEHACKED -load bhr19.deh"},
       "OLD.EXE created",
       32},
      // Without the backup the patch would change the only copy of the game executable.
      {"backup failed", "", {"/C copy doom.exe old.exe"}, "OLD.EXE was not created", 27},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(dir / "OLD.EXE");
    std::filesystem::remove(dir / "comspec.log");
    StartHeadlessConsole();
    // The file appears on the copy command alone, so the patch cannot be what produces OLD.EXE.
    UseStandIn(c.makes, "copy");
    DrawMainScreenStandIn();
    Keys("x");
    Run([] { ToolRunner(StepFor("DEHACKED -load bhr19.deh", "OLD.EXE")); });
    EXPECT_EQ(StandInLog(), c.run);
    // The shell command still names the copy in both cases, so running the patch does not replace
    // it.
    EXPECT_EQ(launcher.shellCommand, "copy doom.exe old.exe");
    EXPECT_TRUE(RowsAre(1, {""}));
    EXPECT_TRUE(RowsAre(10, NoticeRows(c.column, c.notice)));
  }
}

TEST_F(ToolRunnerTest, RecordedBackupAndPatchAfterOneClear) {
  // The interpreter's own copy still happens while outside programs are recorded.
  WriteFile("doom.exe", "game executable");
  DrawMainScreenStandIn();
  Keys("x");
  Run([] { ToolRunner(StepFor("DEHACKED -load bhr1666.deh", "OLD.EXE")); });
  EXPECT_EQ(programs, (std::vector<std::string>{"/C copy doom.exe old.exe",
                                                "/C DEHACKED -load bhr1666.deh"}));
  EXPECT_TRUE(RowsAre(1, {""}));
  EXPECT_TRUE(RowsAre(10, NoticeRows(32, "OLD.EXE created")));
}

// Each case runs the box twice: first without the closing key, to see the highlight while it
// waits, then with that key, to see what it starts. Nothing is highlighted at first, and Enter
// then closes the box without running a program.
TEST_F(ToolRunnerTest, VersionBoxKeys) {
  struct Case {
    const char* name;
    std::string keys;  // before the closing key
    std::string close;
    int highlighted;    // 0 none, 1 "1.666", 2 "1.9"
    const char* patch;  // nullptr: nothing runs
  };
  const Case cases[] = {
      {"Up", Key::Up, Key::Enter, 1, "/C DEHACKED -load bhr1666.deh"},
      {"Down", Key::Down, Key::Enter, 2, "/C DEHACKED -load bhr19.deh"},
      {"keypad 8", "8", Key::Enter, 1, "/C DEHACKED -load bhr1666.deh"},
      {"keypad 2", "2", Key::Enter, 2, "/C DEHACKED -load bhr19.deh"},
      {"Right", Key::Right, Key::Enter, 2, "/C DEHACKED -load bhr19.deh"},
      {"Down then Up", Key::Down + Key::Up, Key::Enter, 1, "/C DEHACKED -load bhr1666.deh"},
      {"Enter before a choice", "", Key::Enter, 0, nullptr},
      {"other key then Enter", "x", Key::Enter, 0, nullptr},
      {"Esc", "", Key::Esc, 0, nullptr},
      {"Esc after a choice", Key::Up, Key::Esc, 1, nullptr},
  };
  // The frame begins at column 29 and is 23 wide: 21 columns inside and one for each side. The
  // rows are 10 to 15, with "1.666" on row 13 and "1.9" on row 14.
  const std::vector<std::string> box = {
      std::string(28, ' ') + "┌" + Repeat("─", 21) + "╖",
      std::string(28, ' ') + "│What version of DOOM?║",
      std::string(28, ' ') + "│" + std::string(21, ' ') + "║",
      std::string(28, ' ') + "│        1.666" + std::string(8, ' ') + "║",
      std::string(28, ' ') + "│        1.9" + std::string(10, ' ') + "║",
      std::string(28, ' ') + "╘" + Repeat("═", 21) + "╝",
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(dir / "OLD.EXE");
    std::filesystem::remove(dir / "comspec.log");
    UseStandIn("OLD.EXE", "copy");

    // The box while it waits for the next key.
    StartHeadlessConsole();
    Keys(c.keys);
    // The keys run out while the box is still open, which ends the run with this value instead of
    // a return.
    EXPECT_EQ(Run([] { DoomVersionDialog(); }), kWaitedForKey);
    EXPECT_TRUE(RowsAre(10, box));
    EXPECT_EQ(ForegroundRow(10).substr(28, 23), std::string(23, 'B'));
    // Counted from 0, the frame is at 28 and eight blanks follow it, so both version numbers start
    // at 37. White (F) marks the chosen one, yellow (E) the other.
    EXPECT_EQ(ForegroundRow(13).substr(37, 5), std::string(5, c.highlighted == 1 ? 'F' : 'E'));
    EXPECT_EQ(ForegroundRow(14).substr(37, 3), std::string(3, c.highlighted == 2 ? 'F' : 'E'));
    EXPECT_FALSE(Exists("comspec.log"));

    // What the closing key runs.
    StartHeadlessConsole();
    // The last key closes the notice after a patch; where nothing runs, the box has already closed
    // and the key stays unread.
    Keys(c.keys + c.close + "x");
    EXPECT_EQ(Run([] { DoomVersionDialog(); }), kReturned);
    if (c.patch) {
      EXPECT_EQ(StandInLog(), (std::vector<std::string>{"/C copy doom.exe old.exe", c.patch}));
      EXPECT_TRUE(RowsAre(10, NoticeRows(32, "OLD.EXE created")));
    } else {
      EXPECT_FALSE(Exists("comspec.log"));
      // Leaving without a choice does not clear the screen, so the box can still be read there.
      EXPECT_TRUE(RowsAre(10, box));
    }
  }
}

}  // namespace

// The merge steps of the EXTRA BHR STUFF window as the launcher has them.
TEST_F(ToolRunnerTest, WithoutDeusfDeutexMergesWithTheNamesAsSpelledOnDisk) {
  // The names differ in case from those in the steps' commands, BHRSPRT0.WAD and bhrflat0.wad.
  // deutex must get the spelling on disk, while the product keeps the spelling of the command.
  WriteFile("bhrsprt0.wad", "PWAD");
  WriteFile("BHRFLAT0.WAD", "PWAD");
  WriteFile("doom.wad", IwadBytes(IwadKind::Doom));
  WriteProgram(ProgramFileName("deutex"));
  // One key for the notice of each of the two steps.
  Keys("xx");
  Run([] { ToolRunner(RowAt(ItemOf("Build Graphics")).step); });
  Run([] { ToolRunner(RowAt(ItemOf("Build Floor Tiles")).step); });
  // Started directly, by its full path, in the game directory that holds doom.wad.
  const std::string deutex = (std::filesystem::current_path() / ProgramFileName("deutex")).string();
  EXPECT_EQ(programs, (std::vector<std::string>{deutex + " -sprite -add bhrsprt0.wad DSP.WAD",
                                                deutex + " -flat -add BHRFLAT0.WAD dfl.wad"}));
  // With deusf there, deusf does it, as on DOS.
  programs.clear();
  WriteProgram(ProgramFileName("deusf"));
  Keys("x");
  Run([] { ToolRunner(RowAt(ItemOf("Build Floor Tiles")).step); });
  // Through the interpreter again, with the add-on's name as the command has it and not as it is
  // on disk.
  EXPECT_EQ(programs, std::vector<std::string>{"/C deusf -flat -add bhrflat0.wad dfl.wad"});
}

TEST_F(ToolRunnerTest, DeutexWithoutAnIwadThatPlaysTheAddOnRunsNothing) {
  // The script needs the right to execute as well, set on the next line, to count as an installed
  // program.
  WriteFile(ProgramFileName("deutex"), "#!/bin/sh\n");
  std::filesystem::permissions(dir / ProgramFileName("deutex"), std::filesystem::perms::owner_all);
  struct Case {
    const char* name;
    const char* file;  // nullptr: no IWAD at all
    // The first line of the notice, the one part that differs between the cases.
    std::string found;
  };
  const std::vector<Case> cases = {
      {"only DOOM II", "doom2.wad", "Only doom2.wad (DOOM II) was found, in this directory."},
      {"nothing", nullptr, "No IWAD was found here or where the source ports look for one."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(dir / "doom2.wad");
    if (c.file) WriteFile(c.file, IwadBytes(IwadKind::Doom2));
    StartHeadlessConsole();
    programs.clear();
    Keys("x");
    // Item 4 of Extras is the floor tile step, the one that merges bhrflat0.wad into dfl.wad.
    EXPECT_EQ(Run([] { ToolRunner(FindItem(Extras, 4)->step); }), kReturned);
    EXPECT_TRUE(programs.empty());
    EXPECT_EQ(NoticeText(),
              (std::vector<std::string>{
                  c.found, "BHR needs DOOM, The Ultimate DOOM or Freedoom: Phase 1.",
                  "Put doom.wad in this directory, or name its folder in DOOMWADDIR.", "",
                  "deutex merges the add-on's graphics with the IWAD's: nothing was run."}))
        << ScreenDump();
    EXPECT_EQ(headless->next, 1u);
  }
}

TEST_F(ToolRunnerTest, DeutexWithAnIwadFoundElsewhereGetsAScratchFolderThatGoesAfterwards) {
  WriteFile(ProgramFileName("deutex"), "#!/bin/sh\n");
  std::filesystem::permissions(dir / ProgramFileName("deutex"), std::filesystem::perms::owner_all);
  std::filesystem::create_directory(dir / "wads");
  WriteFile("wads/freedoom1.wad", IwadBytes(IwadKind::FreedoomPhase1));
  WriteFile("bhrflat0.wad", "PWAD");
  SetEnvironmentValue("DOOMWADDIR", (dir / "wads").string());
  Keys("x");
  Run([] { ToolRunner(FindItem(Extras, 4)->step); });
  ASSERT_EQ(programs.size(), 1u);
  const std::vector<std::string> words = SplitWords(programs[0]);
  // Program, -doom, folder, -flat, -add, add-on and product make seven words; the checks below
  // index into them, so a different count must stop the test here.
  ASSERT_EQ(words.size(), 7u) << programs[0];
  EXPECT_EQ(words[1], "-doom");
  EXPECT_FALSE(std::filesystem::exists(words[2]));
  const std::filesystem::path here = std::filesystem::current_path();
  // deutex works in the scratch folder, from where bare names would not lead back to the game
  // directory, so both files are given with their full paths.
  EXPECT_EQ(std::vector<std::string>(words.begin() + 3, words.end()),
            (std::vector<std::string>{"-flat", "-add", (here / "bhrflat0.wad").string(),
                                      (here / "dfl.wad").string()}));
}

TEST_F(ToolRunnerTest, WithNeitherMergeToolTheNoticeSaysWhatToInstall) {
  DrawMainScreenStandIn();
  Keys("x");
  Run([] { ToolRunner(RowAt(ItemOf("Build Graphics")).step); });
  EXPECT_TRUE(programs.empty());
  EXPECT_EQ(NoticeText(),
            (std::vector<std::string>{
                "deuSF is not in this directory or on PATH, and deutex is not installed.",
                "Install deutex (Debian: apt install deutex), then build again."}))
      << ScreenDump();
  EXPECT_EQ(headless->next, 1u);  // the notice took its key
}

// With a source port present the dialog does not ask for a version: the single key queued closes
// the notice, and no backup is made.
TEST_F(ToolRunnerTest, BuildExecutableWithAPortPatchesNothing) {
  WriteProgram(ProgramFileName("chocolate-doom"));
  struct Case {
    bool patch;
    std::vector<std::string> notice;
  };
  for (const Case& c :
       {Case{true,
             {"chocolate-doom loads BHR19.DEH at every start (-deh):", "nothing needs patching."}},
        Case{false,
             {"bhr19.deh is missing from this directory:",
              "chocolate-doom has no patch to load."}}}) {
    SCOPED_TRACE(c.patch);
    // Without this the patch file of the first case would still be there for the second, which
    // needs it missing.
    std::filesystem::remove(dir / "BHR19.DEH");
    if (c.patch) WriteFile("BHR19.DEH", "Patch File for DeHackEd v3.0\n");
    StartHeadlessConsole();
    Keys("x");
    EXPECT_EQ(Run([] { DoomVersionDialog(); }), kReturned);
    EXPECT_EQ(NoticeText(), c.notice) << ScreenDump();
    EXPECT_TRUE(programs.empty());
    EXPECT_FALSE(Exists("OLD.EXE"));
  }
}
