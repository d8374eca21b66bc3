// The launcher's own files where something else stands in the way: a directory, a symbolic
// link to a file elsewhere, a link to a file not made yet.

#include <set>

#include "core/launcher_state.h"
#include "app/main_loop.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

class FileHardeningTest : public LauncherTest {
 protected:
  std::set<std::string> HiddenEntries() {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
      std::string name = entry.path().filename();
      if (name.starts_with(".")) names.insert(name);
    }
    return names;
  }
  bool Reported(int number) {
    char start[32];
    std::snprintf(start, sizeof start, "Runtime error %03d at ", number);
    for (const std::string& row : ScreenRows()) {
      if (row.find(start) != std::string::npos) return true;
    }
    return false;
  }
};

// A directory where one of the launcher's files belongs stops it with error 5 at the first
// operation on that file, and the directory stays as it was.
TEST_F(FileHardeningTest, ADirectoryInTheWayIsAccessDenied) {
  struct Case {
    const char* what;
    const char* directory;
    bool settingsFile;  // a settings file is present before the start
    std::string keys;
    bool settingsKept;  // nothing saved the settings before the stop
  };
  const std::vector<Case> cases = {
      {"settings name at the first start", "bhrstart.cfg", false, "", false},
      {"backup name", "Bhrstart.bak", true, "", true},
      {"scratch file of the start-up probe", "CHSTR", true, "", true},
      {"pwads, from the Map window's PWAD item", "pwads", true,
       Key::Space + std::string(10, 'P') + Key::Enter, true},
      // The batch build saves the settings first, as every command-line build does.
      {"batch file, from Build BHR.BAT", "bhr.bat", true, Key::Space + "K" + "P" + Key::Enter,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& entry : fs::directory_iterator(dir)) fs::remove_all(entry.path());
    if (c.settingsFile) WriteFile("bhrstart.cfg", SettingsText());
    fs::create_directory(dir / c.directory);
    WriteFile(std::string(c.directory) + "/inside", "kept");
    Keys(c.keys);
    EXPECT_EQ(Run([] { RunLauncher(); }), 5) << ScreenDump();
    EXPECT_TRUE(Reported(5)) << ScreenDump();
    EXPECT_TRUE(fs::is_directory(dir / c.directory));
    EXPECT_EQ(ReadFile(std::string(c.directory) + "/inside"), "kept");
    EXPECT_TRUE(HiddenEntries().empty());
    if (c.settingsKept) {
      EXPECT_EQ(ReadFile("bhrstart.cfg"), SettingsText());
    }
  }
}

// The settings file turns into a directory while the launcher runs: save, load and the
// exit's save all stop with error 5.
TEST_F(FileHardeningTest, SettingsFileReplacedByADirectoryLater) {
  // The key, and the file it uses (the reset key loads the backup).
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"s", "bhrstart.cfg"},      {"l", "bhrstart.cfg"}, {"r", "Bhrstart.bak"},
      {Key::Esc, "bhrstart.cfg"}, {"e", "bhrstart.cfg"}, {Key::F10, "bhrstart.cfg"}};
  for (const auto& [key, name] : cases) {
    SCOPED_TRACE(key);
    for (const auto& entry : fs::directory_iterator(dir)) fs::remove_all(entry.path());
    WriteFile("bhrstart.cfg", SettingsText());
    EXPECT_EQ(Run([] { StartUp(); }), kReturned);
    fs::remove(dir / name);
    fs::create_directory(dir / name);
    Keys(key);
    EXPECT_EQ(Run([] { RunMainLoop(); }), 5) << ScreenDump();
    EXPECT_TRUE(fs::is_directory(dir / name));
    EXPECT_TRUE(HiddenEntries().empty());
    EXPECT_TRUE(programs.empty());  // F10 launched nothing
  }
}

// The settings file as a symbolic link: loaded through the link, saved to where it points,
// and the link stays, also when the first start creates the file it points to.
TEST_F(FileHardeningTest, SettingsFileAsALink) {
  struct Case {
    const char* what;
    bool targetPresent;
    std::string keys;
    int ending;            // Esc leaves; otherwise the launcher waits for the next key
    std::string expected;  // the target's content afterwards
  };
  const std::vector<Case> cases = {
      {"loaded and saved through the link", true, Key::Right + Key::Esc, 0,
       SettingsText({{SettingsLine::WindowX1, "32"}, {SettingsLine::MoveMode, "1"}})},
      {"created through the link at the first start", false, Key::Esc, 0, SettingsText()},
      {"saved with s", true, Key::Right + "s" + Key::Right, kWaitedForKey,
       SettingsText({{SettingsLine::WindowX1, "32"}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& entry : fs::directory_iterator(dir)) fs::remove_all(entry.path());
    fs::create_directory(dir / "keep");
    fs::create_symlink("keep/bhrstart.cfg", dir / "bhrstart.cfg");
    if (c.targetPresent) WriteFile("keep/bhrstart.cfg", SettingsText({{SettingsLine::WindowX1, "31"}}));
    Keys(c.keys);
    EXPECT_EQ(Run([] { RunLauncher(); }), c.ending) << ScreenDump();
    EXPECT_TRUE(fs::is_symlink(dir / "bhrstart.cfg"));
    EXPECT_EQ(ReadFile("keep/bhrstart.cfg"), c.expected);
    EXPECT_TRUE(HiddenEntries().empty());
  }
}

}  // namespace
