// Text files under faults and odd names: a signal that ends the program while new content
// waits in its temp file, interrupted system calls, symbolic links, the built-in copy onto
// a link.

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>

#include "platform/process.h"
#include "platform/text_file.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

using HardeningTest = LauncherTest;

// What the signal handlers do on SIGTERM and SIGHUP, with files in every state.
TEST_F(HardeningTest, EndingSignalRemovesOnlyUnfinishedContent) {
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

TEST_F(HardeningTest, FinishedAndFailedWritesAreForgotten) {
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

TEST_F(HardeningTest, NotesAreKeptForAsManyFilesAsFit) {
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
void OnAlarm(int) {}
}  // namespace

// A signal without SA_RESTART interrupts a blocking open and read (here of a pipe that its
// writer fills late): the text file takes the call up again instead of failing.
TEST_F(HardeningTest, InterruptedOpenAndReadAreTakenUpAgain) {
  ASSERT_EQ(mkfifo((dir / "slow.cfg").c_str(), 0600), 0);
  pid_t writer = fork();
  ASSERT_GE(writer, 0);
  if (writer == 0) {
    usleep(200000);
    int fd = open("slow.cfg", O_WRONLY);
    usleep(200000);
    ssize_t put = write(fd, "12\r\nsecond line\r\n", 17);
    _exit(put == 17 ? 0 : 1);
  }
  struct sigaction action = {}, old;
  action.sa_handler = OnAlarm;
  sigemptyset(&action.sa_mask);
  sigaction(SIGALRM, &action, &old);
  itimerval every = {{0, 20000}, {0, 20000}}, stop = {};
  setitimer(ITIMER_REAL, &every, nullptr);

  TextFile file;
  int32_t number = 0;
  std::string text;
  int code = Run([&] {
    AssignFile(file, "slow.cfg");
    ResetFile(file);
    number = ReadNumber(file);
    SkipLine(file);
    text = ReadLineText(file);
    CloseFile(file);
  });
  setitimer(ITIMER_REAL, &stop, nullptr);
  sigaction(SIGALRM, &old, nullptr);
  int status = 0;
  waitpid(writer, &status, 0);
  EXPECT_EQ(code, kReturned) << ScreenDump();
  EXPECT_EQ(number, 12);
  EXPECT_EQ(text, "second line");
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// A settings name that is a symbolic link stays one: the new content goes where it points,
// also when nothing is there yet; a loop of links is a path that cannot be found.
TEST_F(HardeningTest, NewContentGoesWhereALinkPoints) {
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

TEST_F(HardeningTest, BuiltInCopyOntoALinkKeepsTheLink) {
  WriteFile("Bhrstart.bak", "backup\r\n");
  fs::create_directory(dir / "real");
  fs::create_symlink("real/bhrstart.cfg", dir / "bhrstart.cfg");
  RunBuiltInInterpreter("copy bhrstart.bak bhrstart.cfg");
  EXPECT_TRUE(fs::is_symlink(dir / "bhrstart.cfg"));
  EXPECT_EQ(ReadFile("real/bhrstart.cfg"), "backup\r\n");
  EXPECT_EQ(Entries(), (std::set<std::string>{"Bhrstart.bak", "bhrstart.cfg", "real"}));
}
