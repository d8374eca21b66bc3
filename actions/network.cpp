#include "actions/network.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "actions/notices.h"
#include "console/console.h"
#include "core/engines.h"
#include "core/launcher_state.h"
#include "core/menu_items.h"
#include "platform/process.h"
#include "screen/primitives.h"

namespace {

// The search of the local network, a port's own command (a chosen UDP port goes with it, as
// the game line spells it).
constexpr std::string_view kLanSearchOption = "-localsearch";

// The ports a host may wait on: below 1024 only the superuser may on Linux.
constexpr int kLowestHostPort = 1024;
constexpr int kHighestPort = 65535;

// A search ends by itself after about six seconds; one that takes far longer is stopped. The
// keyboard is looked at between slices of the wait.
constexpr auto kSearchLimit = std::chrono::seconds(20);
constexpr int kKeyCheckMilliseconds = 50;

// Past this many addresses the host's notice says how many more there are.
constexpr size_t kShownAddresses = 4;
// The games of a search's list that the box shows at once; the others come into view.
constexpr size_t kShownGames = 12;

constexpr std::string_view kHostChooses = "The host chooses the map, skill and options";

bool AllDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(),
                                      [](unsigned char c) { return std::isdigit(c) != 0; });
}

bool IsPort(std::string_view text) {
  return AllDigits(text) && text.size() <= 5 && std::stoi(std::string(text)) >= 1 &&
         std::stoi(std::string(text)) <= kHighestPort;
}

bool IsIpv4(std::string_view text) {
  int parts = 0;
  for (size_t at = 0; at <= text.size(); ++parts) {
    size_t dot = std::min(text.find('.', at), text.size());
    std::string_view part = text.substr(at, dot - at);
    if (!AllDigits(part) || part.size() > 3 || std::stoi(std::string(part)) > 255) return false;
    at = dot + 1;
  }
  return parts == 4;
}

bool IsIpv6(std::string_view text) {
  if (text.empty() || text.find(':') == std::string_view::npos) return false;
  return std::all_of(text.begin(), text.end(),
                     [](unsigned char c) { return std::isxdigit(c) != 0 || c == ':' || c == '.'; });
}

// Labels of letters, digits and inner hyphens, joined by dots.
bool IsHostName(std::string_view text) {
  if (text.empty() || text.size() > 253) return false;
  size_t at = 0;
  for (;;) {
    size_t dot = std::min(text.find('.', at), text.size());
    std::string_view label = text.substr(at, dot - at);
    if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') {
      return false;
    }
    for (unsigned char c : label) {
      if (std::isalnum(c) == 0 && c != '-') return false;
    }
    if (dot == text.size()) return true;
    at = dot + 1;
  }
}

// What the dial text names, for a port: an address it connects to, a bracketed IPv6 address,
// which the ports cannot resolve, or no address at all.
enum class DialKind : unsigned char { NoAddress, Address, Ipv6 };

DialKind KindOfDialText(std::string_view text) {
  if (!IsHostAddress(text)) return DialKind::NoAddress;
  return text.front() == '[' ? DialKind::Ipv6 : DialKind::Address;
}

// The port the dial text gives after an address, or alone (":2400"): nothing when it gives
// none (a phone number may hold a colon too), -1 when what follows the colon is no number.
std::optional<long> DialPort(std::string_view text) {
  std::string_view before, after;
  if (!text.empty() && text.front() == '[') {
    size_t close = text.find(']');
    if (close == std::string_view::npos || close + 1 >= text.size() || text[close + 1] != ':') {
      return std::nullopt;
    }
    before = text.substr(0, close + 1);
    after = text.substr(close + 2);
  } else {
    size_t colon = text.rfind(':');
    if (colon == std::string_view::npos) return std::nullopt;
    before = text.substr(0, colon);
    after = text.substr(colon + 1);
  }
  if (!before.empty() && !IsHostAddress(before)) return std::nullopt;
  if (!AllDigits(after) || after.size() > 6) return -1;
  return std::stol(std::string(after));
}

// A text from outside as plain text: every byte that is not printable ASCII shows as '?'.
std::string PlainText(std::string_view text) {
  std::string plain(text);
  for (char& c : plain) {
    if (c < ' ' || c > '~') c = '?';
  }
  return plain;
}

// The lines of a program's output, without their line ends.
std::vector<std::string_view> OutputLines(std::string_view output) {
  std::vector<std::string_view> lines;
  for (size_t at = 0; at < output.size();) {
    size_t end = std::min(output.find('\n', at), output.size());
    std::string_view line = output.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    at = end + 1;
  }
  return lines;
}

