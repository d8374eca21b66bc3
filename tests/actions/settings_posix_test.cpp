// The settings file as a symbolic link (POSIX host).
#include "actions/settings.h"

#include <string>

#include "app/main_loop.h"
#include "core/launcher_state.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

using SettingsPosixTest = LauncherTest;

}

// The settings file as a symbolic link: loaded through the link, saved to where it points,
// and the link stays, also when the first start creates the file it points to.
TEST_F(SettingsPosixTest, SettingsFileAsALink) {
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
    if (c.targetPresent) {
      WriteFile("keep/bhrstart.cfg", SettingsText({{SettingsLine::WindowX1, "31"}}));
    }
    Keys(c.keys);
    EXPECT_EQ(Run([] { RunLauncher(); }), c.ending) << ScreenDump();
    EXPECT_TRUE(fs::is_symlink(dir / "bhrstart.cfg"));
    EXPECT_EQ(ReadFile("keep/bhrstart.cfg"), c.expected);
    EXPECT_TRUE(HiddenEntries().empty());
  }
}
