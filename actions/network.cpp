#include "actions/network.h"

#include <algorithm>
#include <cctype>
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

bool AllDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(),
                                      [](unsigned char c) { return std::isdigit(c) != 0; });
}

bool IsPort(std::string_view text) {
  return AllDigits(text) && text.size() <= 5 && std::stoi(std::string(text)) >= 1 &&
         std::stoi(std::string(text)) <= 65535;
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

// The number of players chosen: the largest of 2 to 4 that is on.
int ChosenPlayers() {
  int players = 0;
  for (int count = 2; count <= kPlayerCounts; ++count) {
    if (IsOn(launcher.players[count])) players = count;
  }
  return players;
}

// The ports of this system that have network play, by name.
std::string PortsWithNetworkPlay() {
  std::string names;
  for (const Engine& engine : engines) {
    if (!engine.networkPlay || FindProgramFile(engine.name).empty()) continue;
    names += (names.empty() ? "" : ", ") + std::string(engine.name);
  }
  return names;
}

void SayNoNetworkPlay() {
  const std::string name(launcher.engine->name);
  const std::string others = PortsWithNetworkPlay();
  if (others.empty()) {
    ShowNoticeRows({name + " has no network play.",
                    "Install chocolate-doom, crispy-doom or woof to play together."});
    return;
  }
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

// The box that asks whether this player hosts or joins; what it offers, and the answer.
struct RoleChoice {
  NetworkRole role;
  std::string text;
};

NetworkRole AskRole(const std::vector<RoleChoice>& choices) {
  size_t inner = 0;
  for (const RoleChoice& choice : choices) inner = std::max(inner, choice.text.size() + 4);
  const std::string title = "Network game with " + std::string(launcher.engine->name);
  inner = std::max(inner, title.size() + 2);
  const int width = static_cast<int>(inner);
  const int column = (kScreenColumns - width - 2) / 2 + 1;
  const int row = 10;
  size_t chosen = 0;
  for (;;) {
    SetBackColour(Blue);
    SetTextColour(LightCyan);
    DrawBox(column, row, width, static_cast<int>(choices.size()) + 2);
    SetTextColour(Yellow);
    MoveCursor(column + 2, row + 1);
    WriteText(title);
    for (size_t i = 0; i < choices.size(); ++i) {
      SetTextColour(i == chosen ? White : Yellow);
      MoveCursor(column + 2, row + 3 + static_cast<int>(i));
      WriteText((i == chosen ? "> " : "  ") + choices[i].text);
    }
    const int key = ReadKey();
    // A key without a character comes with its scan code: Up and Down move.
    const int scan = key == KeyCode::Extended ? ReadKey() : 0;
    if (key == KeyCode::Esc) return NetworkRole::None;
    if (key == KeyCode::Enter) return choices[chosen].role;
    if ((scan == ScanCode::Up || key == KeyCode::KeypadUp) && chosen > 0) --chosen;
    if ((scan == ScanCode::Down || key == KeyCode::KeypadDown) && chosen + 1 < choices.size()) {
      ++chosen;
    }
    // A choice's first letter picks it.
    for (size_t i = 0; i < choices.size(); ++i) {
      if (std::toupper(key) == choices[i].text[0]) chosen = i;
    }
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
  if (!s.engine->networkPlay) {
    SayNoNetworkPlay();
    return;
  }
  // The connection as the DOS line takes it: a later type replaces an earlier one.
  const bool modem = IsOn(s.connectModem) && !IsOn(s.connectIpx) && !IsOn(s.connectSerial);
  const bool address = IsHostAddress(s.phoneNumber);
  if (modem && IsOn(s.modemWait)) {
    s.networkRole = NetworkRole::Host;
  } else if (modem && IsOn(s.modemCall)) {
    if (address) {
      s.networkRole = NetworkRole::Join;
    } else {
      ShowNoticeRows({"Type the host's address to call, in place of \"" + s.phoneNumber + "\":",
                      "an IP address or a host name with a dot, with :port after it if the",
                      "host's port is not " + std::to_string(kNetworkPort) + "."});
    }
  } else {
    std::vector<RoleChoice> choices = {
        {NetworkRole::Host, "Host a game for " + std::to_string(s.networkPlayers) + " players"}};
    if (address) {
      choices.push_back({NetworkRole::Join, "Join a game at " + s.phoneNumber});
    } else if (s.engine->autojoin) {
      choices.push_back({NetworkRole::FindHost, "Join a game on this network"});
    }
    s.networkRole = AskRole(choices);
  }
}

std::string NetworkRoleText() {
  switch (launcher.networkRole) {
    case NetworkRole::Host:
      return "Host for " + std::to_string(launcher.networkPlayers) + " players on port " +
             std::to_string(kNetworkPort);
    case NetworkRole::Join:
      return "Join " + launcher.phoneNumber;
    case NetworkRole::FindHost:
      return "Join a game on this network";
    case NetworkRole::None:
      break;
  }
  return {};
}