bool IsBlank(std::string_view line) {
  return line.find_first_not_of(' ') == std::string_view::npos;
}

// One row of a search's table, as the ports write it: the ping right-aligned in four columns,
// a blank, the address (padded to twenty columns), the players, the game mode in brackets and
// the server's name: "  68 10.9.0.1              1/4 (ultdoom) BHR E2M8, 2 players". Nothing
// for any other line.
std::optional<FoundGame> TableRow(std::string_view line) {
  if (line.size() < 6 || line[4] != ' ' || line[5] == ' ') return std::nullopt;
  const std::string_view ping = line.substr(0, 4);
  if (!AllDigits(ping.substr(std::min(ping.find_first_not_of(' '), ping.size())))) {
    return std::nullopt;
  }
  line.remove_prefix(5);
  auto word = [&line]() {
    const size_t stop = std::min(line.find(' '), line.size());
    const std::string_view found = line.substr(0, stop);
    line.remove_prefix(stop);
    line.remove_prefix(std::min(line.find_first_not_of(' '), line.size()));
    return found;
  };
  FoundGame game;
  game.address = std::string(word());
  const std::string_view players = word();
  const size_t slash = players.find('/');
  if (slash == std::string_view::npos || !AllDigits(players.substr(0, slash)) ||
      !AllDigits(players.substr(slash + 1)) || !line.starts_with('(')) {
    return std::nullopt;
  }
  game.players = std::string(players);
  const size_t close = line.find(')');
  if (close == std::string_view::npos) return std::nullopt;
  game.mode = PlainText(line.substr(1, close - 1));
  line.remove_prefix(close + 1);
  if (line.starts_with(' ')) line.remove_prefix(1);
  game.name = PlainText(line);
  return game;
}

// The number of players chosen: the largest of 2 to 4 that is on.
int ChosenPlayers() {
  int players = 0;
  for (int count = 2; count <= kPlayerCounts; ++count) {
    if (IsOn(launcher.players[count])) players = count;
  }
  return players;
}

// Names joined as a sentence lists them: "a, b or c".
std::string NamesInProse(const std::vector<std::string>& names) {
  std::string text;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += i + 1 == names.size() ? " or " : ", ";
    text += names[i];
  }
  return text;
}

// The ports that have network play, by name: all of them, or those installed here.
std::vector<std::string> PortsWithNetworkPlay(bool installedOnly) {
  std::vector<std::string> names;
  for (const Engine& engine : engines) {
    if (!engine.networkPlay || (installedOnly && FindProgramFile(engine.name).empty())) continue;
    names.emplace_back(engine.name);
  }
  return names;
}

void SayNoNetworkPlay() {
  const std::string name(launcher.engine->name);
  const std::vector<std::string> installed = PortsWithNetworkPlay(true);
  if (installed.empty()) {
    ShowNoticeRows({name + " has no network play.",
                    "Install " + NamesInProse(PortsWithNetworkPlay(false)) + " to play together."});
    return;
  }
  std::string others;
  for (const std::string& port : installed) others += (others.empty() ? "" : ", ") + port;
  // With every such port installed the hint no longer fits beside them: a row of its own.
  std::vector<std::string> rows = {name + " has no network play.",
                                   "Ports here that have it: " + others};
  const std::string how = "(F8, or bhrstart --engine NAME).";
  if (rows.back().size() + 1 + how.size() > static_cast<size_t>(kNoticeTextWidth)) {
    rows.push_back(how);
  } else {
    rows.back() += " " + how;
  }
  ShowNoticeRows(rows);
}

void SayNotAnAddress() {
  ShowNoticeRows(
      {"Type the host's address to call, in place of \"" + PlainText(launcher.phoneNumber) + "\":",
       "an IPv4 address or a host name with a dot, with :port after it if the",
       "host's port is not " + std::to_string(kNetworkPort) + "."});
}

// The ports resolve neither IPv6 addresses nor bracketed ones ("Unable to resolve").
std::vector<std::string> Ipv6Rows() {
  return {"The ports connect over IPv4 only: type the host's IPv4 address",
          "(192.168.1.20) or its host name (host.example.org) in place of an IPv6 one."};
}

