// Text-file cases that need the POSIX host: permissions, the file-size limit, errno.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <set>

#include "platform/fatal.h"
#include "platform/text_file.h"
#include "platform/text_file_fixture.h"

namespace fs = std::filesystem;

class TextFilePosixTest : public TextFileTestBase {};

TEST_F(TextFilePosixTest, WriteProtectionIsAccessDenied) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  WriteFile("locked.cfg", "old\r\n");
  fs::permissions(dir / "locked.cfg", fs::perms::owner_read);
  EXPECT_EQ(Run([&] { SaveText("locked.cfg", "new"); }), 5);
  EXPECT_EQ(ReadFile("locked.cfg"), "old\r\n");

  fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_EQ(Run([&] { SaveText("fresh.cfg", "new"); }), 5);
  fs::permissions(dir, fs::perms::owner_all);
  EXPECT_FALSE(Exists("fresh.cfg"));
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
