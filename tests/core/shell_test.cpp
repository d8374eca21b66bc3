/*
 * Runs the shell helpers and checks both the launcher state and the files they leave. ScratchCopy
 * and NumberToText pass their value through a file, chstr or chvar, and read it back into
 * launcher.scratchText; the shared file handle must be -1 again afterwards, even after a fatal
 * stop. RunThroughShell is judged by the command lines recorded in programs.
 */
#include "core/shell.h"

#include <set>

#include "core/launcher_state.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

using ShellTest = LauncherTest;

TEST_F(ShellTest, ScratchCopyGoesThroughChstr) {
  struct Case {
    std::string text;
    std::string result;
  };
  const std::vector<Case> cases = {
      {"BHRSTART.CFG", "BHRSTART.CFG"},
      {"", ""},
      {"DOOM2.WAD", "DOOM2.WAD"},
      {" two words ", " two words "},
      {std::string(255, 'z'), std::string(255, 'z')},
      {"first\rsecond", "first"},  // read back up to the first line end
      {"lf\nsecond", "lf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("text \"" + c.text.substr(0, 20) + "\"");
    // A stale value, so the empty case shows that scratchText is really overwritten.
    launcher.scratchText = "earlier";
    ScratchCopy(c.text);
    EXPECT_EQ(launcher.scratchText, c.result);
    EXPECT_EQ(ReadFile("chstr"), c.text);  // no line end
    EXPECT_EQ(launcher.sharedTextFile.handle, -1);
  }
}

TEST_F(ShellTest, NumberToTextGoesThroughChvar) {
  struct Case {
    int16_t value;
    std::string text;
  };
  const std::vector<Case> cases = {
      {-5, "-5"}, {0, "0"}, {250, "250"}, {32767, "32767"}, {-32768, "-32768"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    NumberToText(c.value);
    EXPECT_EQ(launcher.scratchText, c.text);
    // Unlike chstr, the number is written as a whole line, while scratchText gets the digits
    // alone.
    EXPECT_EQ(ReadFile("chvar"), c.text + "\r\n");
    EXPECT_EQ(launcher.sharedTextFile.handle, -1);
  }
}

TEST_F(ShellTest, ScratchFilesReuseAnEntrySpelledOtherwise) {
  // With these entries present, creating chstr and chvar as spelled would add two more files on a
  // case-sensitive file system.
  WriteFile("CHSTR", "old");
  WriteFile("ChVar", "old");
  ScratchCopy("A.WAD");
  NumberToText(7);
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir))
    names.insert(entry.path().filename().string());
  EXPECT_EQ(names, (std::set<std::string>{"CHSTR", "ChVar"}));
  EXPECT_EQ(ReadFile("CHSTR"), "A.WAD");
  EXPECT_EQ(ReadFile("ChVar"), "7\r\n");
}

TEST_F(ShellTest, AScratchFileThatCannotBeMadeStopsTheProgram) {
  // Folders under both names, one in another case, make creating the files fail with error 5.
  fs::create_directory(dir / "chstr");
  fs::create_directory(dir / "CHVAR");
  EXPECT_EQ(Run([] { ScratchCopy("BHRSTART.CFG"); }), 5);
  EXPECT_TRUE(ScreenRow(1).starts_with("Runtime error 005 at 0000:0001."));
  EXPECT_EQ(Run([] { NumberToText(1); }), 5);
  EXPECT_EQ(launcher.sharedTextFile.handle, -1);
}

TEST_F(ShellTest, RunThroughShellHandsOverSlashCAndTheCommand) {
  RunThroughShell("copy bhrstart.bak bhrstart.cfg");
  RunThroughShell("doom -warp 2 8");
  // An empty command is handed over as an empty string, without /C.
  RunThroughShell("");
  EXPECT_EQ(programs, (std::vector<std::string>{"/C copy bhrstart.bak bhrstart.cfg",
                                                "/C doom -warp 2 8", ""}));
}