// A port that is no number, or out of the range that this part takes.
void SayBadPort(std::string_view what, long low, long number) {
  std::vector<std::string> rows = {"The port to " + std::string(what) + " must be a number from " +
                                   std::to_string(low) + " to " + std::to_string(kHighestPort) +
                                   ", not \"" + PlainText(launcher.phoneNumber) + "\"."};
  if (number >= 1 && number < kLowestHostPort) {
    rows.emplace_back("Ports below 1024 need the superuser on Linux.");
  }
  rows.push_back("Type :PORT as the dial text (:2400), or no port for " +
                 std::to_string(kNetworkPort) + ".");
  ShowNoticeRows(rows);
}

// The port from the dial text for a part that takes ports from `low` up: the dial text's, or
// 2342 when it gives none; 0 (with the notice said) when it gives one out of range.
int ChosenPort(std::string_view what, long low) {
  const std::optional<long> port = DialPort(launcher.phoneNumber);
  if (!port) return kNetworkPort;
  if (*port >= low && *port <= kHighestPort) return static_cast<int>(*port);
  SayBadPort(what, low, *port);
  return 0;
}

std::string OnPort(int port) {
  return port == kNetworkPort ? std::string() : " on port " + std::to_string(port);
}

// A box of rows to choose from, under a title and above notes, with the cursor on `start`. Up
// and Down (and with `byLetter` a row's first letter) move, Enter picks; Esc gives -1. Rows are
// cut at the box; a list longer than the box shows moves along with the cursor.
int ChooseInBox(const std::string& title, const std::vector<std::string>& rows, size_t start,
                const std::vector<std::string>& notes, bool byLetter) {
  constexpr size_t kTextWidth = kNoticeTextWidth - 2;  // room for the cursor's "> "
  auto cut = [](std::string text, size_t width) {
    if (text.size() > width) {
      text.resize(width - 1);
      text += kCutMark;
    }
    return text;
  };
  size_t inner = title.size() + 2;
  for (const std::string& row : rows) inner = std::max(inner, row.size() + 4);
  for (const std::string& note : notes) inner = std::max(inner, note.size() + 2);
  inner = std::min(inner, static_cast<size_t>(kNoticeTextWidth) + 2);
  const size_t shown = std::min(rows.size(), kShownGames);
  const int height =
      2 + static_cast<int>(shown) + (notes.empty() ? 0 : 1 + static_cast<int>(notes.size()));
  const int width = static_cast<int>(inner);
  const int column = (kScreenColumns - width - 2) / 2 + 1;
  const int row = std::min(10, kScreenRows - height - 1);
  size_t chosen = std::min(start, rows.size() - 1);
  size_t first = 0;
  for (;;) {
    first = std::clamp(first, chosen + 1 > shown ? chosen + 1 - shown : 0, chosen);
    SetBackColour(Blue);
    SetTextColour(LightCyan);
    DrawBox(column, row, width, height);
    SetTextColour(Yellow);
    MoveCursor(column + 2, row + 1);
    WriteGlyphs(cut(title, inner - 2));
    for (size_t i = first; i < first + shown; ++i) {
      SetTextColour(i == chosen ? White : Yellow);
      MoveCursor(column + 2, row + 3 + static_cast<int>(i - first));
      WriteGlyphs((i == chosen ? "> " : "  ") + cut(rows[i], kTextWidth));
    }
    SetTextColour(Yellow);
    for (size_t i = 0; i < notes.size(); ++i) {
      MoveCursor(column + 2, row + 4 + static_cast<int>(shown + i));
      WriteGlyphs(cut(notes[i], inner - 2));
    }
    const int key = ReadKey();
    // A key without a character comes with its scan code: Up and Down move.
    const int scan = key == KeyCode::Extended ? ReadKey() : 0;
    if (key == KeyCode::Esc) return -1;
    if (key == KeyCode::Enter) return static_cast<int>(chosen);
    if ((scan == ScanCode::Up || key == KeyCode::KeypadUp) && chosen > 0) --chosen;
    if ((scan == ScanCode::Down || key == KeyCode::KeypadDown) && chosen + 1 < rows.size()) {
      ++chosen;
    }
    for (size_t i = 0; byLetter && i < rows.size(); ++i) {
      if (std::toupper(key) == rows[i][0]) chosen = i;
    }
  }
}

void Host() {
  const int port = ChosenPort("host on", kLowestHostPort);
  if (port == 0) return;
  launcher.networkPort = static_cast<Number>(port);
  launcher.networkRole = NetworkRole::Host;
}

void Join(const std::string& address) {
  launcher.networkAddress = address;
  launcher.networkRole = NetworkRole::Join;
}

