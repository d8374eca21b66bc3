#include "core/game_builder.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "core/iwad_kinds.h"
#include "core/launcher_state.h"
#include "core/menu_items.h"

namespace {

// The rows that put an option or files on the game line, in the order of their ranks (rows of
// one rank in the table's order).
constexpr bool OnTheLine(const MenuItem& item) {
  return item.option != GameOption::None || !item.files.empty();
}
constexpr int kLineRowCount = [] {
  int n = 0;
  for (const MenuItem& item : menuItems) n += OnTheLine(item);
  return n;
}();
constexpr std::array<const MenuItem*, kLineRowCount> kLineRows = [] {
  std::array<const MenuItem*, kLineRowCount> rows{};
  int n = 0;
  for (const MenuItem& item : menuItems) {
    if (!OnTheLine(item)) continue;
    int at = n++;
    for (; at > 0 && rows[at - 1]->lineRank > item.lineRank; --at) rows[at] = rows[at - 1];
    rows[at] = &item;
  }
  return rows;
}();

// The connection types, each naming its driver; a later one replaces an earlier one.
struct Driver {
  const Flag* flag;
  std::string_view program;
};
const Driver drivers[] = {
    {&launcher.connectModem, "sersetup"},
    {&launcher.connectIpx, "ipxsetup"},
    {&launcher.connectSerial, "sersetup"},
};

GamePiece OptionPiece(GameOption option, std::vector<std::string> values = {}) {
  GamePiece piece;
  piece.option = option;
  piece.values = std::move(values);
  return piece;
}

GamePiece FilePiece(FileRole role, std::string_view name, Goes goes) {
  GamePiece piece;
  piece.kind = PieceKind::File;
  piece.goes = goes;
  piece.role = role;
  piece.text = name;
  return piece;
}

GamePiece DriverWords(std::string text) {
  GamePiece piece;
  piece.kind = PieceKind::DriverWords;
  piece.goes = Goes::DosOnly;
  piece.text = std::move(text);
  return piece;
}

// The DOS network driver and its options: the nodes, the COM ports, answer or dial.
void AddDriver(std::vector<GamePiece>& pieces) {
  GamePiece program;
  program.kind = PieceKind::Program;
  for (const Driver& driver : drivers) {
    if (IsOn(*driver.flag)) program.text = driver.program;
  }
  pieces.push_back(program);
  auto comPorts = [&] {
    for (int port = 1; port <= kComPortItems; ++port) {
      if (IsOn(launcher.comPort[port]))
        pieces.push_back(DriverWords("-com" + std::to_string(port)));
    }
  };
  if (IsOn(launcher.connectIpx)) {
    for (int count = 2; count <= kPlayerCounts; ++count) {
      if (IsOn(launcher.players[count])) {
        pieces.push_back(DriverWords("-nodes " + std::to_string(count)));
      }
    }
  }
  if (IsOn(launcher.connectModem)) {
    comPorts();
    if (IsOn(launcher.modemWait)) pieces.push_back(DriverWords("-wait -answer"));
    if (IsOn(launcher.modemCall)) pieces.push_back(DriverWords("-dial " + launcher.phoneNumber));
  }
  if (IsOn(launcher.connectSerial)) comPorts();
}

// This player's part in a port's network game, which only a port is given: a host waits for
// the players on its UDP port and names its game for the finders; a player joins the address,
// or finds a host on the local network at the port.
void AddNetworkPart(std::vector<GamePiece>& pieces) {
  const LauncherState& s = launcher;
  std::vector<GamePiece> part;
  auto port = [&] {
    if (s.networkPort != kNetworkPort) {
      part.push_back(OptionPiece(GameOption::Port, {std::to_string(s.networkPort)}));
    }
  };
  switch (s.networkRole) {
    case NetworkRole::Host:
      part = {OptionPiece(GameOption::Host),
              OptionPiece(GameOption::Nodes, {std::to_string(s.networkPlayers)})};
      port();
      part.push_back(OptionPiece(GameOption::ServerName, {s.networkServerName}));
      break;
    case NetworkRole::Join:
      part = {OptionPiece(GameOption::Connect, {s.networkAddress})};
      break;
    case NetworkRole::FindHost:
      part = {OptionPiece(GameOption::FindHost)};
      port();
      break;
    case NetworkRole::None:
      break;
  }
  for (GamePiece& piece : part) {
    piece.goes = Goes::PortOnly;
    piece.networkPart = true;
    pieces.push_back(piece);
  }
}

void AddStartMap(std::vector<GamePiece>& pieces) {
  bool chosen = false;
  for (const MenuItem& item : menuItems) {
    if (item.kind == ItemKind::StartMap) chosen = chosen || IsOn(*item.flag);
  }
  if (chosen) pieces.push_back(OptionPiece(GameOption::DevParm));
  for (const MenuItem& item : menuItems) {
    if (item.kind != ItemKind::StartMap || !IsOn(*item.flag)) continue;
    if (item.mark == MarkShows::TypedLevel) {
      pieces.push_back(OptionPiece(GameOption::Warp, {launcher.episodeText, launcher.mapText}));
    } else {
      pieces.push_back(OptionPiece(GameOption::Warp, {kLevelEpisode, item.levelDigit}));
    }
  }
}

// The user's PWADs: the list as the settings keep it, each name with a blank in front ("0"
// stands for none in the file).
void AddUserPwads(std::vector<GamePiece>& pieces) {
  const std::string& list = launcher.extraPwads;
  if (list.empty() || list == "0") return;
  GamePiece typed;
  typed.kind = PieceKind::TypedFiles;
  typed.goes = Goes::DosOnly;
  typed.text = list;
  pieces.push_back(typed);
  for (size_t at = 0; at < list.size();) {
    at = list.find_first_not_of(' ', at);
    if (at == std::string::npos) break;
    size_t end = std::min(list.find(' ', at), list.size());
    pieces.push_back(FilePiece(FileRole::UserPwad, list.substr(at, end - at), Goes::PortOnly));
    at = end;
  }
}

}  // namespace

