// Files on the POSIX host: symbolic links count as what they point to; the working directory's
// list, held for an action or kept for the run; what is never read; where the ports look for an
// IWAD.
#include "platform/files.h"

#include <linux/magic.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <set>

#include "platform/files_seam.h"
#include "platform/process.h"
#include "platform/text_file.h"
#include "support/devices_posix.h"
#include "support/host.h"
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

namespace {

// The list of the working directory where nothing reports its changes (another system, a
// network file system): read for a hold, told of the launcher's own changes only.
class FilesListingTest : public LauncherTest {
 protected:
  void SetUp() override {
    LauncherTest::SetUp();
    KeepWorkingDirectoryListing(false);
  }
  void TearDown() override {
    KeepWorkingDirectoryListing(true);
    LauncherTest::TearDown();
  }
};

// The list kept for the whole run from the system's reports of each change, on the local file
// systems a test directory is usually on (elsewhere the launcher reads the list per action).
class KeptListingTest : public LauncherTest {
 protected:
  void SetUp() override {
    LauncherTest::SetUp();
    struct statfs system;
    ASSERT_EQ(statfs(dir.c_str(), &system), 0);
    switch (system.f_type) {
      case EXT4_SUPER_MAGIC:
      case TMPFS_MAGIC:
      case BTRFS_SUPER_MAGIC:
      case XFS_SUPER_MAGIC:
      case OVERLAYFS_SUPER_MAGIC:
        break;
      default:
        GTEST_SKIP() << "the test directory is on file system " << std::hex << system.f_type;
    }
    // A machine may have given out every watch instance its user may have.
    const int watch = inotify_init1(IN_CLOEXEC);
    if (watch < 0) GTEST_SKIP() << "no inotify instance: " << std::strerror(errno);
    close(watch);
  }
};

void MakeProgram(const fs::path& path) {
  std::ofstream(path) << "#!/bin/sh\n";
  fs::permissions(path, fs::perms::owner_all);
}

TEST_F(FilesListingTest, AHeldListingIsReadOnceUntilTheLauncherChangesTheDirectory) {
  WriteFile("DATA.WAD", "x");
  {
    DirectoryListingHold hold;
    EXPECT_TRUE(FileExists("data.wad"));
    // Entries made behind the launcher's back while it holds the list are not seen, found
    // neither by a name in another case nor as a program.
    WriteFile("NEW.WAD", "x");
    MakeProgram(dir / "DOOM");
    EXPECT_FALSE(FileExists("new.wad"));
    EXPECT_EQ(ResolveDosName("new.wad"), "new.wad");
    EXPECT_EQ(FindProgramFile("doom"), "");
    // A name as spelled on disk needs no list.
    EXPECT_TRUE(FileExists("NEW.WAD"));
    // A file the launcher writes itself: the list is read again.
    SaveText("notes.txt", "x");
    EXPECT_TRUE(FileExists("new.wad"));
    EXPECT_EQ(FindProgramFile("doom"), "./DOOM");
    // So after an outside program (here a recorded one).
    WriteFile("LATER.WAD", "x");
    EXPECT_FALSE(FileExists("later.wad"));
    RunCommandInterpreter("/C tool");
    EXPECT_TRUE(FileExists("later.wad"));
    // Holds nest: the inner one's end keeps the list.
    HoldDirectoryListing();
    ReleaseDirectoryListing();
    WriteFile("INNER.WAD", "x");
    EXPECT_FALSE(FileExists("inner.wad"));
  }
  // Without a hold every lookup reads the directory.
  EXPECT_TRUE(FileExists("inner.wad"));
  WriteFile("LAST.WAD", "x");
  EXPECT_TRUE(FileExists("last.wad"));
  // A hold ended by a throw is ended.
  try {
    DirectoryListingHold hold;
    EXPECT_TRUE(FileExists("last.wad"));
    throw FileRefused{"refused"};
  } catch (const FileRefused&) {
  }
  WriteFile("AFTER.WAD", "x");
  EXPECT_TRUE(FileExists("after.wad"));
}

TEST_F(FilesListingTest, TheExactSpellingComesFirst) {
  WriteFile("DOOM.WAD", "x");
  WriteFile("Doom.Wad", "x");
  WriteFile("doom.wad", "x");
  const std::string_view names[] = {"Doom.Wad"};
  const std::vector<std::string> found = EntriesNamed("", names);
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[0], "Doom.Wad");
}

