// Any bytes as "bhrstart.cfg": the load takes every line as the reading rules say, or ends
// with error 106 on a number that is none. The loaded fields are saved again and compared,
// line by line, with what a plain model of the rules reads from the same bytes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "actions/settings.h"
#include "console/headless_console.h"
#include "core/launcher_state.h"
#include "core/start_values.h"
#include "fuzz_support.h"
#include "platform/fatal.h"
#include "tests/support/settings_file.h"

namespace {

std::vector<std::string> SplitLines(const std::string& file) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < file.size()) {
    size_t end = file.find("\r\n", at);
    if (end == std::string::npos) FuzzFailure("saved file without a final line end");
    lines.push_back(file.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

}  // namespace

static void SetUpOnce() {
  static bool done = false;
  if (done) return;
  done = true;
  EnterScratchDirectory("settings");
  StartHeadlessConsole();
  GiveStartValues();
  SaveSettings("start.cfg");
  FUZZ_CHECK(SplitLines(ReadWholeFile("start.cfg")) == StartSettingsLines(),
             "the start values are saved as the checked-in start lines");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SetUpOnce();
  std::string bytes(reinterpret_cast<const char*>(data), size);
  // Byte 255 first: about 64 KB of blanks go in front (the next byte takes some off), which
  // the first number passes over, so that the lines straddle the end of the reader's buffer.
  if (size >= 2 && data[0] == 0xFF) {
    bytes =
        std::string(sizeof launcher.sharedTextFile.in - (data[1] & 0x7F), ' ') + bytes.substr(2);
  }
  StartHeadlessConsole();
  GiveStartValues();
  WriteWholeFile("bhrstart.cfg", bytes);

  // What the model reads, line by line, up to the first number that is none.
  ModelReader model(bytes);
  std::vector<std::string> expected;
  int failedLine = 0;
  for (int line = 1; line <= kSettingsLines; ++line) {
    LineKind kind = KindOf(LineAt(line));
    if (kind == LineKind::Text) {
      std::string text = model.ReadLineText();
      expected.push_back(LineAt(line) == SettingsLine::ExtraPwads && text.empty() ? "0" : text);
      continue;
    }
    std::optional<int32_t> value = model.ReadNumber();
    model.SkipLine();
    if (!value) {
      failedLine = line;
      break;
    }
    expected.push_back(kind == LineKind::Small ? std::to_string(static_cast<int16_t>(*value))
                                               : std::to_string(*value));
  }
  // Fields after a failed line keep their start values.
  if (failedLine) {
    for (int line = failedLine; line <= kSettingsLines; ++line) {
      expected.push_back(StartSettingsLines()[line - 1]);
    }
  }

  int exitCode = -1;
  try {
    LoadSettings("bhrstart.cfg");
  } catch (const ProgramEnd& end) {
    exitCode = end.exitCode;
  }
  FUZZ_CHECK(launcher.sharedTextFile.handle == -1, "the settings file is closed afterwards");
  if (failedLine) {
    FUZZ_CHECK(exitCode == 106, "a number line that is no number ends with error 106, got " +
                                    std::to_string(exitCode) + " at line " +
                                    std::to_string(failedLine));
  } else {
    FUZZ_CHECK(exitCode == -1, "the load ends normally, got exit code " + std::to_string(exitCode));
  }

  SaveSettings("saved.cfg");
  std::vector<std::string> saved = SplitLines(ReadWholeFile("saved.cfg"));
  FUZZ_CHECK(saved.size() == static_cast<size_t>(kSettingsLines), "a save writes every line");
  for (int line = 1; line <= kSettingsLines; ++line) {
    FUZZ_CHECK(saved[line - 1] == expected[line - 1],
               "line " + std::to_string(line) + " loaded as \"" + saved[line - 1] +
                   "\", the rules read \"" + expected[line - 1] + "\"");
  }
  return 0;
}
