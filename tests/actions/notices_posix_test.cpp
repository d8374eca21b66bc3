// Files that are no files, on the headless console: named pipes and links to devices in the
// game directory. At start-up the launcher refuses to begin; later a notice says why and the
// launcher goes on with nothing lost. A watchdog ends a case that would block or spin.
#include "actions/notices.h"

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include "app/main_loop.h"
#include "core/launcher_state.h"
#include "core/start_values.h"
#include "support/devices_posix.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

const std::string kTitleRow =
    "┌──────────────────────────*BRASSHOLLOWRUN STARTUP*───v1.1───*Morwenglas*─────╖ ";

// Ends the test program when a case has not finished in time: a launcher that waits on a pipe
// or reads a device for ever would hang the test otherwise.
class Watchdog {
 public:
  Watchdog() {
    std::signal(SIGALRM, [](int) {
      const char line[] = "watchdog: the case blocked or never ended\n";
      if (write(STDERR_FILENO, line, sizeof line - 1) < 0) _exit(98);
      _exit(99);
    });
    alarm(10);
  }
  ~Watchdog() { alarm(0); }
};

class NoticesPosixTest : public LauncherTest {
 protected:
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(devices, ignored);
    LauncherTest::TearDown();
  }
  // Where the cases' devices are, out of the working directory, which each case empties.
  fs::path devices = fs::temp_directory_path() / ("bhr-devices-" + std::to_string(getpid()));

  int Launch(const SettingsChanges& changes, const std::string& keys) {
    WriteFile("bhrstart.cfg", SettingsText(changes));
    GiveStartValues();
    StartHeadlessConsole();
    Keys(keys);
    programs.clear();
    Watchdog watchdog;
    return Run([] { RunLauncher(); });
  }
};

const SettingsChanges kChooseMode = {{SettingsLine::MoveMode, "0"}};