// The found games in columns as wide as their longest entries, the name last.
std::vector<std::string> GameRows(const std::vector<FoundGame>& games) {
  size_t address = 0, players = 0, mode = 0;
  for (const FoundGame& game : games) {
    address = std::max(address, game.address.size());
    players = std::max(players, game.players.size());
    mode = std::max(mode, game.mode.size());
  }
  auto padded = [](std::string text, size_t width) {
    text.resize(width, ' ');
    return text + "  ";
  };
  std::vector<std::string> rows;
  for (const FoundGame& game : games) {
    rows.push_back(padded(game.address, address) + padded(game.players, players) +
                   padded(game.mode, mode) + game.name);
  }
  return rows;
}

// The first line of the port's output that names an error, for the notice.
std::string ErrorLine(std::string_view output) {
  for (size_t at = 0; at < output.size();) {
    size_t end = std::min(output.find('\n', at), output.size());
    std::string_view line = output.substr(at, end - at);
    if (line.find("rror") != std::string_view::npos) {
      std::string plain = PlainText(line);
      plain.erase(plain.find_last_not_of(" ?") + 1);
      return plain;
    }
    at = end + 1;
  }
  return {};
}

// The port's search of the local network, shown as "Searching..." until it ends by itself or
// Esc stops it; then the games it found, to join one.
void SearchAndChoose(int port) {
  const std::string name(launcher.engine->name);
  std::vector<std::string> words = {launcher.enginePath, std::string(kLanSearchOption)};
  if (port != kNetworkPort) {
    words.insert(words.end(), {std::string(NameOf(GameOption::Port).port), std::to_string(port)});
  }
  NoticeBox({"Searching... Esc stops"});
  PresentScreen();
  const std::string failure = StartReadingProgram(words);
  if (!failure.empty()) {
    ShowNoticeRows({"The search of this network could not be started:", name + ": " + failure});
    return;
  }
  std::string output;
  bool stopped = false;
  const auto limit = std::chrono::steady_clock::now() + kSearchLimit;
  try {
    while (!stopped && std::chrono::steady_clock::now() < limit &&
           ReadProgramOutput(output, kKeyCheckMilliseconds)) {
      while (!stopped && KeyWaiting()) {
        const int key = GetKey();
        if (key == KeyCode::Extended) {
          GetKey();
        } else {
          stopped = key == KeyCode::Esc;
        }
      }
    }
  } catch (...) {
    // Ctrl-C, or the end of a test's keys: the search goes with the launcher.
    EndReadingProgram();
    throw;
  }
  const ProgramEnding ending = EndReadingProgram();
  if (stopped) return;
  if (!ending.byItself) {
    ShowNoticeRows({name + "'s search of this network did not end within " +
                    std::to_string(kSearchLimit.count()) + " seconds and was stopped."});
    return;
  }
  if (ending.exitCode != 0 || ending.signal != 0) {
    std::vector<std::string> rows = {
        "No network to search: " + name + "'s search could not be sent.",
        "Check that this machine is connected to a network and has an address there."};
    if (const std::string error = ErrorLine(output); !error.empty()) {
      rows.emplace_back();
      rows.push_back(name + ": " + error);
    }
    ShowNoticeRows(rows);
    return;
  }
  const std::optional<std::vector<FoundGame>> found = ParseLanSearch(output);
  if (!found) {
    ShowNoticeRows({name + "'s list of the games on this network could not be read:",
                    "a game's name there may hold a line break that looks like another game.",
                    "Ask the host for its address and type it as the dial text."});
    return;
  }
  const std::vector<FoundGame>& games = *found;
  if (games.empty()) {
    ShowNoticeRows({"No game found on this network (UDP port " + std::to_string(port) + ").",
                    "Check that the host started its game first and that both machines are",
                    "on the same network; or type the host's address as the dial text."});
    return;
  }
  const std::string count = std::to_string(games.size()) + (games.size() == 1 ? " game" : " games");
  const int picked = ChooseInBox(count + " on this network (" + name + ")", GameRows(games), 0,
                                 {"Enter: join the game   Esc: back"}, false);
  if (picked >= 0) Join(games[static_cast<size_t>(picked)].address);
}

void FindHost() {
  const int port = ChosenPort("search", 1);
  if (port == 0) return;
  launcher.networkPort = static_cast<Number>(port);
  if (launcher.engine->lanSearch) {
    SearchAndChoose(port);
  } else {
    launcher.networkRole = NetworkRole::FindHost;
  }
}

