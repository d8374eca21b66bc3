// The whole launcher on the headless console, with the input as its DOS key script: start-up,
// the main loop, every action. Outside programs are recorded, never run; each run starts in an
// emptied working directory with a short BHR.TXT, some .wad files and a DOOM.EXE. The run ends
// when Esc, "e" or Ctrl-C end the program or the script runs out. Before every key is handed
// out the rules between the launcher's fields are checked.
//
// An input that starts with byte 254 first edits the settings file by hand (see
// WriteEditedSettings): the load takes any value as it is, so only the rules that no stored
// value can break are checked then, besides crashes, hangs and accesses outside the buffers.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "actions/settings.h"
#include "app/main_loop.h"
#include "console/headless_console.h"
#include "core/launcher_state.h"
#include "core/window_table.h"
#include "fuzz_support.h"
#include "platform/fatal.h"
#include "platform/process.h"
#include "platform/process_seam.h"
#include "platform/program_recorder.h"
#include "tests/support/settings_file.h"

namespace {

std::vector<std::string> programs;
std::string docText;

int CountOn(std::initializer_list<Flag> flags) {
  int on = 0;
  for (Flag flag : flags) on += flag == 1;
  return on;
}

std::string Where() {
  const LauncherState& s = launcher;
  return " (window " + std::to_string(s.currentWindow) + ", item " + std::to_string(s.currentItem) +
         ", remembered " +
         (s.currentWindow >= 1 && s.currentWindow <= kWindowCount
              ? std::to_string(s.windowItem[s.currentWindow])
              : std::string("-")) +
         ", count " + std::to_string(s.itemCount) + ", mode " + std::to_string(s.moveMode) +
         ", last key " + std::to_string(s.lastKey) + ")";
}

// Rules that hold at every key read, in both modes and inside the actions.
void CheckEveryRead() {
  const LauncherState& s = launcher;
  FUZZ_CHECK(s.sharedTextFile.handle == -1, "no file stays open across a key read" + Where());
  FUZZ_CHECK(CountOn({s.mapPick[1], s.mapPick[2], s.mapPick[3], s.mapPick[4], s.mapPick[5],
                      s.mapPick[6], s.mapPick[7], s.mapPick[8], s.mapPick[9], s.mapPick[10]}) <= 1,
             "at most one start map" + Where());
  FUZZ_CHECK(CountOn({s.modemConnected, s.modemWait, s.modemCall}) <= 1, "one modem choice");
  FUZZ_CHECK(CountOn({s.comPort[1], s.comPort[2], s.comPort[3], s.comPort[4]}) <= 1,
             "one COM port");
  FUZZ_CHECK(CountOn({s.connectModem, s.connectIpx, s.connectSerial}) <= 1, "one connect type");
  FUZZ_CHECK(CountOn({s.players[1], s.players[2], s.players[3], s.players[4]}) <= 1,
             "one player count");
  FUZZ_CHECK(CountOn({s.gameDeathMatch, s.gameCooperative, s.gameOldDeathMatch}) <= 1,
             "one game type");
  for (int w = 1; w <= kWindowCount; ++w) {
    FUZZ_CHECK(s.windowX[w] >= 2 && s.windowY[w] >= 2,
               "window " + std::to_string(w) + " stands at column and row 2 or more");
  }
  // The numbers stay within what their entries allow; a switch is on only with its number.
  FUZZ_CHECK(s.timerValue >= 0 && s.timerValue <= 99, "timer 0-99");
  FUZZ_CHECK(s.skillValue >= 0 && s.skillValue <= 5, "skill 0-5");
  FUZZ_CHECK(s.turboValue >= 0 && s.turboValue <= 255, "turbo 0-255");
  FUZZ_CHECK(s.skillOn != 1 || s.skillValue > 0, "skill on only with a skill level");
  FUZZ_CHECK(s.turboOn != 1 || s.turboValue > 0, "turbo on only with a turbo value");
  // The timer entry switches the timer on before its number is typed (Enter on item 2 of
  // MISC OPTIONS is the last key the loop read while it is open).
  bool timerEntryOpen =
      s.moveMode == 0 && s.currentWindow == MiscOptions && s.currentItem == 2 && s.lastKey == 13;
  if (!timerEntryOpen) FUZZ_CHECK(s.timerOn != 1 || s.timerValue > 0, "timer on only with a time");
  FUZZ_CHECK(s.episodeText.size() == 1 && s.episodeText[0] >= '1' && s.episodeText[0] <= '3',
             "episode digit 1-3");
  FUZZ_CHECK(s.mapText.size() == 1 && s.mapText[0] >= '1' && s.mapText[0] <= '9', "map digit 1-9");
  for (const std::string* text : {&s.phoneNumber, &s.extraPwads, &s.scratchText}) {
    FUZZ_CHECK(text->size() <= 255, "short texts hold at most 255 characters");
  }
  // The game line is kept whole; its pieces are bounded, so the line is too.
  FUZZ_CHECK(s.commandLine.size() <= 1024, "the game line is the sum of bounded pieces");
}

// Rules of the active window while keys are read in Choose mode.
void CheckChooseRead() {
  const LauncherState& s = launcher;
  int w = s.currentWindow;
  FUZZ_CHECK(w >= 1 && w <= kWindowCount, "the active window is 1-9" + Where());
  FUZZ_CHECK(s.windowItem[w] == s.currentItem, "the window remembers the current item" + Where());
  FUZZ_CHECK(s.itemCount == windowTable[w].rowCount, "the item count is the window's" + Where());
  // A window of several columns fills each of its rows in every column.
  int last = s.itemCount * windowTable[w].columns;
  FUZZ_CHECK(s.currentItem >= 1 && s.currentItem <= last, "the item is on the window" + Where());
  FUZZ_CHECK(s.activeX == s.windowX[w] && s.activeY == s.windowY[w],
             "the active place is the window's" + Where());
}

struct CheckingConsole : HeadlessConsole {
  long idlePolls = 0;
  bool stateRules = true;  // off for a hand-edited settings file
  void ReadKeys(std::string& keys, bool wait) override {
    FUZZ_CHECK(launcher.sharedTextFile.handle == -1,
               "no file stays open across a key read" + Where());
    if (stateRules) CheckEveryRead();
    if (stateRules && launcher.moveMode == 0) CheckChooseRead();
    // Every wait reads a key; a loop that only asks whether one is waiting would never end.
    if (next >= script.size() && !wait) {
      FUZZ_CHECK(++idlePolls < 100000, "the launcher polls for keys that never come");
    }
    HeadlessConsole::ReadKeys(keys, wait);
  }
  void Present(const ConsoleScreen& screen) override {
    HeadlessConsole::Present(screen);
    FUZZ_CHECK(presentations < 64 * static_cast<long>(script.size() + 16),
               "the screen is presented again and again without keys");
  }
};

CheckingConsole checker;
std::string startFile;  // the settings file of the start values

// Input after the 254: a count of edits (at most 32), each a line byte (its line is the byte
// % kSettingsLines + 1) and its new value: two bytes (a 16-bit value, little-endian), four for
// lines 19-21, or a length byte and that many characters for a text line. The rest is the key
// script.
std::string_view WriteEditedSettings(std::string_view input) {
  size_t at = 0;
  auto next = [&]() -> unsigned char {
    return at < input.size() ? static_cast<unsigned char>(input[at++]) : 0;
  };
  std::vector<std::string> lines = StartSettingsLines();
  for (int edits = next() % 33; edits > 0; --edits) {
    int line = next() % kSettingsLines + 1;
    if (KindOf(LineAt(line)) == LineKind::Text) {
      size_t length = std::min<size_t>(next(), input.size() - std::min(at, input.size()));
      std::string text(input.substr(at, length));
      at += length;
      // A line end inside would only shift the later lines; keep one value per line.
      for (char& c : text) {
        if (c == '\r' || c == '\n' || c == '\x1a') c = ' ';
      }
      lines[line - 1] = text;
    } else if (KindOf(LineAt(line)) == LineKind::Number) {
      uint32_t value = next();
      value |= next() << 8;
      value |= next() << 16;
      value |= static_cast<uint32_t>(next()) << 24;
      lines[line - 1] = std::to_string(static_cast<int32_t>(value));
    } else {
      uint16_t value = static_cast<uint16_t>(next() | (next() << 8));
      lines[line - 1] = std::to_string(static_cast<int16_t>(value));
    }
  }
  WriteWholeFile("bhrstart.cfg", SettingsFileText(lines));
  return input.substr(std::min(at, input.size()));
}

void PrepareDirectory() {
  EmptyWorkingDirectory();
  WriteWholeFile("bhr.txt", docText);
  WriteWholeFile("DOOM.EXE", "MZ");
  const char* wads[] = {"BHRSPRT0.WAD", "bhrflat0.wad",   "e1m1.wad",     "Maps.Wad", "a.wad",
                        "b.wad",        "c.wad",          "d.wad",        "e.wad",    "f.wad",
                        "g.wad",        "h.wad",          "i.wad",        "j.wad",    "k.wad",
                        "l.wad",        "m.wad",          "n.wad",        "o.wad",    "p.wad",
                        "q.wad",        "longername.wad", "two words.wad"};
  for (const char* wad : wads) WriteWholeFile(wad, "PWAD");
}

}  // namespace

