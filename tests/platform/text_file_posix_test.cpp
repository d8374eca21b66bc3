// Text-file cases that need the POSIX host: owners and permissions, the file-size limit,
// errno, signals, symbolic links.
#include "platform/text_file.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <functional>
#include <set>

#include "console/console.h"
#include "platform/fatal.h"
#include "platform/files.h"
#include "platform/text_file_fixture.h"
#include "support/devices_posix.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

class TextFilePosixTest : public TextFileTestBase {};

// Where a new file cannot take the old one's place without changing it otherwise, the save
// writes over the old file: its inode, links, owner and mode stay, and nothing is left
// beside it. Cases that need another user run the save as "nobody" in a child process.
TEST_F(TextFilePosixTest, ASaveThatCannotReplaceTheFileWritesItInPlace) {
  constexpr uid_t kNobody = 65534;
  const bool root = geteuid() == 0;
  struct Case {
    const char* what;
    mode_t folderMode;
    mode_t fileMode;
    bool otherOwner;  // the file belongs to root and the save runs as nobody
    bool hardLink;    // the file has a second name
    bool sameFile;    // written in place: the inode stays
  };
  const std::vector<Case> cases = {
      {"an ordinary file is replaced whole, its mode kept", 0755, 0640, false, false, false},
      {"a file with a second name", 0755, 0640, false, true, true},
      {"another user's file in a sticky world-writable folder", 01777, 0666, true, false, true},
      // Permissions do not bind the superuser: as root, the save runs as nobody.
      {"a folder that refuses new files", 0555, 0666, root, false, true},
  };
  fs::permissions(dir, fs::perms::all);  // nobody reaches the folders below
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.otherOwner && !root) continue;  // only the superuser can give a file away
    fs::path folder = dir / ("folder" + std::to_string(++n));
    fs::create_directory(folder);
    const std::string old = "old settings, longer than the new ones\r\n";
    WriteFile(folder.filename() / "bhrstart.cfg", old);
    fs::path target = folder / "bhrstart.cfg";
    chmod(target.c_str(), c.fileMode);
    if (c.hardLink) fs::create_hard_link(target, folder / "other.cfg");
    chmod(folder.c_str(), c.folderMode);
    struct stat before;
    ASSERT_EQ(stat(target.c_str(), &before), 0);

    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      bool ok = chdir(folder.c_str()) == 0;
      if (c.otherOwner) {
        ok = ok && setgroups(0, nullptr) == 0 && setgid(kNobody) == 0 && setuid(kNobody) == 0;
      }
      int code = ok ? Run([&] { SaveText("BHRSTART.CFG", "new\r\n"); }) : 99;
      _exit(code < 0 ? 0 : code);
    }
    int status = 0;
    waitpid(child, &status, 0);
    chmod(folder.c_str(), 0755);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    struct stat after;
    ASSERT_EQ(stat(target.c_str(), &after), 0);
    EXPECT_EQ(ReadFile(folder.filename() / "bhrstart.cfg"), "new\r\n");
    EXPECT_EQ(after.st_ino == before.st_ino, c.sameFile);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_nlink, before.st_nlink);
    if (c.hardLink) {
      EXPECT_EQ(ReadFile(folder.filename() / "other.cfg"), "new\r\n");
    }
    std::set<std::string> entries;
    for (const auto& entry : fs::directory_iterator(folder))
      entries.insert(entry.path().filename());
    EXPECT_EQ(entries.size(), c.hardLink ? 2u : 1u) << "nothing left beside the file";
  }
}

