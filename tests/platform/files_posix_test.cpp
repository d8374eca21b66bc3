// Directory search on the POSIX host: symbolic links count as what they point to.
#include "platform/files.h"

#include <set>

#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

class FilesPosixTest : public LauncherTest {};

TEST_F(FilesPosixTest, ALinkIsFoundAsWhatItPointsTo) {
  WriteFile("lower.wad", "x");
  fs::create_directory(dir / "folder.wad");
  fs::create_symlink("lower.wad", dir / "link.wad");
  fs::create_symlink("folder.wad", dir / "dirlink.wad");
  fs::create_symlink("missing.wad", dir / "broken.wad");

  std::set<std::string> found;
  SearchRecord search;
  for (bool more = FindFirst("*.wad", kArchiveAttribute, search); more; more = FindNext(search)) {
    found.insert(search.name);
  }
  EXPECT_EQ(found, (std::set<std::string>{"LOWER.WAD", "LINK.WAD"}));
}

}  // namespace
