// What the user sees when an outside program cannot start, and the whole screen coming back
// after the notices of the Extras window, on the headless console with the real programs.
#include "actions/notices.h"

#include <string>
#include <vector>

#include "app/main_loop.h"
#include "core/launcher_state.h"
#include "core/start_values.h"
#include "platform/files.h"
#include "platform/program_recorder.h"
#include "support/host.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

const std::string kTitleRow =
    "┌──────────────────────────*BRASSHOLLOWRUN STARTUP*───v1.1───*Morwenglas*─────╖ ";

// Choose mode on the Extras window (Left from Map wraps to it), then down to `item`.
std::string ExtrasItem(int item) {
  return Key::Space + "K" + std::string(static_cast<size_t>(item - 1), 'P') + Key::Enter;
}

class NoticesTest : public LauncherTest {
 protected:
  // A file that no system runs, under the name the launcher finds `program` by.
  void WriteBrokenProgram(const std::string& program) {
    WriteFile(ProgramFileName(program), "this is not a program\n");
    fs::permissions(dir / ProgramFileName(program), fs::perms::owner_all);
  }
  // The launcher from the start values, with the keys.
  int Launch(const std::string& keys) {
    WriteFile("bhrstart.cfg", SettingsText());
    GiveStartValues();
    StartHeadlessConsole();
    Keys(keys);
    programs.clear();
    return Run([] { RunLauncher(); });
  }
  // The main screen is whole again: the title frame and the windows on it.
  ::testing::AssertionResult WholeScreen() {
    if (ScreenRow(1) != kTitleRow) {
      return ::testing::AssertionFailure() << "no title row" << ScreenDump();
    }
    for (int row = 2; row <= 23; ++row) {
      if (!ScreenRow(row).starts_with("│") || ScreenRow(row).find("║") == std::string::npos) {
        return ::testing::AssertionFailure() << "no frame on row " << row << ScreenDump();
      }
    }
    if (ScreenRow(17).find("*EXTRA BHR STUFF*") == std::string::npos) {
      return ::testing::AssertionFailure() << "no windows" << ScreenDump();
    }
    return ::testing::AssertionSuccess();
  }
};

// The game, or a tool, that the system will not start: a notice names it and the system's
// reason, and the launcher goes on; after a key the whole screen is back.
TEST_F(NoticesTest, AProgramThatCannotStartIsNamedAndTheLauncherGoesOn) {
  RecordOutsidePrograms(nullptr);
  WriteGameFiles();
  struct Case {
    const char* what;
    const char* program;
    std::string keys;
    std::vector<std::string> after;  // notices that follow, each closed by a key
  };
  const std::vector<Case> cases = {
      {"the game, from F10", "doom", Key::F10, {}},
      {"the merge tool, from Build Graphics", "deusf", ExtrasItem(3), {"DSP.WAD was not created"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(dir / "DSP.WAD");
    WriteBrokenProgram(c.program);
    EXPECT_EQ(Launch(c.keys), kWaitedForKey);
    // The heading, and on the row below the program as found (the case the file system
    // keeps) and the system's reason.
    const std::string name = UpperDosName(ProgramFileName(c.program) + ": ");
    int heading = 0;
    for (int row = 1; row <= 25 && !heading; ++row) {
      if (ScreenRow(row).find("│ The program could not be started: ") != std::string::npos) {
        heading = row;
      }
    }
    ASSERT_NE(heading, 0) << ScreenDump();
    EXPECT_NE(UpperDosName(ScreenRow(heading + 1)).find("│ " + name), std::string::npos)
        << ScreenDump();

    // Each notice takes one key, then the whole screen is back and keys act again.
    std::string keys = c.keys + "x" + std::string(c.after.size(), 'x');
    EXPECT_EQ(Launch(keys), kWaitedForKey);
    EXPECT_TRUE(WholeScreen());
    EXPECT_EQ(Launch(keys + Key::Esc), 0) << ScreenDump();
    EXPECT_TRUE(ScreenRow(12).find("BYE!") != std::string::npos) << ScreenDump();
  }
}

// Build BHR.BAT, the installation steps and the version box leave nothing behind once their
// notice closes: the title frame, its backdrop and the windows are drawn whole, as after a
// game.
TEST_F(NoticesTest, TheWholeScreenComesBackAfterTheExtrasNotices) {
  struct Case {
    const char* what;
    int item;
    std::string closing;  // the keys that close what the item shows
  };
  const std::vector<Case> cases = {
      {"Build BHR.BAT", 2, "x"},
      {"Build Graphics", 3, "x"},
      {"Build Floor Tiles", 4, "x"},
      {"Build Executable, version 1.9", 5, "2" + Key::Enter + "x"},
      {"Build Executable, the version box left with Esc", 5, Key::Esc},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Launch(ExtrasItem(c.item) + c.closing), kWaitedForKey);
    EXPECT_TRUE(WholeScreen());
    for (const char* gone : {"created", "What version"}) {
      for (int row = 1; row <= 25; ++row) {
        EXPECT_EQ(ScreenRow(row).find(gone), std::string::npos) << ScreenDump();
      }
    }
  }
}

// A directory where the first start would make the settings file is refused before anything
// is copied into it: the launcher does not begin.
TEST_F(NoticesTest, AtTheFirstStartADirectoryNamedLikeTheSettingsIsRefused) {
  fs::create_directory(dir / "bhrstart.cfg");
  WriteFile("bhrstart.cfg/inside", "kept");
  EXPECT_EQ(Run([] { RunLauncher(); }), kRefused) << ScreenDump();
  EXPECT_EQ(refusal, "bhrstart.cfg is a directory, not a regular file");
  EXPECT_TRUE(programs.empty());
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "bhrstart.cfg"), fs::directory_iterator{}),
            1);
  EXPECT_EQ(ReadFile("bhrstart.cfg/inside"), "kept");
}

}  // namespace