// The box that asks whether this player hosts or joins, on the address the dial text gives or
// on a game of this network; it starts on joining the address.
void AskRole(DialKind dial) {
  const LauncherState& s = launcher;
  std::vector<NetworkRole> roles = {NetworkRole::Host};
  // The port each choice would take, as far as it is one it takes.
  const long port = DialPort(s.phoneNumber).value_or(kNetworkPort);
  auto onPort = [port](long low) {
    return OnPort(port >= low && port <= kHighestPort ? static_cast<int>(port) : kNetworkPort);
  };
  std::vector<std::string> texts = {"Host a game for " + std::to_string(s.networkPlayers) +
                                    " players" + onPort(kLowestHostPort)};
  size_t start = 0;
  if (dial == DialKind::Address) {
    roles.push_back(NetworkRole::Join);
    texts.push_back("Join a game at " + s.phoneNumber);
    start = 1;
  } else if (s.engine->autojoin || s.engine->lanSearch) {
    roles.push_back(NetworkRole::FindHost);
    texts.push_back("Join a game on this network" + onPort(1));
  }
  const std::vector<std::string> notes =
      dial == DialKind::Ipv6 ? Ipv6Rows() : std::vector<std::string>{};
  const int picked =
      ChooseInBox("Network game with " + std::string(s.engine->name), texts, start, notes, true);
  if (picked < 0) return;
  switch (roles[static_cast<size_t>(picked)]) {
    case NetworkRole::Host:
      Host();
      break;
    case NetworkRole::Join:
      Join(s.phoneNumber);
      break;
    case NetworkRole::FindHost:
      FindHost();
      break;
    case NetworkRole::None:
      break;
  }
}

}  // namespace

bool IsHostAddress(std::string_view text) {
  std::string_view host = text;
  std::string_view port;
  if (!text.empty() && text.front() == '[') {
    size_t close = text.find(']');
    if (close == std::string_view::npos) return false;
    host = text.substr(1, close - 1);
    std::string_view rest = text.substr(close + 1);
    if (!rest.empty() && (rest.front() != ':' || !IsPort(rest.substr(1)))) return false;
    return IsIpv6(host);
  }
  if (size_t colon = text.rfind(':'); colon != std::string_view::npos) {
    host = text.substr(0, colon);
    port = text.substr(colon + 1);
    if (!IsPort(port)) return false;
  }
  if (host == "localhost") return true;
  if (host.find('.') == std::string_view::npos) return false;
  if (IsIpv4(host)) return true;
  // Digits and dots that are no IPv4 address (a phone number such as 555.0199) are no name.
  const bool numeric = std::all_of(
      host.begin(), host.end(), [](unsigned char c) { return std::isdigit(c) != 0 || c == '.'; });
  return !numeric && IsHostName(host);
}

void ChooseNetworkRole() {
  LauncherState& s = launcher;
  s.networkRole = NetworkRole::None;
  s.networkPlayers = static_cast<SmallInt>(ChosenPlayers());
  s.networkPort = kNetworkPort;
  s.networkAddress.clear();
  if (!s.engine->networkPlay) {
    SayNoNetworkPlay();
    return;
  }
  // The connection as the DOS line takes it: a later type replaces an earlier one.
  const bool modem = IsOn(s.connectModem) && !IsOn(s.connectIpx) && !IsOn(s.connectSerial);
  const DialKind dial = KindOfDialText(s.phoneNumber);
  if (modem && IsOn(s.modemWait)) {
    Host();
  } else if (modem && IsOn(s.modemCall)) {
    if (dial == DialKind::Address) {
      Join(s.phoneNumber);
    } else if (dial == DialKind::Ipv6) {
      ShowNoticeRows(Ipv6Rows());
    } else {
      SayNotAnAddress();
    }
  } else {
    AskRole(dial);
  }
}

std::vector<std::string> NetworkRoleRows() {
  const LauncherState& s = launcher;
  switch (s.networkRole) {
    case NetworkRole::Host:
      return {"Host for " + std::to_string(s.networkPlayers) + " players on port " +
              std::to_string(s.networkPort)};
    case NetworkRole::Join:
      return {"Join " + s.networkAddress, std::string(kHostChooses)};
    case NetworkRole::FindHost:
      return {"Join the first game found on this network" + OnPort(s.networkPort),
              std::string(kHostChooses)};
    case NetworkRole::None:
      break;
  }
  return {};
}

