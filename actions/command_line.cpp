#include "actions/command_line.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "actions/engine.h"
#include "actions/network.h"
#include "actions/notices.h"
#include "actions/settings.h"
#include "core/file_names.h"
#include "core/launcher_state.h"
#include "core/menu_items.h"
#include "core/notices.h"
#include "core/shell.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/text_file.h"
#include "screen/primitives.h"

namespace {

// The rows that put a piece on the game line, in the order of their ranks (rows of one rank in
// the table's order).
constexpr int kLinePieceCount = [] {
  int n = 0;
  for (const MenuItem& item : menuItems) n += item.linePiece != nullptr;
  return n;
}();
constexpr std::array<const MenuItem*, kLinePieceCount> kLinePieces = [] {
  std::array<const MenuItem*, kLinePieceCount> pieces{};
  int n = 0;
  for (const MenuItem& item : menuItems) {
    if (item.linePiece == nullptr) continue;
    int at = n++;
    for (; at > 0 && pieces[at - 1]->lineRank > item.lineRank; --at) pieces[at] = pieces[at - 1];
    pieces[at] = &item;
  }
  return pieces;
}();

// The connection types, each naming its driver; a later one replaces an earlier one.
struct Driver {
  const Flag* flag;
  const char* program;
};
const Driver drivers[] = {
    {&launcher.connectModem, "sersetup "},
    {&launcher.connectIpx, "ipxsetup "},
    {&launcher.connectSerial, "sersetup "},
};

const char* const kComPortOptions[] = {"", "-com1 ", "-com2 ", "-com3 ", "-com4 "};
const char* const kNodeOptions[] = {"", "", "-nodes 2 ", "-nodes 3 ", "-nodes 4 "};

// The line is kept whole, however long: a cut line would hand the game a cut file name.
void Append(std::string_view text) {
  launcher.commandLine += text;
}

// How many of the player counts above one are chosen: 1 for a multiplayer game (more only in a
// hand-edited file, where the game type's piece goes on once for each).
int MultiplayerCounts() {
  int n = 0;
  for (int count = 2; count <= kPlayerCounts; ++count) n += IsOn(launcher.players[count]);
  return n;
}

bool ManyPlayers() {
  return MultiplayerCounts() > 0;
}

// The decimal text of a number's low 16 bits, read as a signed number.
void AppendNumber(Number value) {
  NumberToText(static_cast<int16_t>(value));
  Append(launcher.scratchText);
}

void AppendComPorts() {
  for (int port = 1; port <= kComPortItems; ++port) {
    if (IsOn(launcher.comPort[port])) Append(kComPortOptions[port]);
  }
}

void AppendStartMap() {
  bool chosen = false;
  for (const MenuItem& item : menuItems) {
    if (item.kind == ItemKind::StartMap) chosen = chosen || IsOn(*item.flag);
  }
  if (chosen) Append("-devparm ");
  for (const MenuItem& item : menuItems) {
    if (item.kind != ItemKind::StartMap || !IsOn(*item.flag)) continue;
    Append("-warp ");
    if (item.mark == MarkShows::TypedLevel) {
      Append(launcher.episodeText);
      Append(" ");
      Append(launcher.mapText);
    } else {
      Append(kLevelEpisode);
      Append(" ");
      Append(item.levelDigit);
    }
  }
}

void AppendGameOptions() {
  bool fileList = false;
  for (const MenuItem* piece : kLinePieces) {
    if (!fileList && piece->lineRank >= kFileListRank) {
      Append(" -file");
      fileList = true;
    }
    if (!IsOn(*piece->flag)) continue;
    const int times = piece->window == GameType ? MultiplayerCounts() : 1;
    for (int n = 0; n < times; ++n) {
      Append(piece->linePiece);
      if (piece->value != nullptr) AppendNumber(*piece->value);
    }
  }
  if (!fileList) Append(" -file");
  // The settings save stores no extra files as "0"; here that means none again.
  if (launcher.extraPwads == "0") launcher.extraPwads.clear();
  if (!launcher.extraPwads.empty()) {
    Append(" ");
    Append(launcher.extraPwads);
  }
}

void WriteBatchFile() {
  launcher.batchFileName = std::string(kBatchFileName);
  TextFile batch;
  AssignFile(batch, launcher.batchFileName);
  batch.durable = true;
  RewriteFile(batch);
  WriteString(batch, "@echo off");
  WriteLineEnd(batch);
  WriteString(batch, launcher.commandLine);
  WriteLineEnd(batch);
  CloseFile(batch);
  const Notice& notice = kBatchFileNotice;
  MessageBox(notice.column, notice.row, notice.width, notice.text);
  WaitKey();
}

// Names joined by blanks, in rows of at most the notice width.
void AppendWrapped(std::vector<std::string>& rows, std::string_view heading,
                   const std::vector<std::string>& names) {
  std::string row(heading);
  for (const std::string& name : names) {
    if (row.size() + 1 + name.size() > static_cast<size_t>(kNoticeTextWidth)) {
      rows.push_back(row);
      row.clear();
    }
    if (!row.empty()) row += ' ';
    row += name;
  }
  rows.push_back(row);
}

// The line from the choices into commandLine, whole; nothing saved, nothing run.
void ComposeGameCommandLine(bool withDrivers = true) {
  launcher.commandLine = "doom ";
  if (ManyPlayers() && withDrivers) BuildDriverPrefix();
  AppendStartMap();
  AppendGameOptions();
}

// Whether the line can run at all; when it cannot (several players without a connection
// type, a call without a number), the notice that says why is shown and waited for.
bool CommandLineCanRun() {
  // Several players without a connection type would name no program at all.
  bool hasDriver =
      IsOn(launcher.connectModem) || IsOn(launcher.connectIpx) || IsOn(launcher.connectSerial);
  const Notice* notice = nullptr;
  if (ManyPlayers() && !hasDriver) {
    notice = &kNoConnectTypeNotice;
  } else if (ManyPlayers() && IsOn(launcher.connectModem) && IsOn(launcher.modemCall) &&
             launcher.phoneNumber.find_first_not_of(' ') == std::string::npos) {
    // Without a number the driver would take the next option for it.
    notice = &kNoNumberNotice;
  }
  if (!notice) return true;
  const int width = NoticeWidth(*notice, notice->text);
  MessageBox(NoticeColumn(*notice, width), notice->row, width, notice->text);
  WaitKey();
  return false;
}

// The engine that plays, for the notices: its name and its program.
std::vector<std::string> EngineRows() {
  const std::string name =
      launcher.engine ? std::string(launcher.engine->name) : FinalProgramName(launcher.enginePath);
  return NoticeWidthRows("Engine: " + name + " (" + launcher.enginePath + ")");
}

// The engine's own line for this game: a source port gets the line it understands, started
// directly; so does a program given with --engine. Several players on a port play over the
// network, as host or joining; any other program keeps the drivers' line. False when nothing
// is to run (a notice, or Esc in the box, said so).
bool ChooseEngineLine() {
  ChooseEngine();
  launcher.networkRole = NetworkRole::None;
  if (ManyPlayers() && !launcher.engine) launcher.engineDirect = 0;
  if (!launcher.engineDirect) return true;
  if (ManyPlayers()) {
    ChooseNetworkRole();
    if (launcher.networkRole == NetworkRole::None) return false;
    ComposeGameCommandLine(false);
  }
  BuildEngineLine();
  return true;
}

// One notice row for each piece the line needs that is not there: the program it starts
// (looked up as the built-in interpreter looks it up; an interpreter named by COMSPEC finds
// programs its own way) and every file the game loads, the words after "-file" up to the next
// option, as the game reads them.
std::vector<std::string> MissingPieces() {
  std::vector<std::string> rows;
  const std::vector<std::string> words = SplitWords(launcher.commandLine);
  if (words.empty()) return rows;
  if (launcher.engineDirect) {
    // The engine was found; a port leaves out what is missing.
  } else if (BuiltInInterpreterRuns() && FindProgramFile(words[0]).empty()) {
    rows.push_back(words[0] + ": not found in this directory or on PATH");
  }
  std::vector<std::string> absent;
  std::vector<std::string> seen;
  auto word = std::find(words.begin(), words.end(), "-file");
  if (word != words.end()) ++word;
  for (; word != words.end() && (*word)[0] != '-'; ++word) {
    std::string name = UpperDosName(*word);
    if (FileExists(*word) || std::find(seen.begin(), seen.end(), name) != seen.end()) continue;
    seen.push_back(name);
    // An installation product is made by its step in the EXTRA BHR STUFF window.
    const MenuItem* maker = nullptr;
    for (const MenuItem& item : menuItems) {
      if (item.action == Action::RunTool && item.step.product == name) maker = &item;
    }
    if (maker) {
      rows.push_back(name + ": made by " + maker->label + " (Extra BHR Stuff)");
    } else {
      absent.push_back(name);
    }
  }
  if (!absent.empty()) AppendWrapped(rows, "Not in this directory:", absent);
  return rows;
}

// Whether the launch goes ahead: at once when nothing is missing, else when the user answers
// the notice with Enter.
bool MissingPiecesAccepted() {
  std::vector<std::string> rows = MissingPieces();
  if (!rows.empty()) rows.insert(rows.begin(), "Missing for this game:");
  // A port opens a window of its own: without a display it may have none to open.
  if (launcher.engine && launcher.engineDirect && GraphicalSessionMissing()) {
    if (!rows.empty()) rows.push_back("");
    rows.push_back("No graphical session: the game may not open a window");
  }
  if (rows.empty()) return true;
  if (launcher.engineDirect) {
    std::vector<std::string> engine = EngineRows();
    engine.emplace_back();
    rows.insert(rows.begin(), engine.begin(), engine.end());
  }
  rows.push_back("");
  rows.push_back("Enter: play anyway   Esc: back");
  ShowNoticeRows(rows);
  return launcher.lastKey == KeyCode::Enter;
}

}  // namespace

