#include "actions/command_line.h"

#include <algorithm>
#include <string>
#include <vector>

#include "actions/notices.h"
#include "actions/settings.h"
#include "core/launcher_state.h"
#include "core/shell.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/text_file.h"
#include "screen/primitives.h"

namespace {

// The level digit of each fixed start map, Map items 2 to 10.
const char kFixedLevelDigits[] = "823456791";

// The game options after the start map, in the order they are appended. A piece without a
// flag is always there; a piece with a number is followed by the number's decimal text.
struct OptionPiece {
  const Flag* flag;
  const char* text;
  const Number* number;
};
const OptionPiece optionPieces[] = {
    {&launcher.timerOn, " -timer ", &launcher.timerValue},
    {&launcher.turboOn, " -turbo ", &launcher.turboValue},
    {&launcher.skillOn, " -skill ", &launcher.skillValue},
    {nullptr, " -file", nullptr},
    {&launcher.patchSprites, " dsp.wad", nullptr},
    {&launcher.patchLevels, " dlv.wad dfl.wad", nullptr},
    {&launcher.patchExtras, " dex.wad", nullptr},
    {&launcher.patchSounds, " dfx.wad", nullptr},
};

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

bool IsOn(Flag flag) {
  return flag == 1;
}

bool ManyPlayers() {
  return IsOn(launcher.players[2]) || IsOn(launcher.players[3]) || IsOn(launcher.players[4]);
}

// The decimal text of a number's low 16 bits, read as a signed number.
void AppendNumber(Number value) {
  NumberToText(static_cast<int16_t>(value));
  Append(launcher.scratchText);
}

void AppendComPorts() {
  for (int port = 1; port <= 4; ++port) {
    if (IsOn(launcher.comPort[port])) Append(kComPortOptions[port]);
  }
}

void AppendStartMap() {
  bool chosen = false;
  for (int k = 1; k <= 10; ++k) chosen = chosen || IsOn(launcher.mapPick[k]);
  if (chosen) Append("-devparm ");
  if (IsOn(launcher.mapPick[1])) {
    Append("-warp ");
    Append(launcher.episodeText);
    Append(" ");
    Append(launcher.mapText);
  }
  for (int k = 2; k <= 10; ++k) {
    if (!IsOn(launcher.mapPick[k])) continue;
    Append("-warp 2 ");
    Append(std::string_view(&kFixedLevelDigits[k - 2], 1));
  }
}

void AppendGameOptions() {
  if (IsOn(launcher.noMonsters)) Append(" -nomonsters");
  if (IsOn(launcher.respawn)) Append(" -respawn");
  for (int count = 2; count <= 4; ++count) {
    if (!IsOn(launcher.players[count])) continue;
    if (IsOn(launcher.gameDeathMatch)) Append(" -altdeath");
    if (IsOn(launcher.gameOldDeathMatch)) Append(" -deathmatch");
  }
  for (const OptionPiece& piece : optionPieces) {
    if (piece.flag != nullptr && !IsOn(*piece.flag)) continue;
    Append(piece.text);
    if (piece.number != nullptr) AppendNumber(*piece.number);
  }
  // The settings save stores no extra files as "0"; here that means none again.
  if (launcher.extraPwads == "0") launcher.extraPwads.clear();
  if (!launcher.extraPwads.empty()) {
    Append(" ");
    Append(launcher.extraPwads);
  }
}

void WriteBatchFile() {
  launcher.batchFileName = "bhr.bat";
  TextFile batch;
  AssignFile(batch, launcher.batchFileName);
  batch.durable = true;
  RewriteFile(batch);
  WriteString(batch, "@echo off");
  WriteLineEnd(batch);
  WriteString(batch, launcher.commandLine);
  WriteLineEnd(batch);
  CloseFile(batch);
  MessageBox(32, 10, 17, "BHR.BAT created");
  WaitKey();
}

// What makes each installation product the line may name.
struct Product {
  std::string_view name;
  std::string_view maker;
};
constexpr Product kProducts[] = {
    {"DSP.WAD", "Build Graphics"},
    {"DFL.WAD", "Build Floor Tiles"},
};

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
void ComposeGameCommandLine() {
  launcher.commandLine = "doom ";
  if (ManyPlayers()) BuildDriverPrefix();
  AppendStartMap();
  AppendGameOptions();
}

// Whether the line can run at all; when it cannot (several players without a connection
// type, a call without a number), the notice that says why is shown and waited for.
bool CommandLineCanRun() {
  // Several players without a connection type would name no program at all.
  bool hasDriver =
      IsOn(launcher.connectModem) || IsOn(launcher.connectIpx) || IsOn(launcher.connectSerial);
  const char* notice = nullptr;
  if (ManyPlayers() && !hasDriver) {
    notice = "Choose a CONNECT TYPE";
  } else if (ManyPlayers() && IsOn(launcher.connectModem) && IsOn(launcher.modemCall) &&
             launcher.phoneNumber.find_first_not_of(' ') == std::string::npos) {
    // Without a number the driver would take the next option for it.
    notice = "Type the number to call";
  }
  if (!notice) return true;
  const int width = static_cast<int>(std::string_view(notice).size()) + 2;
  MessageBox((kScreenColumns - width) / 2 + 1, 10, width, notice);
  WaitKey();
  return false;
}

// One notice row for each piece the line needs that is not there: the program it starts
// (looked up as the built-in interpreter looks it up; an interpreter named by COMSPEC finds
// programs its own way) and every file the game loads, the words after "-file" up to the next
// option, as the game reads them.
std::vector<std::string> MissingPieces() {
  std::vector<std::string> rows;
  const std::vector<std::string> words = SplitWords(launcher.commandLine);
  if (words.empty()) return rows;
  if (BuiltInInterpreterRuns() && FindProgramFile(words[0]).empty()) {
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
    const Product* product = nullptr;
    for (const Product& p : kProducts) {
      if (p.name == name) product = &p;
    }
    if (product) {
      rows.push_back(name + ": made by " + std::string(product->maker) + " (Extra BHR Stuff)");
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
  if (rows.empty()) return true;
  rows.insert(rows.begin(), "Missing for this game:");
  rows.push_back("");
  rows.push_back("Enter: play anyway   Esc: back");
  NoticeBox(rows);
  WaitWholeKey();
  return launcher.lastKey == KeyCode::Enter;
}

}  // namespace

void BuildDriverPrefix() {
  launcher.commandLine.clear();
  for (const Driver& driver : drivers) {
    if (IsOn(*driver.flag)) launcher.commandLine = driver.program;
  }
  if (IsOn(launcher.connectIpx)) {
    for (int count = 2; count <= 4; ++count) {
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
    if (!MissingPiecesAccepted()) return;
    SetBackColour(Black);
    ClearScreen();
    RunThroughShell(launcher.commandLine);
    ShowShellFailure();
  } else {
    WriteBatchFile();
  }
}

void ShowGameCommandLine() {
  ComposeGameCommandLine();
  if (!CommandLineCanRun()) return;
  const std::string& line = launcher.commandLine;
  const size_t width = static_cast<size_t>(kNoticeTextWidth);
  // Cut at the box width, not at blanks, so that every blank of the line stays visible.
  std::vector<std::string> rows;
  for (size_t at = 0; at < line.size(); at += width) rows.push_back(line.substr(at, width));
  rows.push_back("");
  rows.push_back("Length: " + std::to_string(line.size()) + " characters");
  NoticeBox(rows);
  WaitWholeKey();
}
