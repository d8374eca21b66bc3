#pragma once
// The settings file as data: its 73 lines in file order, each with the field it stores, how the
// value is written and read, and the field's start value. A fresh start takes its values from
// these rows, so the backup written at start holds them too.

#include <cstddef>
#include <string>
#include <string_view>

#include "core/launcher_state.h"
#include "core/window_table.h"

constexpr int kSettingsLineCount = 73;

// How one line holds its value: a 16-bit field's decimal number (read back, its low 16 bits),
// a 32-bit number, or a line of text.
enum class StoredAs : uint8_t { Small, Number, Text };

struct SettingsRow {
  StoredAs kind;
  SmallInt* small = nullptr;
  Number* number = nullptr;
  std::string* text = nullptr;
  int start = 0;
  std::string_view startText = {};
};

constexpr SettingsRow StoredSmall(SmallInt& field, int start = 0) {
  return {.kind = StoredAs::Small, .small = &field, .start = start};
}
constexpr SettingsRow StoredNumber(Number& field, int start = 0) {
  return {.kind = StoredAs::Number, .number = &field, .start = start};
}
constexpr SettingsRow StoredText(std::string& field, std::string_view start = {}) {
  return {.kind = StoredAs::Text, .text = &field, .startText = start};
}

// In file order. The window places start where the window table puts them; the extra PWAD
// list, empty at start, is stored as "0".
inline constexpr SettingsRow settingsTable[] = {
    StoredSmall(launcher.windowX[1], windowTable[1].startX),
    StoredSmall(launcher.windowY[1], windowTable[1].startY),
    StoredSmall(launcher.windowX[2], windowTable[2].startX),
    StoredSmall(launcher.windowY[2], windowTable[2].startY),
    StoredSmall(launcher.windowX[3], windowTable[3].startX),
    StoredSmall(launcher.windowY[3], windowTable[3].startY),
    StoredSmall(launcher.windowX[4], windowTable[4].startX),
    StoredSmall(launcher.windowY[4], windowTable[4].startY),
    StoredSmall(launcher.windowX[5], windowTable[5].startX),
    StoredSmall(launcher.windowY[5], windowTable[5].startY),
    StoredSmall(launcher.windowX[6], windowTable[6].startX),
    StoredSmall(launcher.windowY[6], windowTable[6].startY),
    StoredSmall(launcher.windowX[7], windowTable[7].startX),
    StoredSmall(launcher.windowY[7], windowTable[7].startY),
    StoredSmall(launcher.windowX[8], windowTable[8].startX),
    StoredSmall(launcher.windowY[8], windowTable[8].startY),
    StoredSmall(launcher.windowX[9], windowTable[9].startX),
    StoredSmall(launcher.windowY[9], windowTable[9].startY),
    StoredNumber(launcher.turboValue),
    StoredNumber(launcher.skillValue),
    StoredNumber(launcher.timerValue),
    StoredSmall(launcher.mapPick[1]),
    StoredSmall(launcher.mapPick[2]),
    StoredSmall(launcher.mapPick[3]),
    StoredSmall(launcher.mapPick[4]),
    StoredSmall(launcher.mapPick[5]),
    StoredSmall(launcher.mapPick[6]),
    StoredSmall(launcher.mapPick[7]),
    StoredSmall(launcher.mapPick[8]),
    StoredSmall(launcher.mapPick[9]),
    StoredSmall(launcher.mapPick[10]),
    StoredSmall(launcher.modemConnected),
    StoredSmall(launcher.modemWait),
    StoredSmall(launcher.modemCall),
    StoredSmall(launcher.comPort[1]),
    StoredSmall(launcher.comPort[2]),
    StoredSmall(launcher.comPort[3]),
    StoredSmall(launcher.comPort[4]),
    StoredSmall(launcher.patchSprites),
    StoredSmall(launcher.patchSounds),
    StoredSmall(launcher.patchLevels),
    StoredSmall(launcher.patchExtras),
    StoredSmall(launcher.connectModem),
    StoredSmall(launcher.connectIpx),
    StoredSmall(launcher.connectSerial),
    StoredSmall(launcher.players[1]),
    StoredSmall(launcher.players[2]),
    StoredSmall(launcher.players[3]),
    StoredSmall(launcher.players[4]),
    StoredSmall(launcher.gameDeathMatch),
    StoredSmall(launcher.gameCooperative),
    StoredSmall(launcher.gameOldDeathMatch),
    StoredSmall(launcher.noMonsters),
    StoredSmall(launcher.timerOn),
    StoredSmall(launcher.skillOn),
    StoredSmall(launcher.respawn),
    StoredSmall(launcher.turboOn),
    StoredSmall(launcher.currentWindow, Map),
    StoredSmall(launcher.windowItem[1], 1),
    StoredSmall(launcher.windowItem[2], 1),
    StoredSmall(launcher.windowItem[3], 1),
    StoredSmall(launcher.windowItem[4], 1),
    StoredSmall(launcher.windowItem[5], 1),
    StoredSmall(launcher.windowItem[6], 1),
    StoredSmall(launcher.windowItem[7], 1),
    StoredSmall(launcher.windowItem[8], 1),
    StoredSmall(launcher.windowItem[9], 1),
    StoredSmall(launcher.currentItem, 1),
    StoredText(launcher.episodeText, "2"),
    StoredText(launcher.mapText, "8"),
    StoredText(launcher.phoneNumber, kDefaultPhoneNumber),
    StoredSmall(launcher.moveMode, 1),
    StoredText(launcher.extraPwads),
};
static_assert(std::size(settingsTable) == kSettingsLineCount);
