#pragma once
// The settings file as the tests, fuzzers and benchmarks write and read it: its lines by name,
// how each is stored and the start values, all from the rows of settings-lines.txt beside this
// header. No GoogleTest here: fuzz/ and bench/ use it.

#include <iterator>
#include <string>
#include <utility>
#include <vector>

// The lines of bhrstart.cfg in their fixed order, numbered from 1.
enum class SettingsLine : int {
  BeforeTheFirst,
#define SETTINGS_LINE(name, kind, field, start) name,
#include "settings-lines.txt"
#undef SETTINGS_LINE
};

// What a line holds: a 16-bit value, a 32-bit number, or a text.
enum class LineKind { Small, Number, Text };

// One line as the tests know it.
struct SettingsLineRow {
  SettingsLine line;
  LineKind kind;
  const char* field;  // the launcher field it holds, as written in the row ("windowX[1]")
  const char* start;  // the value a first start writes
};
inline constexpr SettingsLineRow kSettingsLineRows[] = {
#define SETTINGS_LINE(name, kind, field, start) {SettingsLine::name, LineKind::kind, #field, start},
#include "settings-lines.txt"
#undef SETTINGS_LINE
};

inline constexpr int kSettingsLines = static_cast<int>(std::size(kSettingsLineRows));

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

inline constexpr LineKind KindOf(SettingsLine line) {
  return kSettingsLineRows[LineNumber(line) - 1].kind;
}

using SettingsChanges = std::vector<std::pair<SettingsLine, std::string>>;

// The start lines, without their line ends.
inline const std::vector<std::string>& StartSettingsLines() {
  static const std::vector<std::string> lines = [] {
    std::vector<std::string> out;
    for (const SettingsLineRow& row : kSettingsLineRows) out.emplace_back(row.start);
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