int MultiplayerCounts() {
  int n = 0;
  for (int count = 2; count <= kPlayerCounts; ++count) n += IsOn(launcher.players[count]);
  return n;
}

std::vector<GamePiece> BuildGamePieces() {
  std::vector<GamePiece> pieces;
  const bool manyPlayers = MultiplayerCounts() > 0;
  if (manyPlayers) {
    AddDriver(pieces);
  } else {
    GamePiece program;
    program.kind = PieceKind::Program;
    program.text = kGameProgram;
    pieces.push_back(program);
  }
  // The IWAD found where the ports look, which plays the add-on, and the game's compatibility
  // level for the ports that ask for it.
  if (!launcher.iwadPath.empty()) {
    pieces.push_back(FilePiece(FileRole::Iwad, launcher.iwadPath, Goes::PortOnly));
  }
  AddNetworkPart(pieces);
  if (const IwadKindRow* iwad = IwadKindRowOf(launcher.iwadKind); iwad && iwad->compLevel > 0) {
    GamePiece level = OptionPiece(GameOption::CompLevel);
    level.goes = Goes::PortOnly;
    level.number = iwad->compLevel;
    level.row =
        "complevel " + std::to_string(iwad->compLevel) + ": plays as " + std::string(iwad->playsAs);
    pieces.push_back(level);
  }
  AddStartMap(pieces);
  bool fileList = false;
  auto startFileList = [&] {
    GamePiece list;
    list.kind = PieceKind::FileList;
    list.goes = Goes::DosOnly;
    list.option = GameOption::File;
    pieces.push_back(list);
    fileList = true;
  };
  for (const MenuItem* row : kLineRows) {
    if (!fileList && row->lineRank >= kFileListRank) startFileList();
    if (!IsOn(*row->flag)) continue;
    for (std::string_view name : row->files) {
      pieces.push_back(FilePiece(FileRole::AddOnPatch, name, Goes::Both));
    }
    if (row->option == GameOption::None) continue;
    // The game type's option goes on only with several players.
    const int times = row->window == GameType ? MultiplayerCounts() : 1;
    for (int n = 0; n < times; ++n) {
      GamePiece option = OptionPiece(row->option);
      if (row->value != nullptr) option.number = *row->value;
      pieces.push_back(option);
    }
  }
  if (!fileList) startFileList();
  AddUserPwads(pieces);
  pieces.push_back(FilePiece(FileRole::DehackedPatch, kEnginePatch, Goes::PortOnly));
  return pieces;
}
