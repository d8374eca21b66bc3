#include "actions/command_line.h"

#include "actions/settings.h"
#include "core/launcher_state.h"
#include "core/shell.h"
#include "platform/console.h"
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

void Append(std::string_view text) {
  AppendShortText(launcher.commandLine, text);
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

}  // namespace

void BuildDriverPrefix() {
  launcher.commandLine.clear();
  for (const Driver& driver : drivers) {
    if (IsOn(*driver.flag)) SetShortText(launcher.commandLine, driver.program);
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
  SetShortText(launcher.commandLine, "doom ");
  bool needsDriver = ManyPlayers();
  if (needsDriver) BuildDriverPrefix();
  AppendStartMap();
  AppendGameOptions();
  if (mode != CommandLineMode::Launch && mode != CommandLineMode::BatchFile) return;

  // Several players without a connection type would name no program at all.
  bool hasDriver =
      IsOn(launcher.connectModem) || IsOn(launcher.connectIpx) || IsOn(launcher.connectSerial);
  if (needsDriver && !hasDriver) {
    MessageBox(29, 10, 23, "Choose a CONNECT TYPE");
    WaitKey();
    return;
  }
  if (mode == CommandLineMode::Launch) {
    SetBackColour(Black);
    ClearScreen();
    RunThroughShell(launcher.commandLine);
  } else {
    WriteBatchFile();
  }
}