TEST_F(KeptListingTest, EveryChangeIsSeenWithoutReadingTheDirectoryAgain) {
  WriteFile("DATA.WAD", "x");
  WriteFile("OLD.WAD", "x");
  WriteFile("GONE.WAD", "x");
  EXPECT_TRUE(FileExists("data.wad"));
  const long reads = WorkingDirectoryListingReads();
  // Changes made behind the launcher's back, by this process and by another one, in and out
  // of holds and across the launcher's own changes.
  WriteFile("NEW.WAD", "x");
  fs::rename(dir / "OLD.WAD", dir / "RENAMED.WAD");
  fs::remove(dir / "GONE.WAD");
  fs::create_directory(dir / "SAVES");
  ASSERT_EQ(std::system("touch CHILD.WAD && mkdir -p sub && touch sub/DEEP.WAD"), 0);
  {
    DirectoryListingHold hold;
    EXPECT_TRUE(FileExists("new.wad"));
    EXPECT_TRUE(FileExists("renamed.wad"));
    EXPECT_EQ(ResolveDosName("old.wad"), "old.wad");
    EXPECT_EQ(ResolveDosName("gone.wad"), "gone.wad");
    EXPECT_TRUE(FileExists("child.wad"));
    EXPECT_EQ(ResolveDosName("saves"), "SAVES");
    SaveText("Notes.txt", "x");
    EXPECT_EQ(ResolveDosName("NOTES.TXT"), "Notes.txt");
  }
  MakeProgram(dir / "DOOM");
  EXPECT_EQ(FindProgramFile("doom"), "./DOOM");
  RunCommandInterpreter("/C tool");
  fs::remove(dir / "DOOM");
  EXPECT_EQ(FindProgramFile("doom"), "");
  // A folder below is read as before: only the working directory's list is kept.
  EXPECT_EQ(ResolveDosName("sub/deep.wad"), "sub/DEEP.WAD");
  EXPECT_EQ(WorkingDirectoryListingReads(), reads);
}

TEST_F(KeptListingTest, AnotherDirectoryOrTooManyChangesAreReadAfresh) {
  WriteFile("HERE.WAD", "x");
  EXPECT_TRUE(FileExists("here.wad"));
  // The launcher goes into another directory: its list is read there.
  fs::create_directory(dir / "other");
  WriteFile("other/THERE.WAD", "x");
  fs::current_path(dir / "other");
  EXPECT_TRUE(FileExists("there.wad"));
  EXPECT_FALSE(FileExists("here.wad"));
  fs::current_path(dir);
  EXPECT_TRUE(FileExists("here.wad"));

  // More changes than the system keeps reports of: the list is read again, whole.
  std::ifstream limitFile("/proc/sys/fs/inotify/max_queued_events");
  long limit = 0;
  if (!(limitFile >> limit) || limit > 100000) GTEST_SKIP() << "queue limit " << limit;
  const long reads = WorkingDirectoryListingReads();
  for (long i = 0; i <= limit; ++i) WriteFile("f" + std::to_string(i), "");
  WriteFile("LAST.WAD", "x");
  EXPECT_TRUE(FileExists("last.wad"));
  EXPECT_EQ(WorkingDirectoryListingReads(), reads + 1);
}