// Permissions do not bind the superuser, and the tests run as root in CI: there the case runs
// in a child that has become the unprivileged user 65534 for good, owning the working
// directory as a user owns a game directory. Its failures print from the child; its exit
// status tells the parent how it ended.
TEST_F(TextFilePosixTest, WriteProtectionIsAccessDenied) {
  constexpr int kNoUnprivilegedUser = 70, kDirectoryOutOfReach = 71;
  std::fflush(stdout);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (geteuid() == 0) {
      constexpr uid_t kUser = 65534;
      constexpr gid_t kGroup = 65534;
      if (chown(dir.c_str(), kUser, kGroup) != 0 || setgroups(0, nullptr) != 0 ||
          setgid(kGroup) != 0 || setuid(kUser) != 0 || setuid(0) == 0) {
        _exit(kNoUnprivilegedUser);
      }
      if (access(dir.c_str(), R_OK | W_OK | X_OK) != 0) _exit(kDirectoryOutOfReach);
    }
    WriteFile("locked.cfg", "old\r\n");
    fs::permissions(dir / "locked.cfg", fs::perms::owner_read);
    EXPECT_EQ(Run([&] { SaveText("locked.cfg", "new"); }), 5);
    EXPECT_EQ(ReadFile("locked.cfg"), "old\r\n");

    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(Run([&] { SaveText("fresh.cfg", "new"); }), 5);
    fs::permissions(dir, fs::perms::owner_all);
    EXPECT_FALSE(Exists("fresh.cfg"));
    std::fflush(stdout);
    _exit(HasFailure() ? 1 : 0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << "the child was killed by signal " << WTERMSIG(status);
  ASSERT_NE(WEXITSTATUS(status), kNoUnprivilegedUser) << "cannot become user 65534 for good";
  ASSERT_NE(WEXITSTATUS(status), kDirectoryOutOfReach)
      << "user 65534 cannot reach " << dir << " (is TMPDIR inside a private folder?)";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the case failed in the child, as reported above";
}

// A write refused at the file-size limit: error 101, and the old file stays byte for byte.
TEST_F(TextFilePosixTest, RefusedWriteKeepsTheOldFile) {
  const std::string old = "old settings\r\n1\r\n2\r\n";
  WriteFile("bhrstart.cfg", old);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    rlimit limit{100, 100};
    setrlimit(RLIMIT_FSIZE, &limit);
    int code = Run([&] {
      AssignFile(file, "bhrstart.cfg");
      file.durable = true;
      RewriteFile(file);
      for (int i = 0; i < 1000; ++i) {
        WriteString(file, "a longer line of settings");
        WriteLineEnd(file);
      }
      CloseFile(file);
    });
    bool reported = ScreenRow(1).starts_with("Runtime error 101 at 0000:0004.");
    _exit(reported ? code : 99);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << "the child was killed by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 101);
  EXPECT_EQ(ReadFile("bhrstart.cfg"), old);
  EXPECT_EQ(Entries(), std::set<std::string>{"bhrstart.cfg"});
}

TEST_F(TextFilePosixTest, HostErrorsBecomeDosNumbers) {
  struct Case {
    int host;
    bool writing;
    int dos;
  };
  const std::vector<Case> cases = {
      {ENOENT, false, 2}, {ENOTDIR, false, 3}, {EACCES, false, 5},  {EPERM, true, 5},
      {EISDIR, false, 5}, {ENOSPC, true, 101}, {EFBIG, true, 101},  {EROFS, false, 150},
      {EROFS, true, 150}, {EIO, true, 152},    {EINVAL, true, 101},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(strerror(c.host)) + (c.writing ? " writing" : ""));
    EXPECT_EQ(DosErrorFromErrno(c.host, c.writing), c.dos);
  }
}

// What the signal handlers do on SIGTERM and SIGHUP, with files in every state.
TEST_F(TextFilePosixTest, EndingSignalRemovesOnlyUnfinishedContent) {
  WriteFile("bhrstart.cfg", "old\r\n");
  WriteFile("bhr.bat", "old batch\r\n");
  TextFile settings, batch, finished;
  AssignFile(finished, "chstr");
  RewriteFile(finished);
  WriteString(finished, "done");
  CloseFile(finished);

  AssignFile(settings, "bhrstart.cfg");
  RewriteFile(settings);
  WriteString(settings, "new, not yet in place");
  AssignFile(batch, "bhr.bat");
  batch.durable = true;
  RewriteFile(batch);
  WriteString(batch, std::string(10000, 'x'));  // some of it written out already
  EXPECT_EQ(Entries().size(), 5u);

  RemoveUnfinishedFiles();
  EXPECT_EQ(Entries(), (std::set<std::string>{"bhr.bat", "bhrstart.cfg", "chstr"}));
  EXPECT_EQ(ReadFile("bhrstart.cfg"), "old\r\n");
  EXPECT_EQ(ReadFile("bhr.bat"), "old batch\r\n");
  EXPECT_EQ(ReadFile("chstr"), "done");
  for (TextFile* file : {&settings, &batch}) {
    close(static_cast<int>(file->handle));
    ForgetUnfinishedFile(file->unfinishedSlot);
  }
}

