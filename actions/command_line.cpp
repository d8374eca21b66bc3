#include "actions/command_line.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "actions/engine.h"
#include "actions/engine_choice.h"
#include "actions/iwad.h"
#include "actions/network.h"
#include "actions/notices.h"
#include "actions/settings.h"
#include "console/console.h"
#include "core/file_names.h"
#include "core/game_builder.h"
#include "core/launcher_state.h"
#include "core/menu_items.h"
#include "core/notices.h"
#include "core/shell.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/text_file.h"
#include "screen/primitives.h"

namespace {

bool ManyPlayers() {
  return MultiplayerCounts() > 0;
}

// The DOS line from the pieces, whole however long: a cut line would hand the game a cut file
// name. Its numbers are the decimal text of their low 16 bits, read as a signed number, by way
// of the scratch file, as the DOS line has always been made.
std::string RenderDosLine(const std::vector<GamePiece>& pieces) {
  std::string line;
  for (const GamePiece& piece : pieces) {
    if (piece.goes == Goes::PortOnly) continue;
    switch (piece.kind) {
      case PieceKind::Program:
        if (!piece.text.empty()) line += piece.text + " ";
        break;
      case PieceKind::DriverWords:
        line += piece.text + " ";
        break;
      case PieceKind::Option:
      case PieceKind::FileList: {
        const GameOptionName& name = NameOf(piece.option);
        if (name.dosGap == DosGap::Before) line += ' ';
        line += name.dos;
        for (const std::string& value : piece.values) line += " " + value;
        if (piece.number) {
          NumberToText(static_cast<int16_t>(*piece.number));
          line += " " + launcher.scratchText;
        }
        if (name.dosGap == DosGap::After) line += ' ';
        break;
      }
      case PieceKind::File:
      case PieceKind::TypedFiles:
        line += " " + piece.text;
        break;
    }
  }
  return line;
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

// The game from the choices into gamePieces and its DOS line into commandLine, whole; nothing
// saved, nothing run.
void ComposeGameCommandLine() {
  // The settings save stores no extra files as "0"; here that means none again.
  if (launcher.extraPwads == "0") launcher.extraPwads.clear();
  launcher.gamePieces = BuildGamePieces();
  launcher.commandLine = RenderDosLine(launcher.gamePieces);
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
  // One row, which the notice wraps at its blanks.
  return {"Engine: " + name + " (" + launcher.enginePath + ") (F8 to change)"};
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
    launcher.networkServerName = NetworkServerName();
  }
  // A port is told the IWAD, found where the ports look, so that it plays the add-on's game.
  if (launcher.engine) FindIwad();
  launcher.gamePieces = BuildGamePieces();
  BuildEngineLine();
  return true;
}

// Whether a source port plays, started directly: it is told the IWAD, and F9 names it.
bool PortPlays() {
  return launcher.engine && launcher.engineDirect;
}

// One notice row for each piece the line needs that is not there: the program it starts
// (looked up as the built-in interpreter looks it up; an interpreter named by COMSPEC finds
// programs its own way) and every file the game loads.
std::vector<std::string> MissingPieces() {
  std::vector<std::string> rows;
  const GamePiece& program = launcher.gamePieces.front();
  if (launcher.engineDirect) {
    // The engine was found; a port leaves out what is missing.
  } else if (BuiltInInterpreterRuns() && !program.text.empty() &&
             FindProgramFile(program.text).empty()) {
    rows.push_back(program.text + ": not found in this directory or on PATH");
  }
  std::vector<std::string> absent;
  std::vector<std::string> seen;
  for (const GamePiece& piece : launcher.gamePieces) {
    if (!InFileList(piece)) continue;
    std::string name = UpperDosName(piece.text);
    if (FileExists(piece.text) || std::find(seen.begin(), seen.end(), name) != seen.end()) {
      continue;
    }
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
  AddChosenEngineGone(rows);
  // The port would choose an IWAD of its own, which may not play the add-on.
  if (PortPlays() && launcher.iwadPath.empty()) {
    if (!rows.empty()) rows.push_back("");
    const std::vector<std::string> iwad = IwadMissingRows();
    rows.insert(rows.end(), iwad.begin(), iwad.end());
  }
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

void BuildGameCommandLine(CommandLineMode mode) {
  SaveSettings(launcher.settingsFileName);
  // Every check of the launch reads the game directory once.
  DirectoryListingHold listing;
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
  DirectoryListingHold listing;
  ComposeGameCommandLine();
  if (!CommandLineCanRun()) return;
  if (!ChooseEngineLine()) return;
  std::string line = launcher.commandLine;
  std::vector<std::string> rows;
  if (launcher.engineDirect) {
    // The engine, this player's part in a network game, the line as the engine receives it,
    // and what was changed for it.
    rows = EngineRows();
    if (PortPlays()) rows.push_back(IwadRowText());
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