TEST_F(FilesListingTest, NoPipeOrDeviceIsReadOrWaitedOn) {
  ASSERT_EQ(mkfifo((dir / "pipe.wad").c_str(), 0600), 0);
  fs::create_symlink(DeviceForTest(dir / "dev", "zero"), dir / "zero.wad");
  fs::create_symlink("pipe.wad", dir / "link.wad");
  WriteFile("file.wad", "IWAD");
  fs::create_symlink("file.wad", dir / "filelink.wad");
  for (const char* name : {"pipe.wad", "zero.wad", "link.wad"}) {
    SCOPED_TRACE(name);
    std::string bytes;
    uint64_t size = 0;
    EXPECT_FALSE(ReadFileBytes(name, 0, 4, bytes, size));
  }
  std::string bytes;
  uint64_t size = 0;
  EXPECT_TRUE(ReadFileBytes("filelink.wad", 0, 4, bytes, size));
  EXPECT_EQ(bytes, "IWAD");
}

// The places the ports look in after the game directory, from the variables as they are set.
class IwadPlacesTest : public LauncherTest {
 protected:
  void SetUp() override {
    LauncherTest::SetUp();
    const char* home = std::getenv("HOME");
    previousHome = home ? std::optional<std::string>(home) : std::nullopt;
  }
  void TearDown() override {
    if (previousHome) {
      SetEnvironmentValue("HOME", *previousHome);
    } else {
      RemoveEnvironmentValue("HOME");
    }
    LauncherTest::TearDown();
  }
  std::optional<std::string> previousHome;
};

TEST_F(IwadPlacesTest, VariablesSetUnsetAndEmpty) {
  const char* kUnset = nullptr;
  struct Case {
    const char* name;
    const char* doomWadDir;
    const char* doomWadPath;
    const char* dataHome;
    const char* dataFolders;
    const char* home;
    std::vector<std::string> places;
  };
  const std::vector<std::string> systemFolders = {"/usr/local/share/games/doom",
                                                  "/usr/local/share/doom", "/usr/share/games/doom",
                                                  "/usr/share/doom"};
  auto withHome = [&](std::vector<std::string> first) {
    first.insert(first.end(), systemFolders.begin(), systemFolders.end());
    return first;
  };
  const std::vector<Case> cases = {
      {"all unset", kUnset, kUnset, kUnset, kUnset, "/home/p",
       withHome({"/home/p/.local/share/games/doom"})},
      {"all empty", "", "", "", "", "/home/p", withHome({"/home/p/.local/share/games/doom"})},
      {"no HOME either", kUnset, kUnset, kUnset, kUnset, kUnset, systemFolders},
      {"all set",
       "/w",
       "/a::/b/doom.wad:",
       "/data",
       "/s1::/s2/",
       "/home/p",
       {"/w", "/a", "/b/doom.wad", "/data/games/doom", "/s1/games/doom", "/s1/doom",
        "/s2/games/doom", "/s2/doom"}},
      {"a DOOMWADPATH of one entry",
       kUnset,
       "/one",
       "/data",
       "/s",
       "/home/p",
       {"/one", "/data/games/doom", "/s/games/doom", "/s/doom"}},
      {"DOOMWADPATH of separators only",
       kUnset,
       ":::",
       "/data",
       "/s",
       "/home/p",
       {"/data/games/doom", "/s/games/doom", "/s/doom"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::pair<const char*, const char*> values[] = {{"DOOMWADDIR", c.doomWadDir},
                                                          {"DOOMWADPATH", c.doomWadPath},
                                                          {"XDG_DATA_HOME", c.dataHome},
                                                          {"XDG_DATA_DIRS", c.dataFolders},
                                                          {"HOME", c.home}};
    for (const auto& [name, value] : values) {
      if (value) {
        SetEnvironmentValue(name, value);
      } else {
        RemoveEnvironmentValue(name);
      }
    }
    EXPECT_EQ(IwadPlaces(), c.places);
  }
}

}  // namespace