TEST_F(TextFilePosixTest, FinishedAndFailedWritesAreForgotten) {
  // More writes than the handler keeps note of, each finished: nothing stays noted, so a
  // later signal removes nothing and the next writes are noted again.
  for (int round = 0; round < 10; ++round) SaveText("file" + std::to_string(round), "content");
  WriteFile("pwads", "");
  fs::remove(dir / "pwads");
  fs::create_directory(dir / "pwads");
  EXPECT_EQ(Run([&] { SaveText("pwads", "x"); }), 5);

  TextFile open;
  AssignFile(open, "late");
  RewriteFile(open);
  RemoveUnfinishedFiles();
  EXPECT_EQ(Entries().size(), 11u);  // ten files and the directory
  EXPECT_FALSE(Exists("late"));
  close(static_cast<int>(open.handle));
  ForgetUnfinishedFile(open.unfinishedSlot);
}

TEST_F(TextFilePosixTest, NotesAreKeptForAsManyFilesAsFit) {
  std::vector<int> slots;
  for (int n = 0; n < 6; ++n) {
    std::string name = (dir / ("unfinished" + std::to_string(n))).string();
    WriteFile("unfinished" + std::to_string(n), "");
    slots.push_back(NoteUnfinishedFile(name));
  }
  // Four notes at a time; the rest are refused, not overwritten.
  EXPECT_EQ(std::count(slots.begin(), slots.end(), -1), 2);
  RemoveUnfinishedFiles();
  EXPECT_EQ(Entries(), (std::set<std::string>{"unfinished4", "unfinished5"}));
  for (int slot : slots) ForgetUnfinishedFile(slot);
  EXPECT_EQ(NoteUnfinishedFile(std::string(5000, 'a')), kReturned);  // too long to keep
}

namespace {

// What a text-file operation came to, run in a child process so that one that would block or
// never end is cut off instead of hanging the test.
struct Outcome {
  int code;            // the exit code through ProgramEnd, or one of the values below
  std::string reason;  // of a refusal
};
constexpr int kOutcomeReturned = 200, kOutcomeRefused = 201, kOutcomeHung = 202;

Outcome RunCutOff(const std::function<void()>& body) {
  int channel[2];
  if (pipe(channel) != 0) return {-1, "no pipe"};
  pid_t child = fork();
  if (child == 0) {
    close(channel[0]);
    int code = kOutcomeReturned;
    try {
      body();
    } catch (const FileRefused& refused) {
      code = kOutcomeRefused;
      if (write(channel[1], refused.reason.data(), refused.reason.size()) < 0) code = -1;
    } catch (const ProgramEnd& end) {
      code = end.exitCode;
    }
    _exit(code);
  }
  close(channel[1]);
  int status = 0;
  bool ended = false;
  for (int step = 0; step < 300 && !ended; ++step) {  // 3 s
    ended = waitpid(child, &status, WNOHANG) == child;
    if (!ended) usleep(10000);
  }
  if (!ended) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
  }
  std::string reason;
  char buffer[256];
  for (ssize_t got; (got = read(channel[0], buffer, sizeof buffer)) > 0;)
    reason.append(buffer, got);
  close(channel[0]);
  if (!ended) return {kOutcomeHung, reason};
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, reason};
}

}  // namespace

