// Outside programs on Windows with real programs: the recording stand-in under the names of
// the game and its drivers, and the system's own cmd.exe (Wine's, under Wine) as COMSPEC.
#include "platform/process.h"

#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "actions/command_line.h"
#include "core/launcher_state.h"
#include "core/shell.h"
#include "core/start_values.h"
#include "platform/program_recorder.h"
#include "support/host.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

// The system's command interpreter as the environment named it when the tests started
// (each test's set-up takes COMSPEC away).
const std::string kSystemComspec = [] {
  const char* comspec = std::getenv("COMSPEC");
  return comspec ? std::string(comspec) : std::string();
}();

// Wine's cmd takes the carets off before it expands variables, so under Wine a "%" cannot be
// kept from naming one (Windows' cmd keeps "^%OS^%" as "%OS%"). That changes an argument's
// text, never which programs run.
bool UnderWine() {
  return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

class ProcessWin32Test : public LauncherTest {
 protected:
  void SetUp() override {
    LauncherTest::SetUp();
    RecordOutsidePrograms(nullptr);
    const char* path = std::getenv("PATH");
    savedPath = path ? path : "";
  }
  void TearDown() override {
    SetEnvironmentValue("PATH", savedPath);
    RemoveEnvironmentValue("COMSPEC");
    LauncherTest::TearDown();
  }
  // The recording stand-in under `name` in the working directory (or a folder in it).
  void Install(const std::string& name) {
    fs::create_directories((dir / name).parent_path());
    fs::copy_file(StandInProgram("record_args"), dir / name);
  }
  // The arguments the stand-in got, as its C runtime split them; empty when it did not run.
  std::vector<std::string> Arguments() {
    std::vector<std::string> words;
    std::string text = ReadFile("args.txt");
    for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos;
         start = end + 1) {
      words.push_back(text.substr(start, end - start));
    }
    fs::remove(dir / "args.txt");
    return words;
  }
  bool AnythingOwned() {
    for (const auto& entry : fs::directory_iterator(dir)) {
      if (entry.path().filename().string().starts_with("owned")) return true;
    }
    return false;
  }
  std::string savedPath;
};

TEST_F(ProcessWin32Test, ADialTextThroughCmdRunsNothingButTheGame) {
  ASSERT_FALSE(kSystemComspec.empty()) << "no COMSPEC in the environment";
  SetEnvironmentValue("COMSPEC", kSystemComspec);
  Install("SERSETUP.EXE");
  struct Case {
    const char* dial;
    std::vector<std::string> arguments;  // what the game gets after -com2 -dial
  };
  const std::vector<Case> cases = {
      {"123&echo x>owned", {"123&echo", "x>owned"}},
      {"1|echo x>owned2&&echo y>>owned3", {"1|echo", "x>owned2&&echo", "y>>owned3"}},
      {"9<owned4^&(echo)", {"9<owned4^&(echo)"}},
      {"%COMSPEC%%OS%", {UnderWine() ? kSystemComspec + "Windows_NT" : "%COMSPEC%%OS%"}},
      // A quote keeps the rest together by the C runtime's rules; cmd still runs nothing.
      {"5\"&echo x>owned5", {"5&echo x>owned5  -file"}},
  };
  int runs = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dial);
    GiveStartValues();
    launcher.players[2] = launcher.connectModem = launcher.comPort[2] = launcher.modemCall = 1;
    launcher.phoneNumber = c.dial;
    Keys("");
    Run([] { BuildGameCommandLine(CommandLineMode::Launch); });
    std::vector<std::string> want = {"-com2", "-dial"};
    want.insert(want.end(), c.arguments.begin(), c.arguments.end());
    if (c.arguments.back() != "5&echo x>owned5  -file") want.push_back("-file");
    EXPECT_EQ(Arguments(), want);
    EXPECT_EQ(ReadFile("runs.txt").size(), 4u * ++runs);  // one run of the game, no more
    EXPECT_FALSE(AnythingOwned());
  }
}

TEST_F(ProcessWin32Test, ComspecGetsTheCommandEscapedForCmd) {
  SetEnvironmentValue("COMSPEC", StandInProgram("comspec_standin"));
  RunThroughShell("copy bhrstart.bak bhrstart.cfg");
  RunThroughShell("sersetup -dial 123&echo x>owned");
  EXPECT_EQ(ReadFile("comspec.log"),
            "/C copy bhrstart.bak bhrstart.cfg\n/C sersetup -dial 123^&echo x^>owned\n");

  SetEnvironmentValue("COMSPEC", (dir / "no" / "interpreter.exe").string());
  RunThroughShell("doom -warp 1 1");  // returns at once, nothing reported
  EXPECT_FALSE(Exists("runs.txt"));
}

TEST_F(ProcessWin32Test, TheBuiltInInterpreterFindsProgramsAndQuotesTheirWords) {
  Install("Doom.exe");
  Install("tools\\DEUSF.EXE");
  SetEnvironmentValue("PATH", "Z:\\nonexistent;;" + (dir / "tools").string());
  struct Case {
    const char* command;
    std::vector<std::string> arguments;  // empty: nothing ran
  };
  const std::vector<Case> cases = {
      {"doom -warp 1 1", {"-warp", "1", "1"}},
      {"DOOM.EXE  -file  a.wad", {"-file", "a.wad"}},
      {"doom 12\"34 a\\\" \"x", {"12\"34", "a\\\"", "\"x"}},
      {"doom 123&echo x>owned", {"123&echo", "x>owned"}},
      {"deusf -flat -add bhrflat0.wad dfl.wad", {"-flat", "-add", "bhrflat0.wad", "dfl.wad"}},
      {"doom.com", {}},
      {"nosuchprogram -warp 1", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    RunBuiltInInterpreter(c.command);
    EXPECT_EQ(Arguments(), c.arguments);
  }
  EXPECT_FALSE(AnythingOwned());
}

TEST_F(ProcessWin32Test, WithoutComspecTheBuiltInCopyRuns) {
  WriteFile("Bhrstart.bak", "29\r\n");
  RunThroughShell("copy bhrstart.bak bhrstart.cfg");
  EXPECT_EQ(ReadFile("bhrstart.cfg"), "29\r\n");
  WriteFile("bhrstart.cfg", "old\r\n");
  RunThroughShell("copy BHRSTART.BAK Bhrstart.Cfg");  // the existing file, in its spelling
  EXPECT_EQ(Entries(), (std::set<std::string>{"Bhrstart.bak", "bhrstart.cfg"}));
  EXPECT_EQ(ReadFile("bhrstart.cfg"), "29\r\n");
  RunThroughShell("copy bhrstart.bak BHRSTART.BAK");  // onto itself: nothing changes
  EXPECT_EQ(ReadFile("Bhrstart.bak"), "29\r\n");
}

}  // namespace
