#pragma once
// The settings file as the tests, fuzzers and benchmarks write and read it: its 73 lines by
// name, and the start values, kept once in start-values.cfg beside this header (CR LF bytes,
// exactly as a first start writes Bhrstart.bak). No GoogleTest here: fuzz/ and bench/ use it.

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// The lines of bhrstart.cfg in their fixed order, numbered from 1.
enum class SettingsLine : int {
  // clang-format off
  WindowX1 = 1, WindowY1, WindowX2, WindowY2, WindowX3, WindowY3, WindowX4, WindowY4,
  WindowX5, WindowY5, WindowX6, WindowY6, WindowX7, WindowY7, WindowX8, WindowY8,
  WindowX9, WindowY9,
  TurboValue, SkillValue, TimerValue,
  MapPick1, MapPick2, MapPick3, MapPick4, MapPick5, MapPick6, MapPick7, MapPick8, MapPick9,
  MapPick10,
  ModemConnected, ModemWait, ModemCall,
  ComPort1, ComPort2, ComPort3, ComPort4,
  PatchSprites, PatchSounds, PatchLevels, PatchExtras,
  ConnectModem, ConnectIpx, ConnectSerial,
  Players1, Players2, Players3, Players4,
  GameDeathMatch, GameCooperative, GameOldDeathMatch,
  NoMonsters, TimerOn, SkillOn, Respawn, TurboOn,
  CurrentWindow,
  WindowItem1, WindowItem2, WindowItem3, WindowItem4, WindowItem5, WindowItem6, WindowItem7,
  WindowItem8, WindowItem9,
  CurrentItem,
  EpisodeText, MapText, PhoneNumber, MoveMode, ExtraPwads,
  // clang-format on
};

inline constexpr int kSettingsLines = static_cast<int>(SettingsLine::ExtraPwads);
static_assert(kSettingsLines == 73);

inline constexpr int LineNumber(SettingsLine line) {
  return static_cast<int>(line);
}
inline constexpr SettingsLine LineAt(int number) {
  return static_cast<SettingsLine>(number);
}

// The line of one window's remembered item (window 1-9).
inline constexpr SettingsLine WindowItemLine(int window) {
  return LineAt(LineNumber(SettingsLine::WindowItem1) + window - 1);
}

// What a line holds: a 16-bit value, one of the three 32-bit numbers, or a text.
enum class LineKind { Small, Number, Text };
inline constexpr LineKind KindOf(SettingsLine line) {
  switch (line) {
    case SettingsLine::TurboValue:
    case SettingsLine::SkillValue:
    case SettingsLine::TimerValue:
      return LineKind::Number;
    case SettingsLine::EpisodeText:
    case SettingsLine::MapText:
    case SettingsLine::PhoneNumber:
    case SettingsLine::ExtraPwads:
      return LineKind::Text;
    default:
      return LineKind::Small;
  }
}

using SettingsChanges = std::vector<std::pair<SettingsLine, std::string>>;

// The 73 start lines, without their line ends, from the checked-in file.
inline const std::vector<std::string>& StartSettingsLines() {
  static const std::vector<std::string> lines = [] {
    std::ifstream in(BHR_START_SETTINGS, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    std::string text = bytes.str();
    std::vector<std::string> out;
    for (size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2) {
      out.push_back(text.substr(at, end - at));
    }
    if (out.size() != kSettingsLines) {
      throw std::runtime_error("cannot read 73 lines from " BHR_START_SETTINGS);
    }
    return out;
  }();
  return lines;
}

// The bytes of a settings file: `lines` with CR LF after each.
inline std::string SettingsFileText(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

// The start values with some lines replaced.
inline std::string SettingsText(const SettingsChanges& changes = {}) {
  std::vector<std::string> lines = StartSettingsLines();
  for (const auto& [line, text] : changes) lines[LineNumber(line) - 1] = text;
  return SettingsFileText(lines);
}

// One line of the bytes of a settings file, without its line end.
inline std::string LineOf(const std::string& file, SettingsLine line) {
  size_t start = 0;
  for (int n = 1; n < LineNumber(line); ++n) start = file.find("\r\n", start) + 2;
  return file.substr(start, file.find("\r\n", start) - start);
}