// A name that is or leads to a named pipe or a device is refused at once, with the reason: a
// pipe would hold the launcher until someone writes to it or reads from it, /dev/zero would
// never end, /dev/null would swallow a save. The entry stays as it was and nothing is left
// beside it.
TEST_F(TextFilePosixTest, WhatIsNoFileIsRefusedWithoutWaiting) {
  fs::create_directory(dir / "elsewhere");
  ASSERT_EQ(mkfifo((dir / "elsewhere" / "pipe").c_str(), 0644), 0);
  const std::string zero = DeviceForTest(dir / "elsewhere", "zero");
  const std::string null = DeviceForTest(dir / "elsewhere", "null");
  struct Case {
    const char* what;
    const char* name;    // the entry in the working directory
    std::string linkTo;  // "": a pipe of its own
    bool write;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"pipe read", "bhrstart.cfg", "", false, "bhrstart.cfg is a named pipe, not a regular file"},
      {"pipe written", "bhrstart.cfg", "", true,
       "bhrstart.cfg is a named pipe, not a regular file"},
      {"pipe found ignoring case", "CHSTR", "", false, "CHSTR is a named pipe, not a regular file"},
      {"link to a pipe, written", "Bhrstart.bak", "elsewhere/pipe", true,
       "Bhrstart.bak leads to a named pipe, not a regular file"},
      {"link to /dev/zero, read", "bhrstart.cfg", zero, false,
       "bhrstart.cfg leads to a character device, not a regular file"},
      {"link to /dev/null, written", "bhr.bat", null, true,
       "bhr.bat leads to a character device, not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::path entry = dir / c.name;
    if (!c.linkTo.empty()) {
      fs::create_symlink(c.linkTo, entry);
    } else {
      ASSERT_EQ(mkfifo(entry.c_str(), 0644), 0);
    }
    std::string lowerName = c.name;
    for (char& ch : lowerName) ch = static_cast<char>(std::tolower(ch));
    Outcome outcome = RunCutOff([&] {
      AssignFile(file, lowerName);
      if (c.write) {
        RewriteFile(file);
        WriteString(file, "new\r\n");
        CloseFile(file);
      } else {
        ResetFile(file);
        for (int line = 0; line < kSettingsLines; ++line) ReadNumber(file);
        CloseFile(file);
      }
    });
    EXPECT_EQ(outcome.code, kOutcomeRefused);
    EXPECT_EQ(outcome.reason, c.reason);
    EXPECT_EQ(fs::is_symlink(entry), !c.linkTo.empty());
    if (!c.linkTo.empty()) {
      EXPECT_EQ(fs::read_symlink(entry), c.linkTo);
    }
    EXPECT_TRUE(fs::is_fifo(dir / "elsewhere" / "pipe"));
    EXPECT_TRUE(fs::is_character_file(zero));
    EXPECT_TRUE(fs::is_character_file(null));
    EXPECT_TRUE(HiddenEntries().empty());
    fs::remove(entry);
  }
}

// A refusal is forgotten like a failure: the handle is closed, and the next file opens as usual.
TEST_F(TextFilePosixTest, ARefusedFileLeavesTheHandleFree) {
  ASSERT_EQ(mkfifo((dir / "chvar").c_str(), 0644), 0);
  AssignFile(file, "chvar");
  EXPECT_THROW(ResetFile(file), FileRefused);
  EXPECT_EQ(file.handle, -1);
  WriteFile("chstr", "A.WAD");
  AssignFile(file, "chstr");
  ResetFile(file);
  EXPECT_EQ(ReadText(file), "A.WAD");
  CloseFile(file);
}

// A settings name that is a symbolic link stays one: the new content goes where it points,
// also when nothing is there yet; a loop of links is a path that cannot be found.
TEST_F(TextFilePosixTest, NewContentGoesWhereALinkPoints) {
  fs::create_directory(dir / "real");
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> links;  // name, target
    const char* existing;                                    // written before, or nullptr
    const char* endsIn;                                      // the file that gets the content
  };
  const std::vector<Case> cases = {
      {"link to a file", {{"a.cfg", "real/a.cfg"}}, "real/a.cfg", "real/a.cfg"},
      {"link to nothing yet", {{"b.cfg", "real/b.cfg"}}, nullptr, "real/b.cfg"},
      {"absolute link", {{"c.cfg", (dir / "real/c.cfg").string()}}, nullptr, "real/c.cfg"},
      {"chain of links", {{"d.cfg", "real/d1"}, {"real/d1", "d2"}}, nullptr, "real/d2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& [name, target] : c.links) fs::create_symlink(target, dir / name);
    if (c.existing) WriteFile(c.existing, "old\r\n");
    const std::string& name = c.links.front().first;
    EXPECT_EQ(Run([&] { SaveText(name, "new\r\n"); }), kReturned);
    for (const auto& link : c.links) EXPECT_TRUE(fs::is_symlink(dir / link.first));
    EXPECT_EQ(ReadFile(c.endsIn), "new\r\n");
    EXPECT_EQ(ReadFile(name), "new\r\n");
  }
  fs::create_symlink("loop2", dir / "loop1");
  fs::create_symlink("loop1", dir / "loop2");
  EXPECT_EQ(Run([&] { SaveText("loop1", "new"); }), 3);
  EXPECT_TRUE(fs::is_symlink(dir / "loop1"));
  for (const auto& entry : fs::directory_iterator(dir)) {
    EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << entry.path();
  }
}