void BuildDriverPrefix() {
  launcher.commandLine.clear();
  for (const Driver& driver : drivers) {
    if (IsOn(*driver.flag)) launcher.commandLine = driver.program;
  }
  if (IsOn(launcher.connectIpx)) {
    for (int count = 2; count <= kPlayerCounts; ++count) {
      if (IsOn(launcher.players[count])) Append(kNodeOptions[count]);
    }
  }
  if (IsOn(launcher.connectModem)) {
    AppendComPorts();
    if (IsOn(launcher.modemWait)) Append("-wait -answer ");
    if (IsOn(launcher.modemCall)) {
      Append("-dial ");
      Append(launcher.phoneNumber);
      Append(" ");
    }
  }
  if (IsOn(launcher.connectSerial)) AppendComPorts();
}

void BuildGameCommandLine(CommandLineMode mode) {
  SaveSettings(launcher.settingsFileName);
  ComposeGameCommandLine();
  if (mode != CommandLineMode::Launch && mode != CommandLineMode::BatchFile) return;
  if (!CommandLineCanRun()) return;
  if (mode == CommandLineMode::Launch) {
    if (!ChooseEngineLine()) return;
    if (!MissingPiecesAccepted()) return;
    if (!HostNoticeAccepted()) return;
    SetBackColour(Black);
    ClearScreen();
    if (launcher.engineDirect) {
      StartProgram(launcher.engineLine);
    } else {
      RunThroughShell(launcher.commandLine);
    }
    ShowShellFailure();
  } else {
    WriteBatchFile();
  }
}

void ShowGameCommandLine() {
  ComposeGameCommandLine();
  if (!CommandLineCanRun()) return;
  if (!ChooseEngineLine()) return;
  std::string line = launcher.commandLine;
  std::vector<std::string> rows;
  if (launcher.engineDirect) {
    // The engine, this player's part in a network game, the line as the engine receives it,
    // and what was changed for it.
    rows = EngineRows();
    const std::vector<std::string> role = NetworkRoleRows();
    rows.insert(rows.end(), role.begin(), role.end());
    rows.push_back("");
    line.clear();
    for (const std::string& word : launcher.engineLine) line += (line.empty() ? "" : " ") + word;
  }
  const std::vector<std::string> lineRows = NoticeWidthRows(line);
  rows.insert(rows.end(), lineRows.begin(), lineRows.end());
  if (launcher.engineDirect && !launcher.engineChanges.empty()) {
    rows.push_back("");
    rows.insert(rows.end(), launcher.engineChanges.begin(), launcher.engineChanges.end());
  }
  rows.push_back("");
  rows.push_back("Length: " + std::to_string(line.size()) + " characters");
  ShowNoticeRows(rows);
}
