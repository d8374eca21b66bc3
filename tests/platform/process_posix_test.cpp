#include "platform/process.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <thread>

#include "core/launcher_state.h"
#include "core/shell.h"
#include "platform/program_recorder.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

class ProcessTest : public LauncherTest {
 protected:
  void SetUp() override {
    LauncherTest::SetUp();
    // Without a log to record into, commands really start; with one they are only noted, as
    // RecordingStartsNothingButStillCopies shows.
    RecordOutsidePrograms(nullptr);
    const char* path = std::getenv("PATH");
    // Copied at once, because the pointer from getenv may not outlive a later setenv.
    if (path) savedPath = path;
  }
  void TearDown() override {
    if (savedPath) {
      setenv("PATH", savedPath->c_str(), 1);
    } else {
      unsetenv("PATH");
    }
    unsetenv("COMSPEC");
    LauncherTest::TearDown();
  }

  // A stand-in program copied into the working directory under `name`.
  void Install(const std::string& standIn, const std::string& name) {
    // copy_file throws when the target already exists, so a test that installs the same name twice
    // must empty the directory in between.
    fs::copy_file(fs::path(BHR_TEST_STANDINS) / standIn, dir / name);
    fs::permissions(dir / name,
                    fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
  }

  // What `body` writes to standard output.
  std::string Printed(const std::function<void()>& body) {
    // Text still buffered from before must go to the real standard output, or it would turn up in
    // the capture. The redirection is done on the descriptor, not on the stream, so programs
    // started by `body` inherit it and are caught too.
    std::fflush(stdout);
    std::string capture = (dir / ".stdout").string();
    int file = open(capture.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int saved = dup(STDOUT_FILENO);
    dup2(file, STDOUT_FILENO);
    close(file);
    body();
    // Pushes out what `body` left in the stdio buffer while descriptor 1 still leads to the
    // capture file; after the next line it would go to the real output and be missing from the
    // result.
    std::fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(saved);
    std::string text = ReadFile(".stdout");
    // Removed before returning, so that tests which list the directory afterwards, hidden entries
    // included, do not find it.
    fs::remove(capture);
    return text;
  }

  // Empty when PATH was not set at all, which differs from a PATH set to an empty text: the first
  // is unset again at the end, the second is restored.
  std::optional<std::string> savedPath;
};

TEST_F(ProcessTest, BuiltInCopy) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;  // before
    const char* command;
    const char* printed;
    // Since an empty content means that the name must not exist, a case cannot ask for an empty
    // file.
    std::vector<std::pair<std::string, std::string>> after;  // name, content ("" absent)
  };
  // Names are matched without regard to case. A target that exists keeps its own spelling: "copy
  // A.TXT B.TXT" beside b.txt writes b.txt and makes no B.TXT. A new target takes the spelling
  // typed, as NEW.CFG does. "copy a.txt A.TXT" therefore names one file twice and is refused.
  const std::vector<Case> cases = {
      {"mixed-case source",
       {{"Bhrstart.bak", "29\r\n"}},
       "copy bhrstart.bak bhrstart.cfg",
       "        1 file(s) copied.\n",
       {{"bhrstart.cfg", "29\r\n"}, {"Bhrstart.bak", "29\r\n"}}},
      {"keyword in capitals, new name spelled as typed",
       {{"Bhrstart.bak", "1"}},
       "COPY BHRSTART.BAK NEW.CFG",
       "        1 file(s) copied.\n",
       {{"NEW.CFG", "1"}}},
      {"existing target under another spelling",
       {{"a.txt", "new"}, {"b.txt", "old"}},
       "copy   A.TXT    B.TXT",
       "        1 file(s) copied.\n",
       {{"b.txt", "new"}, {"B.TXT", ""}}},
      {"missing source",
       {},
       "copy missing.bak x.cfg",
       "File not found - missing.bak\n",
       {{"x.cfg", ""}}},
      {"onto itself",
       {{"a.txt", "keep"}},
       "copy a.txt A.TXT",
       "File cannot be copied onto itself\n        0 file(s) copied.\n",
       {{"a.txt", "keep"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& entry : fs::directory_iterator(dir)) fs::remove_all(entry.path());
    for (const auto& [name, content] : c.files) WriteFile(name, content);
    EXPECT_EQ(Printed([&] { RunBuiltInInterpreter(c.command); }), c.printed);
    for (const auto& [name, content] : c.after) {
      SCOPED_TRACE(name);
      if (content.empty()) {
        EXPECT_FALSE(Exists(name));
      } else {
        EXPECT_EQ(ReadFile(name), content);
      }
    }
  }
}

TEST_F(ProcessTest, CopyNeverFollowsALinkPlantedAtItsWorkingName) {
  WriteFile("a.txt", "new");
  WriteFile("victim.txt", "keep");
  // The name the copy uses for its unfinished content holds the process id, and the interpreter
  // runs in this process, so getpid() gives the same name. If the copy opened it and followed the
  // link, "new" would land in victim.txt.
  fs::create_symlink("victim.txt", dir / (".bhrcopy-" + std::to_string(getpid()) + ".tmp"));
  EXPECT_EQ(Printed([] { RunBuiltInInterpreter("copy a.txt b.txt"); }),
            "        1 file(s) copied.\n");
  EXPECT_EQ(ReadFile("b.txt"), "new");
  EXPECT_EQ(ReadFile("victim.txt"), "keep");
}

TEST_F(ProcessTest, ProgramsAreFoundIgnoringCaseAndGetTheirWordsAsArguments) {
  struct Case {
    const char* file;
    const char* command;
  };
  const std::vector<Case> cases = {
      {"DOOM.EXE", "doom -warp 2  8   -file x.wad"},
      {"doom", "doom -warp 2  8   -file x.wad"},
      {"Doom.Com", "DOOM -warp 2 8 -file x.wad"},
      {"DEUSF.EXE", "deusf.exe -warp 2 8 -file x.wad"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " finding " + c.file);
    for (const auto& entry : fs::directory_iterator(dir)) fs::remove_all(entry.path());
    Install("record_args", c.file);
    EXPECT_EQ(Printed([&] { RunBuiltInInterpreter(c.command); }), "");
    EXPECT_EQ(ReadFile("args.txt"), "-warp\n2\n8\n-file\nx.wad\n");
  }
}

TEST_F(ProcessTest, ProgramsAreFoundOnThePath) {
  // A directory that does not exist and an empty entry come before the right one; neither may stop
  // the search. The program is also asked for in capitals while its file is in small letters.
  setenv("PATH", (std::string("/nonexistent::") + BHR_TEST_STANDINS).c_str(), 1);
  RunBuiltInInterpreter("RECORD_ARGS one two");
  EXPECT_EQ(ReadFile("args.txt"), "one\ntwo\n");
}

TEST_F(ProcessTest, NoCharacterOfACommandRunsAnythingElse) {
  Install("record_args", "TOOL.EXE");
  struct Case {
    const char* command;
    const char* printed;
    const char* arguments;  // nullptr: the tool did not run
  };
  // Only blanks divide a command; quotes, semicolons, dollar signs and redirections stay ordinary
  // text. In "tool;touch pwned8" the first word is "tool;touch", which matches no file, so
  // TOOL.EXE does not run either.
  const std::vector<Case> cases = {
      {"tool a;touch pwned1 $(touch pwned2) `touch pwned3` &touch pwned4 |touch pwned5 >pwned6", "",
       "a;touch\npwned1\n$(touch\npwned2)\n`touch\npwned3`\n&touch\npwned4\n|touch\npwned5\n"
       ">pwned6\n"},
      {"tool \"$(touch pwned7)\" '$HOME'", "", "\"$(touch\npwned7)\"\n'$HOME'\n"},
      {"tool;touch pwned8", "Bad command or file name\n", nullptr},
      {"$(touch pwned9)", "Bad command or file name\n", nullptr},
      {"`touch pwned10`&", "Bad command or file name\n", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    // Otherwise the arguments of an earlier case could pass for a run in this one.
    fs::remove(dir / "args.txt");
    EXPECT_EQ(Printed([&] { RunBuiltInInterpreter(c.command); }), c.printed);
    if (c.arguments) {
      EXPECT_EQ(ReadFile("args.txt"), c.arguments);
    } else {
      EXPECT_FALSE(Exists("args.txt"));
    }
  }
  // Looks at file names only, as args.txt rightly contains the word.
  for (const auto& entry : fs::directory_iterator(dir)) {
    EXPECT_EQ(entry.path().filename().string().find("pwned"), std::string::npos) << entry.path();
  }
}

TEST_F(ProcessTest, AnUnknownProgramIsABadCommand) {
  WriteFile("notes", "not a program");  // present but not executable
  for (const char* command : {"nosuchprogram -warp 1", "notes", "./missing"}) {
    SCOPED_TRACE(command);
    EXPECT_EQ(Printed([&] { RunBuiltInInterpreter(command); }), "Bad command or file name\n");
  }
  // A command of nothing but blanks is no bad command: it does nothing and prints nothing.
  EXPECT_EQ(Printed([] { RunBuiltInInterpreter("   "); }), "");
}

TEST_F(ProcessTest, ComspecReceivesTheWholeParameterTextAsOneArgument) {
  setenv("COMSPEC", (std::string(BHR_TEST_STANDINS) + "/record_args").c_str(), 1);
  // 215 characters in all, which must arrive uncut.
  const std::string longCommand = "deusf -app " + std::string(200, 'x') + ".wad";
  for (const std::string& command : {std::string("copy bhrstart.bak bhrstart.cfg"),
                                     std::string("doom  -warp 2 8 ;$(x) &y"), longCommand}) {
    SCOPED_TRACE(command);
    RunThroughShell(command);
    EXPECT_EQ(ReadFile("args.txt"), "/C " + command + "\n");
  }
  // One line a run: each command started the interpreter exactly once.
  EXPECT_EQ(ReadFile("runs.txt"), "run\nrun\nrun\n");
  EXPECT_FALSE(Exists("bhrstart.cfg"));
}

TEST_F(ProcessTest, EmptyOrBrokenComspec) {
  WriteFile("Bhrstart.bak", "29\r\n");
  // An empty COMSPEC counts as none, so the built-in interpreter does the copy.
  setenv("COMSPEC", "", 1);
  EXPECT_EQ(Printed([] { RunThroughShell("copy bhrstart.bak bhrstart.cfg"); }),
            "        1 file(s) copied.\n");
  EXPECT_EQ(ReadFile("bhrstart.cfg"), "29\r\n");

  // An interpreter that is named but cannot be started is not replaced by the built-in one. The
  // source file is still there, so other.cfg would appear if it were.
  setenv("COMSPEC", (dir / "no" / "interpreter").c_str(), 1);
  EXPECT_EQ(Printed([] { RunThroughShell("copy bhrstart.bak other.cfg"); }), "");
  EXPECT_FALSE(Exists("other.cfg"));
}

TEST_F(ProcessTest, TheTerminalAndTheSignalsAreHandedToTheChild) {
  Install("report_signals", "report");
  struct sigaction own = {}, before;
  // A handler of the test's own, so that its return after the child has ended can be told from the
  // default action.
  own.sa_handler = [](int) {};
  sigemptyset(&own.sa_mask);
  sigaction(SIGINT, &own, &before);
  int presentations = headless->presentations;

  RunCommandInterpreter("/C report");

  struct sigaction after;
  // Reads the handler now in place, then the next call puts back the one from before the test,
  // ahead of any check that could end the test early.
  sigaction(SIGINT, nullptr, &after);
  sigaction(SIGINT, &before, nullptr);
  EXPECT_EQ(after.sa_handler, own.sa_handler);
  EXPECT_EQ(headless->suspensions, 1);
  // The screen is given up once for the child and drawn once more after it.
  EXPECT_EQ(headless->presentations, presentations + 1);
  // Neither SIGINT (bit 1) nor SIGQUIT (bit 2) reaches the child ignored.
  std::string mask = ReadFile("sigign.txt");
  ASSERT_FALSE(mask.empty());
  // The mask is hexadecimal, with signal n at bit n-1: SIGINT is 2 and gives 0x2, SIGQUIT is 3 and
  // gives 0x4, together 0x6. An ignored signal stays ignored across exec, whereas a handled one
  // returns to its default, so the launcher must not leave either ignored in the child.
  unsigned long long ignored = std::stoull(mask, nullptr, 16);
  EXPECT_EQ(ignored & 0x6, 0u) << mask;
}

TEST_F(ProcessTest, RecordingStartsNothingButStillCopies) {
  std::vector<std::string> log;
  RecordOutsidePrograms(&log);
  // The program is there to be found, so a missing args.txt means that it was not started, not
  // that the search failed.
  Install("record_args", "DOOM.EXE");
  WriteFile("Bhrstart.bak", "29\r\n");
  std::string printed = Printed([] {
    RunCommandInterpreter("/C doom -warp 2 8");
    RunCommandInterpreter("/C copy bhrstart.bak bhrstart.cfg");
    RunCommandInterpreter("");
  });
  EXPECT_EQ(log, (std::vector<std::string>{"/C doom -warp 2 8", "/C copy bhrstart.bak bhrstart.cfg",
                                           ""}));
  // While recording, the copy is done without its "1 file(s) copied." line.
  EXPECT_EQ(printed, "");
  EXPECT_FALSE(Exists("args.txt"));
  EXPECT_EQ(ReadFile("bhrstart.cfg"), "29\r\n");
  EXPECT_EQ(headless->suspensions, 0);
}

TEST_F(ProcessTest, BuiltInCopyOntoALinkKeepsTheLink) {
  WriteFile("Bhrstart.bak", "backup\r\n");
  fs::create_directory(dir / "real");
  // The target does not exist yet and is relative to the link's directory, so the copy has to
  // create the file inside real/.
  fs::create_symlink("real/bhrstart.cfg", dir / "bhrstart.cfg");
  RunBuiltInInterpreter("copy bhrstart.bak bhrstart.cfg");
  EXPECT_TRUE(fs::is_symlink(dir / "bhrstart.cfg"));
  EXPECT_EQ(ReadFile("real/bhrstart.cfg"), "backup\r\n");
  EXPECT_EQ(Entries(), (std::set<std::string>{"Bhrstart.bak", "bhrstart.cfg", "real"}));
}

// A copy never puts a file in the place of what is no regular file: a pipe, or a device
// a link leads to (as the superuser, a link to /dev/null would have replaced /dev/null;
// here a device node of the test's own stands in for it). A pipe as the source is no file
// to copy.
TEST_F(ProcessTest, BuiltInCopyNeverReplacesWhatIsNoFile) {
  WriteFile("Bhrstart.bak", "backup\r\n");
  fs::create_directory(dir / "real");
  ASSERT_EQ(mkfifo((dir / "real" / "pipe").c_str(), 0644), 0);
  const bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(mknod((dir / "real" / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
  }
  struct Case {
    const char* what;
    const char* link;  // bhrstart.cfg links there; nullptr: bhrstart.cfg is a pipe itself
    bool needsRoot;
  };
  const std::vector<Case> cases = {
      {"a pipe", nullptr, false},
      {"a link to a pipe", "real/pipe", false},
      {"a link to a device", "real/null", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.needsRoot && !root) continue;  // only the superuser makes device nodes
    fs::path target = dir / "bhrstart.cfg";
    if (c.link) {
      fs::create_symlink(c.link, target);
    } else {
      ASSERT_EQ(mkfifo(target.c_str(), 0644), 0);
    }
    // The refusal has to come without opening the pipe for writing in the blocking way, which
    // would wait here for a reader that never comes.
    EXPECT_EQ(Printed([] { RunBuiltInInterpreter("copy bhrstart.bak bhrstart.cfg"); }),
              "File creation error - bhrstart.cfg\n        0 file(s) copied.\n");
    EXPECT_EQ(fs::is_symlink(target), c.link != nullptr);
    EXPECT_TRUE(fs::is_fifo(dir / "real" / "pipe"));
    if (root) {
      EXPECT_TRUE(fs::is_character_file(dir / "real" / "null"));
    }
    // The refused copy leaves no working file behind.
    EXPECT_TRUE(HiddenEntries().empty());
    // Removes the link itself and not what it points to, so real/pipe is still there for the next
    // case and for the copy after the loop.
    fs::remove(target);
  }
  EXPECT_EQ(Printed([] { RunBuiltInInterpreter("copy real/pipe x.cfg"); }),
            "File not found - real/pipe\n");
  EXPECT_FALSE(Exists("x.cfg"));
}

// A program the system refuses to run is named with the system's reason, and the launcher
// goes on; a program that ran, whatever it did, leaves no failure behind.
TEST_F(ProcessTest, AProgramThatCannotStartIsNamedWithTheReason) {
  struct Case {
    const char* what;
    const char* file;  // made executable in the working directory
    const char* content;
    const char* command;
    const char* failure;
  };
  // Text without a #! line must not be handed to a shell instead, or started.txt would appear.
  // With CR LF the system looks for an interpreter called "/bin/sh" plus a carriage return, so the
  // error speaks of a missing file although the script exists.
  const std::vector<Case> cases = {
      {"no #! line", "doom", "echo started > started.txt\n", "doom -warp 2 8",
       "doom: Exec format error"},
      {"a #! line ended by CR LF", "doom", "#!/bin/sh\r\necho started > started.txt\r\n",
       "doom -file dsp.wad", "doom: No such file or directory"},
      {"a DOS program with the execute bit", "DOOM.EXE", "MZ\x90\x00\x03\x00", "doom",
       "DOOM.EXE: Exec format error"},
      {"a program that runs", "deusf", "#!/bin/sh\necho started > started.txt\nexit 3\n",
       "deusf -sprite", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& entry : fs::directory_iterator(dir)) fs::remove_all(entry.path());
    WriteFile(c.file, c.content);
    fs::permissions(dir / c.file, fs::perms::owner_all);
    // A leftover reason that each run has to overwrite, or clear when the program did start.
    launcher.shellFailure = "earlier";
    // A program that ran and failed is named with how it ended.
    EXPECT_EQ(Printed([&] { RunThroughShell(c.command); }),
              std::string(c.failure).empty()
                  ? "\n" + std::string(c.file) + " ended with exit code 3\n"
                  : "");
    EXPECT_EQ(launcher.shellFailure, c.failure);
    // An empty failure marks the case whose program runs, and only that one may leave the file.
    EXPECT_EQ(Exists("started.txt"), std::string(c.failure).empty());
  }
  // The command interpreter COMSPEC names is named by it.
  const std::string comspec = (dir / "nowhere" / "COMMAND.COM").string();
  setenv("COMSPEC", comspec.c_str(), 1);
  RunThroughShell("copy bhrstart.bak bhrstart.cfg");
  EXPECT_EQ(launcher.shellFailure, "COMSPEC=" + comspec + ": No such file or directory");
  // A COMSPEC that starts clears the reason left by the one before.
  setenv("COMSPEC", (std::string(BHR_TEST_STANDINS) + "/record_args").c_str(), 1);
  RunThroughShell("doom");
  EXPECT_EQ(launcher.shellFailure, "");
}

// The wait for a key after a failed program belongs to the launcher's own terminal. On a test's
// headless screen nothing waits, even with a terminal as standard input (here one of the test's
// own), and that terminal's modes are left as they were.
TEST_F(ProcessTest, AFailedProgramWaitsForNoKeyOffTheLaunchersTerminal) {
  // O_NOCTTY, here and on the other end, keeps the new terminal from becoming the controlling
  // terminal of the test process. The other end can be opened only after grantpt and unlockpt.
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  int terminal = open(ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  termios before{};
  ASSERT_EQ(tcgetattr(terminal, &before), 0);
  int savedInput = dup(STDIN_FILENO);
  dup2(terminal, STDIN_FILENO);
  // Keys typed all the while, so that a wrong wait ends and shows in what was printed.
  std::atomic<bool> done = false;
  std::thread typist([&] {
    while (!done) {
      if (write(master, "x", 1) < 0) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
  WriteFile("deusf", "#!/bin/sh\nexit 3\n");
  fs::permissions(dir / "deusf", fs::perms::owner_all);
  const std::string printed = Printed([] { RunThroughShell("deusf -sprite"); });
  // The typist has to be stopped and joined before `master` is closed, as it writes to that
  // descriptor until then.
  done = true;
  typist.join();
  dup2(savedInput, STDIN_FILENO);
  close(savedInput);
  EXPECT_EQ(printed, "\ndeusf ended with exit code 3\n");
  termios after{};
  ASSERT_EQ(tcgetattr(terminal, &after), 0);
  // The local modes include ICANON and ECHO, the ones a wait for a single key would switch off.
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  close(terminal);
  close(master);
}

TEST_F(ProcessTest, AProgramWhoseOutputIsReadHasNeitherTheTerminalNorItsInput) {
  // Its input is /dev/null, so a read ends at once; it leads a process group of its own, not the
  // launcher's, which stays the terminal's.
  ASSERT_EQ(StartReadingProgram({"/bin/sh", "-c",
                                 "cat; readlink /proc/$$/fd/0; echo $$; "
                                 "cut -d' ' -f5 /proc/$$/stat"}),
            "");
  std::string output;
  // At most 100 slices of 100 ms, so a program that hangs fails the test after about ten seconds
  // instead of blocking it.
  for (int slice = 0; slice < 100 && ReadProgramOutput(output, 100); ++slice) {
  }
  EXPECT_TRUE(EndReadingProgram().byItself);
  std::vector<std::string> lines;
  // Takes only lines closed by a line feed; text after the last one is dropped.
  for (size_t at = 0, end; (end = output.find('\n', at)) != std::string::npos; at = end + 1) {
    lines.push_back(output.substr(at, end - at));
  }
  // cat adds no line because its input is empty, which leaves the link's target, the shell's
  // process id and its process group.
  ASSERT_EQ(lines.size(), 3u) << output;
  EXPECT_EQ(lines[0], "/dev/null");
  // The fifth field of /proc/<pid>/stat is the process group; when it equals the shell's own id,
  // the shell leads that group.
  EXPECT_EQ(lines[1], lines[2]) << "its own group";
  EXPECT_NE(std::stol(lines[2]), static_cast<long>(getpgrp()));
}
