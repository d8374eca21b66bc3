// The IWAD search on Linux: the XDG data folders after DOOMWADDIR and DOOMWADPATH, a named pipe
// by an IWAD's name, and Freedoom as Debian installs it.
#include "actions/iwad.h"

#include <sys/stat.h>

#include <string>
#include <vector>

#include "core/launcher_state.h"
#include "support/host.h"
#include "support/test_support.h"
#include "support/wad_files.h"

namespace fs = std::filesystem;

namespace {

class IwadPosixTest : public LauncherTest {};

TEST_F(IwadPosixTest, TheDataFoldersComeLastGamesDoomBeforeDoom) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, IwadKind>> iwads;
    bool dataHomeUnset;  // then HOME's .local/share
    const char* chosen;
    IwadKind kind;
  };
  using enum IwadKind;
  // Each case places two IWADs that the add-on plays, so the chosen path shows which place was
  // looked at first, not which file was missing. In the fourth case freedoom1.wad wins over
  // doom.wad, though doom.wad comes first among the names: the folder's rank decides before the
  // name's. In the fifth, sys1/doom wins over sys2/games/doom, so both subfolders of one data
  // folder come before the next data folder.
  const std::vector<Case> cases = {
      {"DOOMWADPATH before the data folders",
       {{"path/doomu.wad", UltimateDoom}, {"home/games/doom/doom.wad", Doom}},
       false,
       "path/doomu.wad",
       UltimateDoom},
      {"XDG_DATA_HOME before XDG_DATA_DIRS",
       {{"home/games/doom/freedoom1.wad", FreedoomPhase1}, {"sys1/games/doom/doom.wad", Doom}},
       false,
       "home/games/doom/freedoom1.wad",
       FreedoomPhase1},
      {"HOME's data folder when XDG_DATA_HOME is unset",
       {{"user/.local/share/games/doom/doom.wad", Doom},
        {"sys1/games/doom/doomu.wad", UltimateDoom}},
       true,
       "user/.local/share/games/doom/doom.wad",
       Doom},
      {"games/doom before doom in one data folder",
       {{"sys1/doom/doom.wad", Doom}, {"sys1/games/doom/freedoom1.wad", FreedoomPhase1}},
       false,
       "sys1/games/doom/freedoom1.wad",
       FreedoomPhase1},
      {"the data folders in their order",
       {{"sys2/games/doom/doom.wad", Doom}, {"sys1/doom/doomu.wad", UltimateDoom}},
       false,
       "sys1/doom/doomu.wad",
       UltimateDoom},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // What an earlier case wrote must go: the first case's path/doomu.wad would be chosen in the
    // later ones too, as DOOMWADPATH names that folder in each.
    for (const auto& entry : fs::directory_iterator(dir)) fs::remove_all(entry.path());
    for (const auto& [path, kind] : c.iwads) {
      fs::create_directories((dir / path).parent_path());
      WriteFile(path, IwadBytes(kind));
    }
    SetEnvironmentValue("DOOMWADPATH", (dir / "path").string());
    SetEnvironmentValue("HOME", (dir / "user").string());
    // Removed, not set empty, for this case is about a variable that is unset. HOME names the user
    // folder in each case, but a file stands there in this one alone.
    if (c.dataHomeUnset) {
      RemoveEnvironmentValue("XDG_DATA_HOME");
    } else {
      SetEnvironmentValue("XDG_DATA_HOME", (dir / "home").string());
    }
    SetEnvironmentValue("XDG_DATA_DIRS", (dir / "sys1").string() + ":" + (dir / "sys2").string());
    FindIwad();
    EXPECT_EQ(launcher.iwadPath, (dir / c.chosen).string());
    EXPECT_EQ(launcher.iwadKind, c.kind);
  }
}

TEST_F(IwadPosixTest, ANamedPipeByTheNameIsPassedOverAtOnce) {
  // Opened to be read, a pipe without a writer would hold the launcher for good.
  ASSERT_EQ(mkfifo((dir / "doom.wad").c_str(), 0600), 0);
  // A playable IWAD under the next name shows that the search goes on past the pipe in the same
  // folder.
  WriteFile("doomu.wad", IwadBytes(IwadKind::UltimateDoom));
  FindIwad();
  EXPECT_EQ(launcher.iwadPath, "doomu.wad");
  EXPECT_EQ(launcher.iwadKind, IwadKind::UltimateDoom);
}

TEST_F(IwadPosixTest, DebiansFreedoomIsKnownForWhatItIs) {
  const fs::path installed = "/usr/share/games/doom";
  if (!fs::exists(installed / "freedoom1.wad") || !fs::exists(installed / "freedoom2.wad")) {
    GTEST_SKIP() << "freedoom is not installed (tools/install-deps test)";
  }
  SetEnvironmentValue("XDG_DATA_DIRS", "/usr/share");
  FindIwad();
  EXPECT_EQ(launcher.iwadPath, "/usr/share/games/doom/freedoom1.wad");
  EXPECT_EQ(launcher.iwadKind, IwadKind::FreedoomPhase1);
  EXPECT_EQ(IwadRowText(), "IWAD: /usr/share/games/doom/freedoom1.wad, Freedoom: Phase 1");
  // Phase 2 alone: named, not chosen.
  fs::create_directory(dir / "wads");
  // A link in a folder of its own shows Phase 2 without Phase 1 beside it, which the installed
  // folder cannot.
  fs::create_symlink(installed / "freedoom2.wad", dir / "wads" / "freedoom2.wad");
  // The data folders must lead nowhere now, or the installed freedoom1.wad would be found and
  // chosen again.
  SetEnvironmentValue("XDG_DATA_DIRS", (dir / "nothing").string());
  SetEnvironmentValue("DOOMWADDIR", (dir / "wads").string());
  FindIwad();
  EXPECT_EQ(launcher.iwadKind, IwadKind::None);
  EXPECT_EQ(launcher.iwadOtherKind, IwadKind::FreedoomPhase2);
}

}  // namespace
