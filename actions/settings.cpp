#include "actions/settings.h"

#include <array>

#include "core/launcher_state.h"
#include "core/shell.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/text_file.h"
#include "screen/title.h"

namespace {

// One line of the settings file: exactly one of the three pointers is set.
struct SettingsLine {
  SmallInt* small = nullptr;
  Number* number = nullptr;
  std::string* text = nullptr;
};

constexpr int kSettingsLineCount = 73;

// The fixed order of the 73 lines.
const std::array<SettingsLine, kSettingsLineCount>& SettingsLines() {
  static const std::array<SettingsLine, kSettingsLineCount> lines = [] {
    std::array<SettingsLine, kSettingsLineCount> table{};
    LauncherState& s = launcher;
    int n = 0;
    auto small = [&](SmallInt& field) { table[n++].small = &field; };
    auto number = [&](Number& field) { table[n++].number = &field; };
    auto text = [&](std::string& field) { table[n++].text = &field; };
    for (int w = 1; w <= kWindowCount; ++w) {
      small(s.windowX[w]);
      small(s.windowY[w]);
    }
    number(s.turboValue);
    number(s.skillValue);
    number(s.timerValue);
    for (int k = 1; k <= 10; ++k) small(s.mapPick[k]);
    small(s.modemConnected);
    small(s.modemWait);
    small(s.modemCall);
    for (int k = 1; k <= 4; ++k) small(s.comPort[k]);
    small(s.patchSprites);
    small(s.patchSounds);
    small(s.patchLevels);
    small(s.patchExtras);
    small(s.connectModem);
    small(s.connectIpx);
    small(s.connectSerial);
    for (int k = 1; k <= 4; ++k) small(s.players[k]);
    small(s.gameDeathMatch);
    small(s.gameCooperative);
    small(s.gameOldDeathMatch);
    small(s.noMonsters);
    small(s.timerOn);
    small(s.skillOn);
    small(s.respawn);
    small(s.turboOn);
    small(s.currentWindow);
    for (int w = 1; w <= kWindowCount; ++w) small(s.windowItem[w]);
    small(s.currentItem);
    text(s.episodeText);
    text(s.mapText);
    text(s.phoneNumber);
    small(s.moveMode);
    text(s.extraPwads);
    return table;
  }();
  return lines;
}

}  // namespace

void SaveSettings(std::string_view fileName) {
  if (launcher.extraPwads.empty()) launcher.extraPwads = "0";
  TextFile& file = launcher.sharedTextFile;
  AssignFile(file, fileName);
  file.durable = true;
  RewriteFile(file);
  for (const SettingsLine& line : SettingsLines()) {
    if (line.small) {
      WriteNumber(file, *line.small);
    } else if (line.number) {
      WriteNumber(file, *line.number);
    } else {
      WriteString(file, *line.text);
    }
    WriteLineEnd(file);
  }
  CloseFile(file);
}

void LoadSettings(std::string_view fileName) {
  SetBackColour(Blue);
  ClearScreen();
  TextFile& file = launcher.sharedTextFile;
  AssignFile(file, fileName);
  ResetFile(file);
  for (const SettingsLine& line : SettingsLines()) {
    if (line.text) {
      *line.text = ReadLineText(file);
      continue;
    }
    Number value = ReadNumber(file);
    SkipLine(file);
    if (line.small) {
      *line.small = static_cast<SmallInt>(static_cast<uint16_t>(value));
    } else {
      *line.number = value;
    }
  }
  CloseFile(file);
  DrawTitleFrame();
}

void EnsureSettingsFile() {
  FindFirst("BHRSTART.CFG", kArchiveAttribute, launcher.searchRecord);
  ScratchCopy(launcher.searchRecord.name);
  if (launcher.scratchText != "BHRSTART.CFG") {
    launcher.shellCommand = "copy bhrstart.bak bhrstart.cfg";
    RefuseAnythingButAFile(launcher.settingsFileName);  // never copied into or over it
    RunThroughShell(launcher.shellCommand);
  }
}
