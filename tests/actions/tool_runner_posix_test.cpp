// The merge steps with deutex on the POSIX host: a stand-in that says where it ran and what its
// doom.wad is, for the scratch folder that stands for an IWAD found elsewhere.
#include "actions/tool_runner.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/menu_items.h"
#include "platform/program_recorder.h"
#include "support/host.h"
#include "support/test_support.h"
#include "support/wad_files.h"

namespace fs = std::filesystem;

namespace {

class ToolRunnerPosixTest : public LauncherTest {
 protected:
  void SetUp() override {
    LauncherTest::SetUp();
    const char* scratch = std::getenv("TMPDIR");
    previousScratch = scratch ? std::optional<std::string>(scratch) : std::nullopt;
    log = (dir.parent_path() / (dir.filename().string() + ".log")).string();
    SetEnvironmentValue("BHR_STANDIN_LOG", log);
  }
  void TearDown() override {
    if (previousScratch) {
      SetEnvironmentValue("TMPDIR", *previousScratch);
    } else {
      RemoveEnvironmentValue("TMPDIR");
    }
    RemoveEnvironmentValue("BHR_STANDIN_LOG");
    fs::remove(log);
    LauncherTest::TearDown();
  }
  // The stand-in's lines: its folder, doom.wad's link, its size, then the arguments.
  std::vector<std::string> Logged() {
    std::ifstream in(log);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  std::string log;
  std::optional<std::string> previousScratch;
};

TEST_F(ToolRunnerPosixTest, DeutexGetsTheIwadFoundAsDoomWadInAFolderOfItsOwn) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, IwadKind>> iwads;  // from the test's folder
    const char* doomWadDir;                               // nullptr: unset
    const char* scratch;                                  // TMPDIR, under the test's folder
    std::string iwad;  // what doom.wad is where deutex runs; "" the game directory's own
  };
  const std::vector<Case> cases = {
      {"doom.wad here: in place", {{"doom.wad", IwadKind::Doom}}, nullptr, nullptr, ""},
      {"DOOM.WAD here", {{"DOOM.WAD", IwadKind::UltimateDoom}}, nullptr, "tmp", "DOOM.WAD"},
      // deutex would take the game directory's doom.wad, which is no DOOM, before any other.
      {"doom.wad here is DOOM II, Freedoom in DOOMWADDIR",
       {{"doom.wad", IwadKind::Doom2}, {"wads/freedoom1.wad", IwadKind::FreedoomPhase1}},
       "wads",
       "tmp",
       "wads/freedoom1.wad"},
      {"a scratch folder with blanks in its path",
       {{"wads/doom.wad", IwadKind::Doom}},
       "wads",
       "scratch with blanks",
       "wads/doom.wad"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& entry : fs::directory_iterator(dir)) fs::remove_all(entry.path());
    fs::copy_file(StandInProgram("deutex_standin"), dir / "deutex");
    WriteFile("BHRFLAT0.WAD", "PWAD");
    for (const auto& [path, kind] : c.iwads) {
      fs::create_directories((dir / path).parent_path());
      WriteFile(path, IwadBytes(kind));
    }
    if (c.doomWadDir) {
      SetEnvironmentValue("DOOMWADDIR", (dir / c.doomWadDir).string());
    } else {
      RemoveEnvironmentValue("DOOMWADDIR");
    }
    const fs::path scratch = dir / (c.scratch ? c.scratch : "unused");
    fs::create_directories(scratch);
    SetEnvironmentValue("TMPDIR", scratch.string());
    RecordOutsidePrograms(nullptr);
    StartHeadlessConsole();
    Keys("x");
    EXPECT_EQ(Run([] { ToolRunner(FindItem(Extras, 4)->step); }), kReturned);
    EXPECT_EQ(ScreenRow(11).substr(31), "│DFL.WAD created║" + std::string(32, ' ')) << ScreenDump();

    const std::vector<std::string> logged = Logged();
    ASSERT_GE(logged.size(), 3u);
    const std::string ranIn = logged[0];
    std::vector<std::string> arguments(logged.begin() + 3, logged.end());
    if (c.iwad.empty()) {
      EXPECT_EQ(fs::path(ranIn), dir);
      EXPECT_EQ(logged[1], "");
      EXPECT_EQ(arguments, (std::vector<std::string>{"-flat", "-add", "BHRFLAT0.WAD", "dfl.wad"}));
    } else {
      // A folder of its own in the system's scratch space, gone after the run.
      EXPECT_EQ(fs::path(ranIn).parent_path(), scratch);
      EXPECT_FALSE(fs::exists(ranIn));
      EXPECT_EQ(logged[1], (dir / c.iwad).string());
      EXPECT_EQ(logged[2], std::to_string(fs::file_size(dir / c.iwad)));
      EXPECT_EQ(arguments, (std::vector<std::string>{"-doom", ranIn, "-flat", "-add",
                                                     (dir / "BHRFLAT0.WAD").string(),
                                                     (dir / "dfl.wad").string()}));
    }
    EXPECT_TRUE(fs::is_empty(scratch));
  }
}

}  // namespace