static void SetUpOnce() {
  static bool done = false;
  if (done) return;
  done = true;
  EnterScratchDirectory("launcher");
  unsetenv("COMSPEC");
  // The machine's own game and ports stay out: the same input finds the same programs.
  UseGamesFolder("");
  setenv("PATH", "/nonexistent", 1);
  RecordOutsidePrograms(&programs);
  for (int line = 1; line <= 60; ++line) {
    docText += "Line " + std::to_string(line) + " of the BRASSHOLLOWRUN notes" +
               (line % 7 == 0 ? std::string(300, '=') : std::string()) + "\r\n";
  }
  StartHeadlessConsole();
  startFile = SettingsFileText(StartSettingsLines());
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SetUpOnce();
  PrepareDirectory();
  programs.clear();
  std::string_view input(reinterpret_cast<const char*>(data), size);
  bool edited = !input.empty() && input[0] == '\xfe';
  if (edited) input = WriteEditedSettings(input.substr(1));
  StartHeadlessConsole();
  static_cast<HeadlessConsole&>(checker) = HeadlessConsole{};
  checker.idlePolls = 0;
  checker.stateRules = !edited;
  checker.script.assign(input);
  UseConsoleBackend(&checker);

  int exitCode = -1;
  try {
    RunLauncher();
    FuzzFailure("the launcher returned without ending the program");
  } catch (const ProgramEnd& end) {
    exitCode = end.exitCode;
  } catch (const KeysExhausted&) {
  }
  UseConsoleBackend(nullptr);
  // Esc and "e" end with 0, Ctrl-C with 255; a fatal stop has no cause in this directory.
  FUZZ_CHECK(exitCode == -1 || exitCode == 0 || exitCode == 255,
             "unexpected end with exit code " + std::to_string(exitCode));
  FUZZ_CHECK(launcher.sharedTextFile.handle == -1, "no file stays open at the end");
  EndSearch(launcher.searchRecord);
  // The backup is written once, at start-up, and always holds the start values.
  std::string backup = ReadWholeFile("Bhrstart.bak");
  FUZZ_CHECK(backup == startFile, "the backup holds the start values");
  if (exitCode == 0) {
    std::string saved = ReadWholeFile("bhrstart.cfg");
    // Every line ends in CR LF; no text holds either.
    FUZZ_CHECK(std::count(saved.begin(), saved.end(), '\r') == kSettingsLines,
               "the exit saves every line");
    std::string row;
    for (const Cell& cell : console.cells[11]) row += static_cast<char>(cell.glyph);
    FUZZ_CHECK(row.find(" BYE!") != std::string::npos, "the farewell notice is shown");
  }

  // BHR_FUZZ_VERBOSE=1 tells what a script did: how it ended and which programs it started.
  static const bool verbose = std::getenv("BHR_FUZZ_VERBOSE") != nullptr;
  if (verbose) {
    std::fprintf(stderr, "exit %d after %zu of %zu keys, %d presentations\n", exitCode,
                 checker.next, checker.script.size(), checker.presentations);
    for (const std::string& program : programs) std::fprintf(stderr, "  ran %s\n", program.c_str());
  }
  return 0;
}