// A file the launcher uses after start-up that is no regular file: a notice with the reason,
// the file as it was, and after a key the whole screen and the launcher as before.
TEST_F(NoticesPosixTest, LaterAFileThatIsNoFileGivesANotice) {
  struct Case {
    const char* what;
    const char* name;
    const char* link;  // nullptr: a named pipe; "zero", "null": that device
    SettingsChanges changes;
    std::string keys;
    const char* reason;
  };
  const std::string extras = Key::Space + "K";
  const std::vector<Case> cases = {
      {"documentation, Read BHR.TXT",
       "BHR.TXT",
       nullptr,
       {},
       extras + Key::Enter,
       "BHR.TXT is a named pipe, not a regular file"},
      {"documentation leading to /dev/zero",
       "bhr.txt",
       "zero",
       {},
       extras + Key::Enter,
       "bhr.txt leads to a character device, not a regular file"},
      {"batch file leading to /dev/null",
       "bhr.bat",
       "null",
       {},
       extras + "P" + Key::Enter,
       "bhr.bat leads to a character device, not a regular file"},
      {"the PWAD list's file",
       "pwads",
       nullptr,
       {},
       Key::Space + std::string(10, 'P') + Key::Enter,
       "pwads is a named pipe, not a regular file"},
      {"the number scratch file, from F10 with the timer on",
       "chvar",
       nullptr,
       {{SettingsLine::TimerOn, "1"}, {SettingsLine::TimerValue, "10"}},
       Key::F10,
       "chvar is a named pipe, not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& entry : fs::directory_iterator(dir)) fs::remove_all(entry.path());
    WriteGameFiles();
    fs::path entry = dir / c.name;
    const std::string device = c.link ? DeviceForTest(devices, c.link) : "";
    if (c.link) {
      fs::create_symlink(device, entry);
    } else {
      ASSERT_EQ(mkfifo(entry.c_str(), 0644), 0);
    }
    EXPECT_EQ(Launch(c.changes, c.keys), kWaitedForKey);
    const std::string reason = c.reason;
    const std::string box = "│ " + reason;
    bool shown = false;
    for (int row = 1; row <= 25; ++row)
      shown = shown || ScreenRow(row).find(box) != std::string::npos;
    EXPECT_TRUE(shown) << ScreenDump();
    EXPECT_TRUE(programs.empty());  // the game did not start

    // One key closes it; the whole screen is back, and Esc still saves and leaves.
    EXPECT_EQ(Launch(c.changes, c.keys + "x"), kWaitedForKey);
    EXPECT_EQ(ScreenRow(1), kTitleRow) << ScreenDump();
    EXPECT_EQ(Launch(c.changes, c.keys + "x" + Key::Esc), 0) << ScreenDump();
    EXPECT_EQ(fs::is_symlink(entry), c.link != nullptr);
    EXPECT_TRUE(c.link ? fs::is_character_file(device) : fs::is_fifo(entry));
    EXPECT_TRUE(HiddenEntries().empty());
  }
}

// At start-up the launcher refuses to begin: the settings file, its backup or the scratch
// file of the first probe is no regular file. Nothing is copied into, over or through it.
TEST_F(NoticesPosixTest, AtStartUpAFileThatIsNoFileIsRefused) {
  struct Case {
    const char* what;
    const char* name;
    const char* kind;  // "pipe", "dir", or a link's target
    bool settingsFile;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"the settings file a pipe", "bhrstart.cfg", "pipe", false,
       "bhrstart.cfg is a named pipe, not a regular file"},
      {"the settings file a link to a pipe", "bhrstart.cfg", "real/pipe", false,
       "bhrstart.cfg leads to a named pipe, not a regular file"},
      {"the settings file a directory", "BHRSTART.CFG", "dir", false,
       "BHRSTART.CFG is a directory, not a regular file"},
      {"the settings file a link to a directory", "bhrstart.cfg", "real", false,
       "bhrstart.cfg leads to a directory, not a regular file"},
      {"the backup a link to /dev/null", "Bhrstart.bak", "null", true,
       "Bhrstart.bak leads to a character device, not a regular file"},
      {"the probe's scratch file a pipe", "chstr", "pipe", true,
       "chstr is a named pipe, not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& entry : fs::directory_iterator(dir)) fs::remove_all(entry.path());
    fs::create_directory(dir / "real");
    WriteFile("real/inside", "kept");
    ASSERT_EQ(mkfifo((dir / "real" / "pipe").c_str(), 0644), 0);
    fs::path entry = dir / c.name;
    const std::string kind = c.kind;
    if (kind == "pipe") {
      ASSERT_EQ(mkfifo(entry.c_str(), 0644), 0);
    } else if (kind == "dir") {
      fs::create_directory(entry);
      WriteFile(std::string(c.name) + "/inside", "kept");
    } else {
      fs::create_symlink(kind == "null" ? DeviceForTest(devices, kind) : kind, entry);
    }
    if (c.settingsFile) WriteFile("bhrstart.cfg", SettingsText());
    GiveStartValues();
    StartHeadlessConsole();
    programs.clear();
    {
      Watchdog watchdog;
      EXPECT_EQ(Run([] { RunLauncher(); }), kRefused) << ScreenDump();
    }
    EXPECT_EQ(refusal, c.reason);
    EXPECT_TRUE(programs.empty());  // no copy made the settings file
    EXPECT_EQ(fs::is_symlink(entry), kind != "pipe" && kind != "dir");
    EXPECT_TRUE(fs::is_fifo(dir / "real" / "pipe"));
    EXPECT_EQ(ReadFile("real/inside"), "kept");
    if (kind == "dir") {
      EXPECT_EQ(std::distance(fs::directory_iterator(entry), fs::directory_iterator{}), 1);
    }
    if (kind == "null") {
      EXPECT_TRUE(fs::is_character_file(fs::read_symlink(entry)));
    }
    EXPECT_TRUE(HiddenEntries().empty());
  }
}

}  // namespace
