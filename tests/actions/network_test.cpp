#include "actions/network.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "actions/command_line.h"
#include "core/launcher_state.h"
#include "core/start_values.h"
#include "support/host.h"
#include "support/test_support.h"

TEST(NetworkAddressTest, WhatCountsAsTheHostsAddress) {
  struct Case {
    const char* text;
    bool address;
  };
  const Case cases[] = {
      {"127.0.0.1", true},
      {"192.168.1.20:2342", true},
      {"[::1]", true},
      {"[2001:db8::7]:2400", true},
      {"localhost", true},
      {"localhost:2343", true},
      {"doom.example.org", true},
      {"my-host.lan:2342", true},
      {"1-800-5550199", false},
      {"", false},
      {"555.0199", false},
      {"256.1.1.1", false},
      {"10.0.0", false},
      {"127.0.0.1:0", false},
      {"127.0.0.1:65536", false},
      {"::1", false},
      {"[::1", false},
      {"myhost", false},
      {"host..lan", false},
      {"-host.lan", false},
      {"a.b:port", false},
      {"10.0.0.1; rm -rf ~", false},
      {"$(reboot).lan", false},
      {"host.lan:", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsHostAddress(c.text), c.address) << c.text;
}

class NetworkTest : public LauncherTest {
 protected:
  void SetUp() override {
    LauncherTest::SetUp();
    SetEnvironmentValue("PATH", (dir / "nowhere").string());
    SetEnvironmentValue("SDL_VIDEODRIVER", "dummy");
    WriteGameFiles();
    WriteFile("BHR19.DEH", "Patch File for DeHackEd v3.0\n");
  }
  void TearDown() override {
    RemoveEnvironmentValue("SDL_VIDEODRIVER");
    LauncherTest::TearDown();
  }
};

TEST_F(NetworkTest, WaitForCallHostsAndCallJoinsTheAddress) {
  struct Case {
    const char* name;
    std::function<void(LauncherState&)> choose;
    std::string line;
  };
  const std::vector<Case> cases = {
      {"host for three, the game's options on the host's line",
       [](LauncherState& s) {
         s.players[3] = s.connectModem = s.modemWait = s.gameDeathMatch = s.mapPick[2] = 1;
         s.patchLevels = s.skillOn = 1;
         s.skillValue = 4;
       },
       "-privateserver -nodes 3 -warp 2 8 -altdeath -skill 4 -file DLV.WAD DFL.WAD -deh "
       "BHR19.DEH"},
      {"join: the way to the host and the same files, nothing else",
       [](LauncherState& s) {
         s.players[2] = s.connectModem = s.modemCall = s.gameOldDeathMatch = s.mapPick[2] = 1;
         s.patchSprites = s.skillOn = 1;
         s.skillValue = 2;
         s.phoneNumber = "127.0.0.1:2400";
       },
       "-connect 127.0.0.1:2400 -file DSP.WAD -deh BHR19.DEH"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GiveStartValues();
    launcher.engineProgram = WritePort("chocolate-doom");
    c.choose(launcher);
    EXPECT_EQ(Launched(""), c.line);
  }
}

TEST_F(NetworkTest, TheBoxAsksWhetherToHostOrToJoin) {
  struct Case {
    const char* name;
    std::string phone;
    std::string keys;
    std::string line;  // "" for nothing run
  };
  const std::vector<Case> cases = {
      {"Enter hosts", "1-800-5550199", Key::Enter, "-privateserver -nodes 4 -deh BHR19.DEH"},
      {"Down, Enter finds the host on the network", "1-800-5550199", Key::Down + Key::Enter,
       "-autojoin -deh BHR19.DEH"},
      {"Down, Up, Enter hosts", "1-800-5550199", Key::Down + Key::Up + Key::Enter,
       "-privateserver -nodes 4 -deh BHR19.DEH"},
      {"J joins the address", "10.0.0.7", std::string("j") + Key::Enter,
       "-connect 10.0.0.7 -deh BHR19.DEH"},
      {"J, then H hosts", "10.0.0.7", std::string("jh") + Key::Enter,
       "-privateserver -nodes 4 -deh BHR19.DEH"},
      {"Esc runs nothing", "10.0.0.7", Key::Esc, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GiveStartValues();
    launcher.engineProgram = WritePort("woof");
    launcher.players[4] = launcher.connectIpx = 1;
    launcher.phoneNumber = c.phone;
    EXPECT_EQ(Launched(c.keys), c.line);
  }
  // The box as the player sees it, with the dial text as an address.
  GiveStartValues();
  launcher.engineProgram = WritePort("crispy-doom");
  launcher.players[2] = launcher.connectSerial = 1;
  launcher.phoneNumber = "[::1]:2342";
  EXPECT_EQ(Launched(Key::Esc), "");
  EXPECT_EQ(NoticeText(), (std::vector<std::string>{"Network game with crispy-doom", "",
                                                    "> Host a game for 2 players",
                                                    "  Join a game at [::1]:2342"}))
      << ScreenDump();
}

TEST_F(NetworkTest, NoGameWithoutNetworkPlayOrAnAddressToCall) {
  // dsda-doom has none: the notice names the ports here that have it.
  WritePort("crispy-doom");
  WritePort("woof");
  SetEnvironmentValue("PATH", (dir / "ports").string());
  launcher.engineProgram = WritePort("dsda-doom");
  launcher.players[2] = launcher.connectModem = launcher.modemWait = 1;
  EXPECT_EQ(Launched("x"), "");
  EXPECT_EQ(NoticeText(),
            (std::vector<std::string>{
                "dsda-doom has no network play.",
                "Ports here that have it: crispy-doom, woof (bhrstart --engine NAME)."}))
      << ScreenDump();

  // A call to a phone number: the port needs the host's address.
  launcher.engineProgram = WritePort("chocolate-doom");
  launcher.modemWait = 0;
  launcher.modemCall = 1;
  EXPECT_EQ(Launched("x"), "");
  EXPECT_EQ(NoticeText(), (std::vector<std::string>{
                              "Type the host's address to call, in place of \"1-800-5550199\":",
                              "an IP address or a host name with a dot, with :port after it if the",
                              "host's port is not 2342."}))
      << ScreenDump();

  // All three, as on a machine with the usual ports: the hint goes below them, whole.
  ClearScreen();
  launcher.engineProgram = WritePort("dsda-doom");
  EXPECT_EQ(Launched("x"), "");
  EXPECT_EQ(NoticeText(),
            (std::vector<std::string>{"dsda-doom has no network play.",
                                      "Ports here that have it: chocolate-doom, crispy-doom, woof",
                                      "(bhrstart --engine NAME)."}))
      << ScreenDump();
}

TEST_F(NetworkTest, F9ShowsTheRoleAboveTheLine) {
  const std::string port = WritePort("chocolate-doom");
  launcher.engineProgram = port;
  launcher.players[3] = launcher.connectModem = launcher.modemWait = 1;
  Keys("x");
  EXPECT_EQ(Run([] { ShowGameCommandLine(); }), kReturned);
  const std::string line = port + " -privateserver -nodes 3 -deh BHR19.DEH";
  // Rows longer than the box's 76 columns go on in the next row (the scratch folder's name,
  // and so where a row breaks, differs from run to run; NoticeText drops blanks at a row's end).
  auto rowsOf = [](const std::string& text) {
    std::vector<std::string> rows;
    for (size_t at = 0; at < text.size(); at += 76) {
      rows.push_back(text.substr(at, 76));
      rows.back().erase(rows.back().find_last_not_of(' ') + 1);
    }
    return rows;
  };
  std::vector<std::string> expected = rowsOf("Engine: chocolate-doom (" + port + ")");
  expected.insert(expected.end(), {"Host for 3 players on port 2342", ""});
  const std::vector<std::string> lineRows = rowsOf(line);
  expected.insert(expected.end(), lineRows.begin(), lineRows.end());
  std::vector<std::string> shown = NoticeText();
  ASSERT_GE(shown.size(), expected.size()) << ScreenDump();
  shown.resize(expected.size());
  EXPECT_EQ(shown, expected) << ScreenDump();
}
