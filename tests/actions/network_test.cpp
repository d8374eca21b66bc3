#include "actions/network.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "actions/command_line.h"
#include "app/arguments.h"
#include "console/console_backend.h"
#include "console/headless_console.h"
#include "core/engines.h"
#include "core/launcher_state.h"
#include "core/start_values.h"
#include "platform/interfaces.h"
#include "support/host.h"
#include "support/test_support.h"
#include "support/wad_files.h"

namespace fs = std::filesystem;

namespace {

const std::string kHostChooses = "The host chooses the map, skill and options";
const std::string kHostKeys = "Enter: host the game   any other key: back";

// What a port's search printed, captured inside network namespaces (tests/fixtures/lan_search).
std::string Fixture(const std::string& name) {
  std::ifstream in(fs::path(BHR_TEST_FIXTURES) / "lan_search" / name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  // A file that cannot be opened also gives an empty text, so a wrong name fails here by its name.
  EXPECT_FALSE(text.str().empty()) << name;
  return text.str();
}

// The text of the framed box on the screen whose first row begins with `first`, row by row,
// blanks at the end left out; empty when no box shows it.
std::vector<std::string> BoxText(const std::string& first) {
  // Rows and columns count from 1. The first match from the top left wins, so a box left over from
  // an earlier case could be taken for the new one; that is why the loops that read boxes clear
  // the screen for each case.
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column + 2 <= kScreenColumns; ++column) {
      // The left edge is a single line and the right edge a double one, so the two signs find the
      // box's sides without its size being known.
      if (ScreenText(column, row, 2) != "│ ") continue;
      if (ScreenText(column + 2, row, static_cast<int>(first.size())) != first) continue;
      int right = column + 1;
      while (right <= kScreenColumns && ScreenText(right, row, 1) != "║") ++right;
      std::vector<std::string> rows;
      for (int r = row;
           r <= kScreenRows && ScreenText(column, r, 1) == "│" && ScreenText(right, r, 1) == "║";
           ++r) {
        // The text lies between the blank after the left edge and the blank before the right one:
        // with the edges in columns 3 and 78 it is 78 - 3 - 3 = 72 cells, columns 5 to 76.
        std::string text = ScreenText(column + 2, r, right - column - 3);
        // For a row of blanks the search gives npos, and npos + 1 is 0, so the row becomes empty
        // text instead of being left out.
        text.erase(text.find_last_not_of(' ') + 1);
        rows.push_back(text);
      }
      return rows;
    }
  }
  return {};
}

NetworkInterface Interface(const char* name, bool up, bool loopback, AddressFamily family,
                           const char* address) {
  return {name, up, loopback, family, address};
}

}  // namespace

