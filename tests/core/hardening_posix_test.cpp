// The settings file as a symbolic link to a file elsewhere, or to a file not made yet.

#include <set>

#include "app/main_loop.h"
#include "core/launcher_state.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

class LinkHardeningTest : public LauncherTest {};

// The settings file as a symbolic link: loaded through the link, saved to where it points,
// and the link stays, also when the first start creates the file it points to.
TEST_F(LinkHardeningTest, SettingsFileAsALink) {
  struct Case {
    const char* what;
    bool targetPresent;
    std::string keys;
    std::string expected;  // the target's content afterwards
  };
  const std::vector<Case> cases = {
      {"loaded and saved through the link", true, Key::Right + Key::Esc,
       SettingsText({{1, "32"}, {72, "1"}})},
      {"created through the link at the first start", false, Key::Esc, SettingsText()},
      {"saved with s", true, Key::Right + "s" + Key::Right, SettingsText({{1, "32"}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& entry : fs::directory_iterator(dir)) fs::remove_all(entry.path());
    fs::create_directory(dir / "keep");
    fs::create_symlink("keep/bhrstart.cfg", dir / "bhrstart.cfg");
    if (c.targetPresent) WriteFile("keep/bhrstart.cfg", SettingsText({{1, "31"}}));
    Keys(c.keys);
    int code = Run([] { RunLauncher(); });
    EXPECT_TRUE(code == 0 || code == -1) << code << ScreenDump();
    EXPECT_TRUE(fs::is_symlink(dir / "bhrstart.cfg"));
    EXPECT_EQ(ReadFile("keep/bhrstart.cfg"), c.expected);
    for (const auto& entry : fs::directory_iterator(dir)) {
      EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << entry.path();
    }
  }
}

}  // namespace
