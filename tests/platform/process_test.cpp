// Programs whose output the launcher reads, with the stand-in that prints what it is given (a
// script on POSIX, a program on Windows): what comes through, how it ended, and that ending one
// ends it.
#include "platform/process.h"

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/host.h"
#include "support/test_support.h"

namespace {

class ReadingTest : public LauncherTest {
 protected:
  void TearDown() override {
    EndReadingProgram();
    LauncherTest::TearDown();
  }
  // Reads until the program has ended (or `limit` slices of 100 ms have gone by).
  std::string ReadAll(int limit = 200) {
    std::string output;
    for (int slice = 0; slice < limit && ReadProgramOutput(output, 100);) {
      ++slice;
    }
    return output;
  }
  // The process id the stand-in wrote into `file`, once it is there.
  long Pid(const std::string& file) {
    for (int wait = 0; wait < 250 && ReadFile(file).empty(); ++wait) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const std::string text = ReadFile(file);
    return text.empty() ? 0 : std::stol(text);
  }
  // Whether the process is gone within five seconds. The group is ended with a signal, and
  // one the program started dies when the system delivers it to that process, a moment after
  // the ending returns.
  static bool GoesSoon(long pid) {
    for (int wait = 0; wait < 250 && ProcessRuns(pid); ++wait) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return !ProcessRuns(pid);
  }
  std::string scratch;
};

TEST_F(ReadingTest, WhatTheProgramWritesAndHowItEnded) {
  struct Case {
    const char* name;
    std::string output;
    std::string error;
    std::string code;
    std::string read;
    int exitCode;
  };
  const std::vector<Case> cases = {
      {"standard output, then the end", "Searching...\n0 server(s) found.\n", "", "",
       "Searching...\n0 server(s) found.\n", 0},
      {"standard error into the same pipe, and a failure", "",
       "NET_SDL_SendPacket: Error transmitting packet: \n", "255",
       "NET_SDL_SendPacket: Error transmitting packet: \n", 255},
      {"nothing written", "", "", "3", "", 3},
      {"bytes of every kind", std::string("\x1b[2J\0\r\n\xff", 7), "", "",
       std::string("\x1b[2J\0\r\n\xff", 7), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile("output.txt", c.output);
    WriteFile("error.txt", c.error);
    WriteFile("code.txt", c.code);
    ASSERT_EQ(StartReadingProgram({StandInProgram("print_output"), "-localsearch", "-port 2400"}),
              "");
    EXPECT_EQ(ReadAll(), c.read);
    const ProgramEnding ending = EndReadingProgram();
    EXPECT_TRUE(ending.byItself);
    EXPECT_EQ(ending.exitCode, c.exitCode);
    EXPECT_EQ(ending.signal, 0);
    // Its arguments as they were given, one with a blank whole.
    EXPECT_EQ(ReadFile("args.txt"), "-localsearch\n-port 2400\n");
    EXPECT_FALSE(ReadProgramOutput(scratch, 0));
  }
}

TEST_F(ReadingTest, OutputPastTheLimitIsReadAndDropped) {
  // A program that writes more than is kept must still run to its end, never blocked on a full
  // pipe.
  WriteFile("output.txt", std::string(kProgramOutputLimit + 100000, 'x'));
  ASSERT_EQ(StartReadingProgram({StandInProgram("print_output")}), "");
  EXPECT_EQ(ReadAll(), std::string(kProgramOutputLimit, 'x'));
  EXPECT_TRUE(EndReadingProgram().byItself);
}

TEST_F(ReadingTest, EachReadEndsInItsTimeAndEndingTheProgramEndsIt) {
  WriteFile("output.txt", "Searching for servers on local LAN ...\n");
  WriteFile("wait.txt", "30");
  ASSERT_EQ(StartReadingProgram({StandInProgram("print_output")}), "");
  const long pid = Pid("pid.txt");
  const long waiter = Pid("waiter.txt");
  ASSERT_TRUE(ProcessRuns(pid));
  ASSERT_TRUE(ProcessRuns(waiter));
  std::string output;
  for (int slice = 0; slice < 100 && output.empty(); ++slice) {
    EXPECT_TRUE(ReadProgramOutput(output, 50));
  }
  EXPECT_EQ(output, "Searching for servers on local LAN ...\n");
  // Still running: a read comes back without more.
  EXPECT_TRUE(ReadProgramOutput(output, 50));
  EXPECT_TRUE(ProcessRuns(pid));

  const ProgramEnding ending = EndReadingProgram();
  EXPECT_FALSE(ending.byItself);
  EXPECT_FALSE(ProcessRuns(pid));
  // What it started goes with it.
  EXPECT_TRUE(GoesSoon(waiter));
  EXPECT_FALSE(ReadProgramOutput(output, 0));
}

TEST_F(ReadingTest, AProgramThatCannotStartGivesTheReason) {
  EXPECT_NE(StartReadingProgram({(dir / ProgramFileName("missing")).string()}), "");
  std::string output;
  EXPECT_FALSE(ReadProgramOutput(output, 10));
  EXPECT_EQ(output, "");
  EXPECT_FALSE(EndReadingProgram().byItself);
}

}  // namespace