std::string NetworkServerName() {
  // The map the game starts on: the first start map that is on, as the port takes the first
  // -warp of its line.
  std::string map;
  for (const MenuItem& item : menuItems) {
    if (item.kind != ItemKind::StartMap || !IsOn(*item.flag)) continue;
    map = item.mark == MarkShows::TypedLevel
              ? "E" + launcher.episodeText + "M" + launcher.mapText
              : "E" + std::string(kLevelEpisode) + "M" + item.levelDigit;
    break;
  }
  return PlainText("BHR" + (map.empty() ? "" : " " + map) + ", " +
                   std::to_string(launcher.networkPlayers) + " players");
}

bool HostNoticeAccepted() {
  if (launcher.networkRole != NetworkRole::Host) return true;
  std::vector<std::string> rows = WhereFriendsJoinRows(MachineInterfaces(), launcher.networkPort);
  rows.emplace_back();
  rows.emplace_back("Enter: host the game   any other key: back");
  ShowNoticeRows(rows);
  return launcher.lastKey == KeyCode::Enter;
}

std::vector<std::string> FriendAddresses(const std::vector<NetworkInterface>& interfaces,
                                         int port) {
  std::vector<std::string> addresses;
  for (const NetworkInterface& entry : interfaces) {
    const std::string& address = entry.address;
    if (!entry.up || entry.loopback || entry.family != AddressFamily::Ipv4 || !IsIpv4(address)) {
      continue;
    }
    // Link-local addresses (no address was given out), this machine's own and none at all.
    if (address.starts_with("169.254.") || address.starts_with("127.") || address == "0.0.0.0") {
      continue;
    }
    const std::string joined = address + ":" + std::to_string(port);
    if (std::find(addresses.begin(), addresses.end(), joined) == addresses.end()) {
      addresses.push_back(joined);
    }
  }
  return addresses;
}

std::vector<std::string> WhereFriendsJoinRows(const std::vector<NetworkInterface>& interfaces,
                                              int port) {
  const std::vector<std::string> addresses = FriendAddresses(interfaces, port);
  if (addresses.empty()) return {"No network address: only this machine can join"};
  const std::string lead = "Friends join at ";
  std::vector<std::string> rows = {lead + addresses[0]};
  for (size_t i = 1; i < std::min(addresses.size(), kShownAddresses); ++i) {
    rows.push_back(std::string(lead.size() - 3, ' ') + "or " + addresses[i]);
  }
  if (addresses.size() > kShownAddresses) {
    rows.push_back(std::string(lead.size(), ' ') + "and " +
                   std::to_string(addresses.size() - kShownAddresses) + " more");
  }
  rows.push_back("Over the internet: your public address, UDP port " + std::to_string(port) +
                 " forwarded");
  return rows;
}

std::optional<std::vector<FoundGame>> ParseLanSearch(std::string_view output) {
  const std::vector<std::string_view> lines = OutputLines(output);
  // The last line the port writes counts the games: "2 server(s) found.".
  size_t last = lines.size();
  while (last > 0 && IsBlank(lines[last - 1])) --last;
  if (last == 0) return std::nullopt;
  const std::string_view count = lines[last - 1];
  const size_t counted = count.find(' ');
  if (counted == std::string_view::npos || !AllDigits(count.substr(0, counted)) ||
      count.substr(counted) != " server(s) found.") {
    return std::nullopt;
  }
  // The table above it, when it found any: a heading, a rule of '=', a row per game, and an
  // empty line right above the count.
  std::vector<FoundGame> games;
  size_t at = 0;
  while (at + 1 < last &&
         !(lines[at].starts_with("Ping Address") && lines[at + 1].starts_with("="))) {
    ++at;
  }
  if (at + 1 < last) {
    for (at += 2; at + 1 < last && !IsBlank(lines[at]); ++at) {
      if (std::optional<FoundGame> game = TableRow(lines[at])) {
        // Only an address that -connect takes, with the port when the host's is not 2342.
        if (KindOfDialText(game->address) != DialKind::Address) return std::nullopt;
        games.push_back(*game);
      } else if (!games.empty()) {
        // A line break in a server's name, which the ports pass on: the name goes on here.
        games.back().name += "?" + PlainText(lines[at]);
      } else {
        return std::nullopt;
      }
    }
    if (at + 2 != last || !IsBlank(lines[at])) return std::nullopt;
  }
  // A name that forged rows of its own leaves more rows than the port counted.
  if (std::to_string(games.size()) != count.substr(0, counted)) return std::nullopt;
  return games;
}
