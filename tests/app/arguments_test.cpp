#include "app/arguments.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/host.h"
#include "support/test_support.h"

namespace {

struct Answer {
  std::optional<int> exitCode;
  std::string out;
  std::string err;
  std::string engine;
};

Answer AnswerFor(std::vector<const char*> args) {
  args.insert(args.begin(), "bhrstart");
  std::ostringstream out, err;
  Answer answer;
  answer.exitCode =
      AnswerArguments(static_cast<int>(args.size()), args.data(), out, err, answer.engine);
  answer.out = out.str();
  answer.err = err.str();
  return answer;
}

}  // namespace

TEST(ArgumentsTest, NoArgumentsRunTheLauncher) {
  Answer answer = AnswerFor({});
  EXPECT_FALSE(answer.exitCode.has_value());
  EXPECT_EQ(answer.out + answer.err, "");
}

TEST(ArgumentsTest, HelpAndVersionAnswerOnStandardOutput) {
  Answer version = AnswerFor({"--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out, "bhrstart " BHR_TEST_VERSION "\n");
  EXPECT_EQ(version.err, "");

  Answer help = AnswerFor({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_EQ(help.err, "");
  EXPECT_EQ(help.out.substr(0, help.out.find('\n')),
            "Usage: bhrstart [--help | --version | --engine PROGRAM]");
  // What the help promises: the keys, the files, COMSPEC and the exit codes.
  for (const char* piece :
       {"F8 or B ", "F9 ", "F10 ", "Esc e", "bhrstart.cfg", "Bhrstart.bak", "bhrstart.eng",
        "bhr.bat", "COMSPEC", "Exit codes:", "255", "\n  74 "}) {
    EXPECT_NE(help.out.find(piece), std::string::npos) << piece;
  }
  // Every line fits a terminal of 80 columns.
  std::istringstream lines(help.out);
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 79u) << line;
}

TEST(ArgumentsTest, AnyOtherArgumentIsOneLineOnStandardError) {
  struct Case {
    std::vector<const char*> args;
    std::string line;
  };
  const Case cases[] = {
      {{"--bogus"}, "bhrstart: unknown argument '--bogus'; see 'bhrstart --help'\n"},
      {{"-h"}, "bhrstart: unknown argument '-h'; see 'bhrstart --help'\n"},
      {{"bhrstart.cfg"}, "bhrstart: unknown argument 'bhrstart.cfg'; see 'bhrstart --help'\n"},
      {{""}, "bhrstart: unknown argument ''; see 'bhrstart --help'\n"},
      {{"--HELP"}, "bhrstart: unknown argument '--HELP'; see 'bhrstart --help'\n"},
      {{"--help", "x"}, "bhrstart: unexpected argument 'x'; see 'bhrstart --help'\n"},
      {{"--version", "--help"}, "bhrstart: unexpected argument '--help'; see 'bhrstart --help'\n"},
      {{"x", "--help"}, "bhrstart: unknown argument 'x'; see 'bhrstart --help'\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Answer answer = AnswerFor(c.args);
    EXPECT_EQ(answer.exitCode, 2);
    EXPECT_EQ(answer.out, "");
    EXPECT_EQ(answer.err, c.line);
  }
}

TEST(ArgumentsTest, EngineNamesTheProgramThatPlaysOrIsRefused) {
  // A path is taken as it is; a name is looked up as the built-in interpreter looks it up.
  const std::string program = StandInProgram("record_args");
  Answer given = AnswerFor({"--engine", program.c_str()});
  EXPECT_FALSE(given.exitCode.has_value());
  EXPECT_EQ(given.engine, program);
  EXPECT_EQ(given.out + given.err, "");

  struct Case {
    std::vector<const char*> args;
    std::string line;
  };
  const Case refused[] = {
      {{"--engine", "/nowhere/chocolate-doom"},
       "bhrstart: --engine /nowhere/chocolate-doom: no such program\n"},
      {{"--engine", "no-such-port-anywhere"},
       "bhrstart: --engine no-such-port-anywhere: no such program\n"},
      {{"--engine"}, "bhrstart: --engine takes one program; see 'bhrstart --help'\n"},
      {{"--engine", "a", "b"}, "bhrstart: --engine takes one program; see 'bhrstart --help'\n"},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.line);
    Answer answer = AnswerFor(c.args);
    EXPECT_EQ(answer.exitCode, 2);
    EXPECT_EQ(answer.err, c.line);
    EXPECT_EQ(answer.out, "");
    EXPECT_EQ(answer.engine, "");
  }
}

// A file that is there but cannot be executed is told apart from one that is not there: on
// POSIX a file without the execute permission, on Windows any file that is not a .com or .exe.
class EngineFileTest : public LauncherTest {};

TEST_F(EngineFileTest, AFileThatCannotBeExecutedIsSaidSo) {
  namespace fs = std::filesystem;
  fs::create_directories(dir / "games" / "folder");
  WriteFile("notes.txt", "not a program");
  WriteFile("games/doom", "no ending, no execute permission");
  WriteFile("games/run.bat", "@echo off");
  WriteFile("games/tool.sh", "#!/bin/sh\n");
  fs::permissions(dir / "games" / "tool.sh", fs::perms::owner_exec, fs::perm_options::add);
  // A program further on the search wins over a file that cannot run.
  WriteFile("record_args", "not the stand-in");
  const std::string standIns = fs::path(StandInProgram("record_args")).parent_path().string();
  SetEnvironmentValue("PATH", (dir / "games").string() + PathSeparator() + standIns);
  const bool posix = ProgramsNeedExecutePermission();
  const std::string doomOnPath = (dir / "games" / "doom").string();

  struct Case {
    const char* word;
    std::string line;    // on standard error; "" when the engine is taken
    std::string engine;  // the program taken
  };
  const Case cases[] = {
      {"games/doom", "bhrstart: --engine games/doom: cannot be executed\n", ""},
      {"games/run.bat", "bhrstart: --engine games/run.bat: cannot be executed\n", ""},
      {"notes.txt",
       posix ? "bhrstart: --engine notes.txt: ./notes.txt cannot be executed\n"
             : "bhrstart: --engine notes.txt: cannot be executed\n",
       ""},
      {"doom", "bhrstart: --engine doom: " + doomOnPath + " cannot be executed\n", ""},
      // The execute permission makes a program on POSIX; on Windows only the name does.
      {"games/tool.sh", posix ? "" : "bhrstart: --engine games/tool.sh: cannot be executed\n",
       posix ? "games/tool.sh" : ""},
      {"record_args", "", StandInProgram("record_args")},
      {"games/folder", "bhrstart: --engine games/folder: no such program\n", ""},
      {"games/missing", "bhrstart: --engine games/missing: no such program\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    Answer answer = AnswerFor({"--engine", c.word});
    EXPECT_EQ(answer.exitCode, c.line.empty() ? std::nullopt : std::optional<int>(2));
    EXPECT_EQ(answer.err, c.line);
    EXPECT_EQ(answer.out, "");
    EXPECT_EQ(answer.engine, c.engine);
  }
}

// Standard output that takes nothing (a full disk, a closed descriptor): the answer is lost,
// so one line on standard error says so, and the exit code is a code of its own.
TEST(ArgumentsTest, AnAnswerThatCannotBeWrittenIsSaidOnStandardError) {
  struct Refusing : std::streambuf {
    int_type overflow(int_type) override { return traits_type::eof(); }
    std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
  };
  for (const char* argument : {"--help", "--version"}) {
    SCOPED_TRACE(argument);
    Refusing nowhere;
    std::ostream out(&nowhere);
    std::ostringstream err;
    const char* args[] = {"bhrstart", argument};
    std::string engine;
    EXPECT_EQ(AnswerArguments(2, args, out, err, engine), 74);
    EXPECT_EQ(err.str(), std::string("bhrstart: cannot write the ") +
                             (argument == std::string("--help") ? "usage" : "version") +
                             " to standard output\n");
  }
}