TEST(NetworkAddressTest, WhatCountsAsTheHostsAddress) {
  struct Case {
    const char* text;
    bool address;
  };
  // A host name needs a dot, except localhost; an IPv6 address needs its brackets; a port after
  // the colon runs from 1 to 65535. Digits and dots must make a whole IPv4 address, so "555.0199"
  // is not taken for a host name. Text with a blank or a shell sign fails even where it begins
  // like an address.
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

TEST(NetworkAddressTest, WhereFriendsJoinTheHost) {
  const AddressFamily v4 = AddressFamily::Ipv4, v6 = AddressFamily::Ipv6;
  struct Case {
    const char* name;
    std::vector<NetworkInterface> interfaces;
    int port;
    std::vector<std::string> rows;
  };
  const std::string internet = "Over the internet: your public address, UDP port 2342 forwarded";
  const std::string alone = "No network address: only this machine can join";
  // An address counts when its interface is up and others can reach the address itself: the one on
  // "odd" is a loopback address although the interface's flag says otherwise. The addresses after
  // the first line up below it, as "Friends join at " and the blanks with "or " both take 16
  // characters. Of six addresses four are shown and a row says 2 more. The row about the internet
  // is there only when an address is shown.
  const std::vector<Case> cases = {
      {"a LAN address beside the loopback one",
       {Interface("lo", true, true, v4, "127.0.0.1"), Interface("lo", true, true, v6, "::1"),
        Interface("eth0", true, false, v4, "192.168.1.20"),
        Interface("eth0", true, false, v6, "fe80::1")},
       2342,
       {"Friends join at 192.168.1.20:2342", internet}},
      {"the chosen port, and the internet's forwarding of it",
       {Interface("eth0", true, false, v4, "10.9.0.1")},
       2400,
       {"Friends join at 10.9.0.1:2400",
        "Over the internet: your public address, UDP port 2400 forwarded"}},
      {"down, loopback, link-local and IPv6 ones are no address to join",
       {Interface("eth1", false, false, v4, "192.168.7.3"),
        Interface("lo", true, true, v4, "127.0.0.1"),
        Interface("odd", true, false, v4, "127.0.1.1"),
        Interface("wlan0", true, false, v4, "169.254.10.20"),
        Interface("wlan0", true, false, v6, "2001:db8::20"),
        Interface("none", true, false, v4, "0.0.0.0"),
        Interface("other", true, false, AddressFamily::Other, "00:11:22:33:44:55")},
       2342,
       {alone}},
      {"none at all", {}, 2342, {alone}},
      {"two interfaces, and an address listed twice once",
       {Interface("eth0", true, false, v4, "192.168.1.20"),
        Interface("eth0", true, false, v4, "192.168.1.20"),
        Interface("wlan0", true, false, v4, "10.0.0.5")},
       2342,
       {"Friends join at 192.168.1.20:2342", "             or 10.0.0.5:2342", internet}},
      {"more than fit",
       {Interface("a", true, false, v4, "10.0.0.1"), Interface("b", true, false, v4, "10.0.0.2"),
        Interface("c", true, false, v4, "10.0.0.3"), Interface("d", true, false, v4, "10.0.0.4"),
        Interface("e", true, false, v4, "10.0.0.5"), Interface("f", true, false, v4, "10.0.0.6")},
       2342,
       {"Friends join at 10.0.0.1:2342", "             or 10.0.0.2:2342",
        "             or 10.0.0.3:2342", "             or 10.0.0.4:2342",
        "                and 2 more", internet}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(WhereFriendsJoinRows(c.interfaces, c.port), c.rows);
  }
}

TEST(NetworkAddressTest, TheGamesAPortsSearchFound) {
  // What is left of the terminal escapes once their control characters are gone, such as "[2J",
  // stays as plain text. The 200 letters show that parsing cuts nothing: the cut to the box's
  // width comes when the list is drawn.
  const std::string names =
      "[2J]0;owned BHRE2M8?  1 6.6.6.6  4/4 (doom2) fake  %n%s%x ((( )) " + std::string(200, 'L');
  const std::vector<FoundGame> two = {{"10.9.0.2", "1/4", "ultdoom", names},
                                      {"10.9.0.1", "2/4", "ultdoom", "BHR E2M8, 3 players"}};
  const std::vector<FoundGame> onPort = {{"10.9.0.1:2400", "1/4", "ultdoom", "BHR, 2 players"}};
  struct Case {
    const char* file;
    // Here nullopt means that the output could not be read as a list, and an empty vector that the
    // search ran and found no game: the launcher says something different for each.
    std::optional<std::vector<FoundGame>> games;
  };
  const Case cases[] = {
      // A name with terminal escapes, a line break (which the ports pass on, here followed by a
      // row that is none) and more than any box holds.
      {"chocolate-doom_two_games.txt", two},
      {"crispy-doom_two_games.txt", two},
      {"chocolate-doom_port.txt", onPort},
      {"crispy-doom_port.txt", onPort},
      {"chocolate-doom_none.txt", std::vector<FoundGame>{}},
      {"crispy-doom_none.txt", std::vector<FoundGame>{}},
      // The search that could not be sent ends before any count.
      {"chocolate-doom_no_route.txt", std::nullopt},
      {"crispy-doom_no_route.txt", std::nullopt},
      // A name that holds a row of the table, column for column: one row more than counted.
      {"chocolate-doom_forged_row.txt", std::nullopt},
      {"crispy-doom_forged_row.txt", std::nullopt},
  };
  // Two results without a list are the same, but no list and an empty list are not. The flags are
  // compared before either value is read, as an empty optional has none to read.
  auto same = [](const std::optional<std::vector<FoundGame>>& a,
                 const std::optional<std::vector<FoundGame>>& b) {
    if (a.has_value() != b.has_value()) return false;
    if (!a) return true;
    if (a->size() != b->size()) return false;
    for (size_t i = 0; i < a->size(); ++i) {
      const FoundGame &x = (*a)[i], &y = (*b)[i];
      if (x.address != y.address || x.players != y.players || x.mode != y.mode ||
          x.name != y.name) {
        return false;
      }
    }
    return true;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_TRUE(same(ParseLanSearch(Fixture(c.file)), c.games));
  }

  // The same output as a port of another kind might give it: line ends, bytes that are no text,
  // a count of its own, lost lines.
  const std::string port = Fixture("chocolate-doom_port.txt");
  // The piece to replace must be in the fixture: where find gives npos, replace throws, so a
  // changed fixture stops the test instead of passing unedited text on.
  auto edited = [&port](const std::string& from, const std::string& to) {
    std::string text = port;
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  struct Edit {
    const char* name;
    std::string output;
    std::optional<std::vector<FoundGame>> games;
  };
  const std::vector<Edit> edits = {
      {"CR LF line ends",
       [&port] {
         std::string text;
         for (char c : port) text += c == '\n' ? std::string("\r\n") : std::string(1, c);
         return text;
       }(),
       onPort},
      {"control bytes and other bytes in a name", edited("BHR, 2", "BHR\x1b[31m\x07\x7f\xe9\t2"),
       std::vector<FoundGame>{{"10.9.0.1:2400", "1/4", "ultdoom", "BHR?[31m????2 players"}}},
      {"a count of its own in a name, before the port's",
       edited("BHR, 2 players\n",
              "BHR\n\n1 server(s) found.\n  70 6.6.6.6              1/4 (x) y\n"),
       std::nullopt},
      {"an address that is no address", edited("10.9.0.1:2400  ", "-file:2400     "), std::nullopt},
      {"the count lost", edited("1 server(s) found.", ""), std::nullopt},
      {"rows lost", edited("  79 10.9.0.1:2400         1/4 (ultdoom) BHR, 2 players\n", ""),
       std::nullopt},
      {"no output", "", std::nullopt},
  };
  for (const Edit& e : edits) {
    SCOPED_TRACE(e.name);
    EXPECT_TRUE(same(ParseLanSearch(e.output), e.games));
  }
}

class NetworkTest : public LauncherTest {
 protected:
  void SetUp() override {
    LauncherTest::SetUp();
    // No port installed on the machine may be found: a notice that lists the ports here would then
    // differ from one machine to the next.
    SetEnvironmentValue("PATH", (dir / "nowhere").string());
    SetEnvironmentValue("SDL_VIDEODRIVER", "dummy");
    WriteGameFiles();
    WriteFile("BHR19.DEH", "Patch File for DeHackEd v3.0\n");
    // The IWAD the ports are told, so that no notice of a missing one comes first.
    WriteFile("DOOM.WAD", IwadBytes(IwadKind::Doom));
    fs::create_directory(dir / "ports");
  }
  void TearDown() override {
    RemoveEnvironmentValue("SDL_VIDEODRIVER");
    LauncherTest::TearDown();
  }
  std::string Port(const std::string& name) {
    const fs::path program = dir / "ports" / ProgramFileName(name);
    WriteFile(fs::relative(program, dir).string(), "#!/bin/sh\n");
    fs::permissions(program, fs::perms::owner_all);
    return program.string();
  }
  // A port whose search prints what the fixture holds and ends with `code`: the stand-in that
  // prints its output.txt, under the port's name.
  std::string SearchingPort(const std::string& name, const std::string& fixture,
                            const std::string& code = "0") {
    const fs::path program = dir / "ports" / ProgramFileName(name);
    // A case may set up the same port again, and copy_file without an option fails when its target
    // is there.
    fs::remove(program);
    fs::copy_file(StandInProgram("print_output"), program);
    fs::permissions(program, fs::perms::owner_all);
    WriteFile("output.txt", fixture.empty() ? "" : Fixture(fixture));
    WriteFile("code.txt", code);
    return program.string();
  }
  // The keys of a script from `heldFrom` on are typed once the launcher waits for one: a look
  // at the keyboard before that, as while a search runs, finds none.
  struct TypedLater : HeadlessConsole {
    size_t heldFrom = std::string::npos;
    void ReadKeys(std::string& keys, bool wait) override {
      if (next >= heldFrom && !wait) return;
      // The first wait lets the held keys go for good; from then on the script is typed as in the
      // plain console.
      if (next >= heldFrom) heldFrom = std::string::npos;
      HeadlessConsole::ReadKeys(keys, wait);
    }
  };
  // F10 with these keys (from `typedLater` on typed once the launcher waits): what was started,
  // the engine's path left out ("" for nothing).
  std::string Launched(const std::string& keys, size_t typedLater = std::string::npos) {
    programs.clear();
    TypedLater typing;
    typing.script = keys;
    typing.heldFrom = typedLater;
    UseConsoleBackend(&typing);
    EXPECT_EQ(Run([] { BuildGameCommandLine(CommandLineMode::Launch); }), kReturned)
        << ScreenDump();
    // The console in typing ends with this method, so the fixture's own must be back in place
    // before the return.
    UseConsoleBackend(headless);
    if (programs.empty()) return "";
    const std::string& started = programs.back();
    // The blank after the path belongs to the test, so that a program whose name only begins like
    // the engine's is reported and not cut in the wrong place.
    if (started.rfind(launcher.engineProgram + " ", 0) != 0) return "(not the engine) " + started;
    return started.substr(launcher.engineProgram.size() + 1);
  }
  // F9 with these keys: the rows between the engine's rows and the line.
  std::vector<std::string> RoleRows(const std::string& keys) {
    Keys(keys);
    EXPECT_EQ(Run([] { ShowGameCommandLine(); }), kWaitedForKey);
    std::vector<std::string> shown = BoxText("Engine: ");
    // The engine row wraps at its blanks, over as many rows as its path takes, and ends with
    // the key that changes it.
    auto engineEnd = std::find_if(shown.begin(), shown.end(),
                                  [](const std::string& row) { return row.ends_with("change)"); });
    // Without a row that ends so, engineEnd is end() and must not be stepped past; then all rows
    // go and the caller's comparison fails on an empty list.
    shown.erase(shown.begin(), engineEnd == shown.end() ? engineEnd : engineEnd + 1);
    shown.erase(std::find(shown.begin(), shown.end(), ""), shown.end());
    return shown;
  }
};

TEST_F(NetworkTest, WaitForCallHostsAndCallJoinsTheAddress) {
  struct Case {
    const char* name;
    std::function<void(LauncherState&)> choose;
    std::string keys;
    std::string line;
  };
  // The host's line carries its options: players[3] gives -nodes 3, and mapPick[2] gives both
  // -warp 2 8 and E2M8 in the name. For the joining player the map, the old deathmatch and the
  // skill chosen here must be missing from the line, since the host sets them, while the files
  // stay because both sides need the same ones.
  const std::vector<Case> cases = {
      {"host for three, the game's options and its name on the host's line",
       [](LauncherState& s) {
         s.players[3] = s.connectModem = s.modemWait = s.gameDeathMatch = s.mapPick[2] = 1;
         s.patchLevels = s.skillOn = 1;
         s.skillValue = 4;
       },
       Key::Enter,
       "-iwad DOOM.WAD -privateserver -nodes 3 -servername BHR E2M8, 3 players -warp 2 8 -altdeath "
       "-skill 4 "
       "-file DLV.WAD DFL.WAD -deh BHR19.DEH"},
      {"the host's notice: any key but Enter goes back",
       [](LauncherState& s) { s.players[2] = s.connectModem = s.modemWait = 1; }, "x", ""},
      {"join: the way to the host and the same files, nothing else",
       [](LauncherState& s) {
         s.players[2] = s.connectModem = s.modemCall = s.gameOldDeathMatch = s.mapPick[2] = 1;
         s.patchSprites = s.skillOn = 1;
         s.skillValue = 2;
         s.phoneNumber = "127.0.0.1:2400";
       },
       "", "-iwad DOOM.WAD -connect 127.0.0.1:2400 -file DSP.WAD -deh BHR19.DEH"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GiveStartValues();
    launcher.engineProgram = Port("chocolate-doom");
    c.choose(launcher);
    EXPECT_EQ(Launched(c.keys), c.line);
  }
}

TEST_F(NetworkTest, TheHostsNoticeSaysWhereFriendsJoin) {
  launcher.engineProgram = Port("crispy-doom");
  launcher.players[2] = launcher.connectModem = launcher.modemWait = 1;
  launcher.phoneNumber = ":2400";
  EXPECT_EQ(Launched(Key::Esc), "");
  // The addresses are those of the machine that runs the test, so the expected rows come from the
  // same function and not from fixed text.
  std::vector<std::string> rows = WhereFriendsJoinRows(MachineInterfaces(), 2400);
  rows.insert(rows.end(), {"", kHostKeys});
  EXPECT_EQ(BoxText(rows[0]), rows) << ScreenDump();
  // A key without a character goes back whole, its scan code with it.
  EXPECT_EQ(Launched(Key::F10), "");
  EXPECT_EQ(Launched(Key::Enter),
            "-iwad DOOM.WAD -privateserver -nodes 2 -port 2400 -servername BHR, 2 players -deh "
            "BHR19.DEH");
}

TEST_F(NetworkTest, TheBoxStartsOnJoiningAnAddress) {
  const std::vector<std::string> ipv6 = {
      "The ports connect over IPv4 only: type the host's IPv4 address",
      "(192.168.1.20) or its host name (host.example.org) in place of an IPv6 one."};
  struct Case {
    const char* port;
    std::string phone;
    std::vector<std::string> box;
  };
  // The box starts on joining when the dial text is an address that can be called. A phone number,
  // a port alone and an IPv6 address leave it on hosting, and the join choice then means a search
  // of the network. A port that stands alone is named with both choices.
  const std::vector<Case> cases = {
      {"chocolate-doom",
       "1-800-5550199",
       {"> Host a game for 2 players", "  Join a game on this network"}},
      {"woof", "10.0.0.7", {"  Host a game for 2 players", "> Join a game at 10.0.0.7"}},
      {"crispy-doom",
       "host.example.org:2400",
       {"  Host a game for 2 players on port 2400", "> Join a game at host.example.org:2400"}},
      {"chocolate-doom",
       ":2400",
       {"> Host a game for 2 players on port 2400", "  Join a game on this network on port 2400"}},
      // The ports cannot resolve an IPv6 address: no choice to join it, and the box says why.
      {"crispy-doom",
       "[::1]:2342",
       {"> Host a game for 2 players", "  Join a game on this network", "", ipv6[0], ipv6[1]}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.phone);
    GiveStartValues();
    ClearScreen();
    launcher.engineProgram = Port(c.port);
    launcher.players[2] = launcher.connectSerial = 1;
    launcher.phoneNumber = c.phone;
    EXPECT_EQ(Launched(Key::Esc), "");
    std::vector<std::string> box = {"Network game with " + std::string(c.port), ""};
    box.insert(box.end(), c.box.begin(), c.box.end());
    EXPECT_EQ(BoxText(box[0]), box) << ScreenDump();
  }
}

TEST_F(NetworkTest, TheBoxAsksWhetherToHostOrToJoin) {
  struct Case {
    const char* name;
    std::string phone;
    std::string keys;
    std::string line;  // "" for nothing run
  };
  // woof plays the IWAD's game by its compatibility level.
  const std::string host =
      "-iwad DOOM.WAD -privateserver -nodes 4 -servername BHR, 4 players -complevel 2 -deh "
      "BHR19.DEH";
  // Hosting takes two keys, one for the choice and one for the notice that follows; joining takes
  // one. H and J move the choice and do not confirm it: "hj" and Enter join, which could not be if
  // H had opened the notice, where J would go back.
  const std::vector<Case> cases = {
      {"Enter hosts, and Enter at the notice starts", "1-800-5550199", Key::Enter + Key::Enter,
       host},
      {"Enter joins the address", "10.0.0.7", Key::Enter,
       "-iwad DOOM.WAD -connect 10.0.0.7 -deh BHR19.DEH"},
      {"Up, Enter hosts", "10.0.0.7", Key::Up + Key::Enter + Key::Enter, host},
      {"Down, Enter finds the host on the network", "1-800-5550199", Key::Down + Key::Enter,
       "-iwad DOOM.WAD -autojoin -deh BHR19.DEH"},
      {"on the chosen port", ":2400", Key::Down + Key::Enter,
       "-iwad DOOM.WAD -autojoin -port 2400 -deh BHR19.DEH"},
      {"H hosts", "10.0.0.7", std::string("h") + Key::Enter + Key::Enter, host},
      {"H, then J joins", "10.0.0.7", std::string("hj") + Key::Enter,
       "-iwad DOOM.WAD -connect 10.0.0.7 -deh BHR19.DEH"},
      {"Esc runs nothing", "10.0.0.7", Key::Esc, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GiveStartValues();
    launcher.engineProgram = Port("woof");
    launcher.players[4] = launcher.connectIpx = 1;
    launcher.phoneNumber = c.phone;
    EXPECT_EQ(Launched(c.keys), c.line);
  }
}

TEST_F(NetworkTest, PortsAtAndBeyondTheirEdges) {
  enum Part { Hosting, Finding, Calling };
  struct Case {
    Part part;
    std::string phone;
    std::string line;                 // "" when a notice says why nothing runs
    std::vector<std::string> notice;  // its rows
  };
  // The superuser's row belongs to the ports 1 to 1023, which are real but reserved; 0 and 65536
  // are no ports to host on for anyone and get the rows without it.
  auto hostPort = [](const std::string& given, bool superuser) {
    std::vector<std::string> rows = {
        "The port to host on must be a number from 1024 to 65535, not \"" + given + "\"."};
    if (superuser) rows.emplace_back("Ports below 1024 need the superuser on Linux.");
    rows.emplace_back("Type :PORT as the dial text (:2400), or no port for 2342.");
    return rows;
  };
  const std::string name = " -servername BHR, 2 players -complevel 2 -deh BHR19.DEH";
  // Hosting starts at 1024 where searching and calling start at 1, because the low ports are
  // reserved for those who listen on them. The default is 2342, so ":2342" gives no -port. The
  // text "host.lan:" asks for a port and names none, which is refused, while "555:0199" counts as
  // a phone number and hosts on the default.
  const std::vector<Case> cases = {
      {Hosting, ":1024", "-iwad DOOM.WAD -privateserver -nodes 2 -port 1024" + name, {}},
      {Hosting, ":65535", "-iwad DOOM.WAD -privateserver -nodes 2 -port 65535" + name, {}},
      {Hosting, ":2342", "-iwad DOOM.WAD -privateserver -nodes 2" + name, {}},
      {Hosting, "10.0.0.7:2400", "-iwad DOOM.WAD -privateserver -nodes 2 -port 2400" + name, {}},
      {Hosting, "[::1]:2400", "-iwad DOOM.WAD -privateserver -nodes 2 -port 2400" + name, {}},
      {Hosting, "1-800-5550199", "-iwad DOOM.WAD -privateserver -nodes 2" + name, {}},
      // A phone number with a colon gives no port.
      {Hosting, "555:0199", "-iwad DOOM.WAD -privateserver -nodes 2" + name, {}},
      {Hosting, ":1023", "", hostPort(":1023", true)},
      {Hosting, ":1", "", hostPort(":1", true)},
      {Hosting, ":0", "", hostPort(":0", false)},
      {Hosting, ":65536", "", hostPort(":65536", false)},
      {Hosting, ":123456", "", hostPort(":123456", false)},
      {Hosting, ":port", "", hostPort(":port", false)},
      {Hosting, "host.lan:", "", hostPort("host.lan:", false)},
      {Finding, ":1", "-iwad DOOM.WAD -autojoin -port 1 -deh BHR19.DEH", {}},
      {Finding, ":65535", "-iwad DOOM.WAD -autojoin -port 65535 -deh BHR19.DEH", {}},
      {Finding,
       ":65536",
       "",
       {"The port to search must be a number from 1 to 65535, not \":65536\".",
        "Type :PORT as the dial text (:2400), or no port for 2342."}},
      {Calling, "10.0.0.7:1", "-iwad DOOM.WAD -connect 10.0.0.7:1 -deh BHR19.DEH", {}},
      {Calling, "10.0.0.7:65535", "-iwad DOOM.WAD -connect 10.0.0.7:65535 -deh BHR19.DEH", {}},
      {Calling,
       "10.0.0.7:65536",
       "",
       {"Type the host's address to call, in place of \"10.0.0.7:65536\":",
        "an IPv4 address or a host name with a dot, with :port after it if the",
        "host's port is not 2342."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.phone);
    GiveStartValues();
    ClearScreen();
    launcher.engineProgram = Port("woof");
    launcher.players[2] = 1;
    launcher.phoneNumber = c.phone;
    std::string keys;
    // The search is reached through the box, where a dial text that is a port alone starts on
    // hosting: Down moves to the search. The modem choices name the part themselves and show no
    // box.
    if (c.part == Finding) {
      launcher.connectIpx = 1;
      keys = Key::Down + Key::Enter;
    } else {
      launcher.connectModem = 1;
      (c.part == Hosting ? launcher.modemWait : launcher.modemCall) = 1;
    }
    // Enter starts a host's game at its notice; any key closes a notice.
    EXPECT_EQ(Launched(keys + Key::Enter), c.line);
    if (!c.notice.empty()) {
      EXPECT_EQ(BoxText(c.notice[0]), c.notice) << ScreenDump();
    }
  }
}

TEST_F(NetworkTest, F9ShowsThePartAboveTheLine) {
  struct Case {
    const char* name;
    std::function<void(LauncherState&)> choose;
    std::string keys;
    std::vector<std::string> rows;
  };
  const std::vector<Case> cases = {
      {"the host, on its port",
       [](LauncherState& s) {
         s.players[3] = s.connectModem = s.modemWait = 1;
         s.phoneNumber = ":2400";
       },
       "",
       {"IWAD: DOOM.WAD, DOOM", "Host for 3 players on port 2400"}},
      // A joining player's options are the host's: one row says so.
      {"joining the address",
       [](LauncherState& s) {
         s.players[2] = s.connectModem = s.modemCall = s.mapPick[2] = s.turboOn = 1;
         s.phoneNumber = "192.168.1.20:2400";
       },
       "",
       {"IWAD: DOOM.WAD, DOOM", "Join 192.168.1.20:2400", kHostChooses}},
      {"woof joins the first game it finds",
       [](LauncherState& s) { s.players[2] = s.connectIpx = s.skillOn = 1; },
       Key::Down + Key::Enter,
       {"IWAD: DOOM.WAD, DOOM", "Join the first game found on this network", kHostChooses}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GiveStartValues();
    ClearScreen();
    // The first letter of the case's name picks the port, so a renamed case must keep it: woof
    // joins by itself, without a search that would have to run here.
    launcher.engineProgram = Port(c.name[0] == 'w' ? "woof" : "chocolate-doom");
    c.choose(launcher);
    EXPECT_EQ(RoleRows(c.keys), c.rows) << ScreenDump();
  }
}

// A player's part is this launch's: after a network game's F9, a game for one player goes to
// the port without any of it.
TEST_F(NetworkTest, TheNextGameForOnePlayerHasNoNetworkPart) {
  launcher.engineProgram = Port("chocolate-doom");
  launcher.players[1] = 0;
  launcher.players[2] = launcher.connectModem = launcher.modemCall = 1;
  launcher.phoneNumber = "192.168.1.20";
  EXPECT_EQ(RoleRows("").at(1), "Join 192.168.1.20");
  // The modem choices and the dial text stay as they were, so the number of players alone must
  // keep them out of the next line.
  launcher.players[2] = 0;
  launcher.players[1] = 1;
  EXPECT_EQ(Launched(""), "-iwad DOOM.WAD -deh BHR19.DEH");
}

TEST_F(NetworkTest, TheHostsGameIsNamedForTheSearches) {
  struct Case {
    const char* name;
    std::function<void(LauncherState&)> choose;
    std::string server;
  };
  // The name holds the level when a start map is chosen, from mapPick[2] as E2M8 or from the typed
  // texts as E3M7. In the last case the escape byte and the byte e9 each become "?", and the rest
  // of the text stays: "E", "?[2J", "M", "?".
  const std::vector<Case> cases = {
      {"no start map", [](LauncherState&) {}, "BHR, 2 players"},
      {"a level of the add-on", [](LauncherState& s) { s.mapPick[2] = 1; }, "BHR E2M8, 2 players"},
      {"the typed level",
       [](LauncherState& s) {
         s.mapPick[1] = 1;
         s.episodeText = "3";
         s.mapText = "7";
       },
       "BHR E3M7, 2 players"},
      {"typed text that is no plain text",
       [](LauncherState& s) {
         s.mapPick[1] = 1;
         s.episodeText = "\x1b[2J";
         s.mapText = "\xe9";
       },
       "BHR E?[2JM?, 2 players"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GiveStartValues();
    launcher.networkPlayers = 2;
    c.choose(launcher);
    EXPECT_EQ(NetworkServerName(), c.server);
  }
}

TEST_F(NetworkTest, NoGameWithoutNetworkPlayOrAnAddressToCall) {
  // dsda-doom has none, and no port here has: the notice names those that have it.
  launcher.engineProgram = Port("dsda-doom");
  launcher.players[2] = launcher.connectModem = launcher.modemWait = 1;
  EXPECT_EQ(Launched("x"), "");
  EXPECT_EQ(NoticeText(), (std::vector<std::string>{
                              "dsda-doom has no network play.",
                              "Install chocolate-doom, crispy-doom or woof to play together."}))
      << ScreenDump();

  // Where some are installed, it names those.
  ClearScreen();
  // There is no file for chocolate-doom yet, so it is missing from the list that the notice gives.
  // It is made further down, and the last part of this test counts on that.
  Port("crispy-doom");
  Port("woof");
  SetEnvironmentValue("PATH", (dir / "ports").string());
  EXPECT_EQ(Launched("x"), "");
  EXPECT_EQ(NoticeText(),
            (std::vector<std::string>{
                "dsda-doom has no network play.",
                "Ports here that have it: crispy-doom, woof (F8, or bhrstart --engine NAME)."}))
      << ScreenDump();

  // A call to a phone number: the port needs the host's address.
  ClearScreen();
  launcher.engineProgram = Port("chocolate-doom");
  launcher.modemWait = 0;
  launcher.modemCall = 1;
  EXPECT_EQ(Launched("x"), "");
  EXPECT_EQ(NoticeText(),
            (std::vector<std::string>{
                "Type the host's address to call, in place of \"1-800-5550199\":",
                "an IPv4 address or a host name with a dot, with :port after it if the",
                "host's port is not 2342."}))
      << ScreenDump();

  // A call to an IPv6 address, which the ports cannot resolve.
  ClearScreen();
  launcher.phoneNumber = "[::1]:2342";
  EXPECT_EQ(Launched("x"), "");
  EXPECT_EQ(NoticeText(),
            (std::vector<std::string>{
                "The ports connect over IPv4 only: type the host's IPv4 address",
                "(192.168.1.20) or its host name (host.example.org) in place of an IPv6 one."}))
      << ScreenDump();

  // All three, as on a machine with the usual ports: the hint goes below them, whole.
  ClearScreen();
  // The dial text is still the IPv6 address, yet the notice is about the port: whether it has
  // network play is asked before the address is looked at.
  launcher.engineProgram = Port("dsda-doom");
  EXPECT_EQ(Launched("x"), "");
  EXPECT_EQ(NoticeText(),
            (std::vector<std::string>{"dsda-doom has no network play.",
                                      "Ports here that have it: chocolate-doom, crispy-doom, woof",
                                      "(F8, or bhrstart --engine NAME)."}))
      << ScreenDump();
}

// The search of the local network, by a stand-in that prints what a real port printed.
TEST_F(NetworkTest, TheSearchListsTheGamesToJoinOne) {
  const std::string finder = Key::Down + Key::Enter;
  // A row cut at the box, with the mark of the cut in its last cell.
  auto cut = [](std::string row) { return row.size() > 74 ? row.substr(0, 73) + "»" : row; };
  const std::string names =
      "[2J]0;owned BHRE2M8?  1 6.6.6.6  4/4 (doom2) fake  %n%s%x ((( )) " + std::string(200, 'L');
  struct Case {
    const char* fixture;
    std::string phone;
    std::string keys;
    std::vector<std::string> list;  // the box of the games, when it stays
    std::string line;
    std::string arguments;
  };
  // In the first case Down and Up come back to the first game before Esc, so the mark ">" stands
  // there again. In the second, Down moves to the other game and Enter joins its address. In the
  // third a port from the dial text goes to the search as -port 2400, and the address found
  // already holds it.
  const std::vector<Case> cases = {
      // The list as Esc leaves it: a game's name from the network as plain text, cut at the box.
      {"chocolate-doom_two_games.txt",
       "1-800-5550199",
       Key::Down + Key::Up + Key::Esc,
       {"2 games on this network (chocolate-doom)", "",
        "> " + cut("10.9.0.2  1/4  ultdoom  " + names),
        "  10.9.0.1  2/4  ultdoom  BHR E2M8, 3 players", "", "Enter: join the game   Esc: back"},
       "",
       "-localsearch\n"},
      {"chocolate-doom_two_games.txt",
       "1-800-5550199",
       Key::Down + Key::Enter,
       {},
       "-iwad DOOM.WAD -connect 10.9.0.1 -deh BHR19.DEH",
       "-localsearch\n"},
      {"chocolate-doom_port.txt",
       ":2400",
       Key::Enter,
       {},
       "-iwad DOOM.WAD -connect 10.9.0.1:2400 -deh BHR19.DEH",
       "-localsearch\n-port\n2400\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture + (" " + c.keys));
    GiveStartValues();
    ClearScreen();
    launcher.engineProgram = SearchingPort("chocolate-doom", c.fixture);
    launcher.players[2] = launcher.connectIpx = 1;
    launcher.phoneNumber = c.phone;
    // The keys after the finder are held back until the list waits for them: typed during the
    // search, they would be read by its look for Esc and lost.
    EXPECT_EQ(Launched(finder + c.keys, finder.size()), c.line);
    EXPECT_EQ(ReadFile("args.txt"), c.arguments);
    if (!c.list.empty()) {
      EXPECT_EQ(BoxText(c.list[0]), c.list) << ScreenDump();
    }
  }
}

TEST_F(NetworkTest, ASearchThatFindsNothingSaysWhatToCheck) {
  struct Case {
    const char* fixture;
    std::string code;
    std::string wait;
    std::vector<std::string> notice;  // empty: none
  };
  // The outputs without a route and with the forged row both parse to no list, and yet get
  // different notices: with the code 255 the port's own error is shown below the advice, while
  // with 0 the launcher blames a line break in a name and shows none of the games.
  const std::vector<Case> cases = {
      {"crispy-doom_none.txt",
       "0",
       "",
       {"No game found on this network (UDP port 2342).",
        "Check that the host started its game first and that both machines are",
        "on the same network; or type the host's address as the dial text."}},
      // No route to send the search on: the port stops with an error of its own.
      {"crispy-doom_no_route.txt",
       "255",
       "",
       {"No network to search: crispy-doom's search could not be sent.",
        "Check that this machine is connected to a network and has an address there.", "",
        "crispy-doom: NET_SDL_SendPacket: Error transmitting packet:"}},
      {"crispy-doom_forged_row.txt",
       "0",
       "",
       {"crispy-doom's list of the games on this network could not be read:",
        "a game's name there may hold a line break that looks like another game.",
        "Ask the host for its address and type it as the dial text."}},
      // Esc stops the search at once, and nothing else is shown.
      {"crispy-doom_none.txt", "0", "30", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    GiveStartValues();
    ClearScreen();
    launcher.engineProgram = SearchingPort("crispy-doom", c.fixture, c.code);
    WriteFile("wait.txt", c.wait);
    // A case without a wait must leave no wait.txt behind, neither its own empty one nor that of
    // another case.
    if (c.wait.empty()) fs::remove(dir / "wait.txt");
    launcher.players[3] = launcher.connectIpx = 1;
    // Esc is there while the search runs; the key for a notice comes once it shows.
    const std::string finder = Key::Down + Key::Enter;
    EXPECT_EQ(Launched(finder + (c.wait.empty() ? "x" : Key::Esc),
                       c.wait.empty() ? finder.size() : std::string::npos),
              "");
    if (!c.notice.empty()) {
      EXPECT_EQ(BoxText(c.notice[0]), c.notice) << ScreenDump();
    } else {
      EXPECT_EQ(BoxText("Searching..."), std::vector<std::string>{"Searching... Esc stops"})
          << ScreenDump();
      const std::string pid = ReadFile("pid.txt");
      if (!pid.empty()) {
        EXPECT_FALSE(ProcessRuns(std::stol(pid)));
      }
    }
  }
}

TEST(NetworkHelpTest, TheHelpNamesThePortsAsTheTableDoes) {
  // The names in --help's network part: those with network play, then those that list the
  // games they find, and the one that joins the first.
  std::vector<std::string> playing, searching, joining;
  // Taken from the table and not written out here, so that a port added to it or changed in it
  // makes this test ask for the help's text to follow.
  for (const Engine& engine : engines) {
    if (engine.networkPlay) playing.emplace_back(engine.name);
    if (engine.lanSearch) searching.emplace_back(engine.name);
    if (engine.networkPlay && !engine.lanSearch) joining.emplace_back(engine.name);
  }
  // The texts below read these lists by index, so a wrong count must end the test here; the help's
  // sentences too have room for just three, two and one.
  ASSERT_EQ(playing.size(), 3u);
  ASSERT_EQ(searching.size(), 2u);
  ASSERT_EQ(joining.size(), 1u);
  std::ostringstream out, err;
  std::string engineProgram;
  const char* argv[] = {"bhrstart", "--help"};
  ASSERT_EQ(AnswerArguments(2, argv, out, err, engineProgram), 0);
  std::string help = out.str();
  // The text as one line, its blanks and line breaks each one blank.
  std::string text;
  for (char c : help) {
    // A blank or line break after another one, or at the start, is dropped: "a", a break and three
    // blanks before "b" become "a b". The help may then wrap anywhere between words without
    // failing the test.
    if ((c == ' ' || c == '\n') && (text.empty() || text.back() == ' ')) continue;
    text += c == '\n' ? ' ' : c;
  }
  EXPECT_NE(text.find("Network play (" + playing[0] + ", " + playing[1] + " or " + playing[2]),
            std::string::npos)
      << help;
  EXPECT_NE(text.find("(" + searching[0] + " and " + searching[1] + " list the games they find; " +
                      joining[0] + " joins the first it finds)"),
            std::string::npos)
      << help;
}
