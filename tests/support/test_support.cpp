/*
 * Gives a test its own launcher surroundings and reads back what the launcher did there. SetUp
 * moves into a fresh folder, hides the machine's games and IWADs, starts the headless console and
 * has outside programs recorded in `programs`; TearDown ends the recording, puts the saved folder
 * and variables back and deletes the test's folder. In between, a test loads a key script, lets
 * Run execute launcher code and looks at the recorded programs, the files or the screen. The
 * screen readers take their cells from the global `console`, so they show the moment of the call.
 */
#include "support/test_support.h"

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

#include "actions/command_line.h"
#include "console/console.h"
#include "console/cp437.h"
#include "core/launcher_state.h"
#include "core/start_values.h"
#include "platform/fatal.h"
#include "platform/process.h"
#include "platform/process_seam.h"
#include "platform/program_recorder.h"
#include "platform/text_file.h"
#include "support/host.h"

namespace fs = std::filesystem;

namespace {

// PATH without the folders where a system keeps its games.
std::string PathWithoutGames(const std::string& path) {
  std::string kept, folder;
  std::istringstream folders(path);
  while (std::getline(folders, folder, PathSeparator())) {
    // The word counts anywhere in the folder's path: "/usr/bin:/usr/games:/bin" becomes
    // "/usr/bin:/bin".
    if (folder.find("games") != std::string::npos) continue;
    if (!kept.empty()) kept += PathSeparator();
    kept += folder;
  }
  return kept;
}

}  // namespace

void LauncherTest::SetUp() {
  previousDir = fs::current_path();
  std::random_device random;
  dir = fs::temp_directory_path() /
        ("bhrtest-" + std::to_string(random()) + "-" + std::to_string(random()));
  fs::create_directories(dir);
  fs::current_path(dir);
  RemoveEnvironmentValue("COMSPEC");
  // The machine's own game and ports (its /usr/games, on PATH or not) are no part of a test:
  // a test that wants an engine puts one where it looks.
  UseGamesFolder("");
  const char* path = std::getenv("PATH");
  // Copied at once, because changing the environment may invalidate the pointer getenv gave.
  previousPath = path ? path : "";
  SetEnvironmentValue("PATH", PathWithoutGames(previousPath));
  // Nor are the machine's IWADs (Freedoom in /usr/share/games/doom): a test that wants one
  // names the place.
  for (const char* name : {"DOOMWADDIR", "DOOMWADPATH", "XDG_DATA_HOME", "XDG_DATA_DIRS", "HOME"}) {
    const char* value = std::getenv(name);
    // An unset variable is kept apart from an empty one, so that TearDown removes the first and
    // sets the second.
    previousIwadPlaces[name] = value ? std::optional<std::string>(value) : std::nullopt;
    // HOME stays as it is until a test changes it.
    if (std::string_view(name) != "HOME") RemoveEnvironmentValue(name);
  }
  // This folder is never made here. Leaving the two XDG variables unset would not do: their
  // standard defaults lead to the home folder and /usr/share.
  const std::string nowhere = (dir / "no-such-folder").string();
  SetEnvironmentValue("XDG_DATA_HOME", nowhere);
  SetEnvironmentValue("XDG_DATA_DIRS", nowhere);
  headless = &StartHeadlessConsole();
  GiveStartValues();
  programs.clear();
  RecordOutsidePrograms(&programs);
}

void LauncherTest::TearDown() {
  // The recorder holds a pointer to this fixture's `programs`, which must not outlive the fixture.
  RecordOutsidePrograms(nullptr);
  UseSystemGamesFolder();
  SetEnvironmentValue("PATH", previousPath);
  for (const auto& [name, value] : previousIwadPlaces) {
    if (value) {
      SetEnvironmentValue(name, *value);
    } else {
      RemoveEnvironmentValue(name);
    }
  }
  EndSearch(launcher.searchRecord);
  // Out of the folder before deleting it: Windows does not remove a process's current directory.
  fs::current_path(previousDir);
  std::error_code ignored;
  // A test may have taken permissions from the folder, and without them its entries could not be
  // deleted.
  fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(dir, ignored);
}

ItemPosition ItemOf(const Flag* flag) {
  const ItemPosition at = PositionOf(flag);
  // Item numbers start at 1, so 0 means that no row was found. The failure does not stop the test,
  // and the caller still gets that position.
  if (at.item == 0) ADD_FAILURE() << "no menu row sets this flag";
  return at;
}

ItemPosition ItemOf(std::string_view label) {
  for (int w = Map; w <= kWindowCount; ++w) {
    int item = 0;
    for (const MenuItem& row : ItemsOf(w)) {
      // Counted before the comparison, so the third row of a window gives item 3. The first
      // matching row in window order wins.
      ++item;
      if (row.label == label) return {w, item};
    }
  }
  ADD_FAILURE() << "no menu row is labelled " << label;
  return {};
}

const MenuItem& RowAt(ItemPosition at) {
  const MenuItem* row = FindItem(at.window, at.item);
  if (!row) {
    ADD_FAILURE() << "no item " << at.item << " in window " << at.window;
    // A reference has to lead to some row, and the test runs on after the recorded failure.
    return menuItems[0];
  }
  return *row;
}

void Highlight(ItemPosition at) {
  launcher.currentWindow = static_cast<SmallInt>(at.window);
  // The guard keeps a position outside the windows from indexing `windowItem`; the current window
  // and item are set either way.
  if (IsWindow(at.window)) launcher.windowItem[at.window] = static_cast<SmallInt>(at.item);
  launcher.currentItem = static_cast<SmallInt>(at.item);
}

HeadlessConsole& LauncherTest::Keys(std::string_view script) {
  // Copied by length, so the zero bytes that begin the arrow and function keys survive.
  headless->script = std::string(script);
  headless->next = 0;
  return *headless;
}

void LauncherTest::WriteFile(const std::string& name, std::string_view bytes) {
  std::ofstream out(dir / name, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string LauncherTest::ReadFile(const std::string& name) {
  // A file that cannot be opened reads as "", just like an empty one; Exists tells them apart.
  std::ifstream in(dir / name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool LauncherTest::Exists(const std::string& name) {
  return fs::exists(dir / name);
}

std::set<std::string> LauncherTest::Entries() {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir))
    names.insert(entry.path().filename().string());
  return names;
}

std::set<std::string> LauncherTest::HiddenEntries() {
  std::set<std::string> names;
  for (const std::string& name : Entries()) {
    if (name.starts_with(".")) names.insert(name);
  }
  return names;
}

void LauncherTest::SaveText(const std::string& name, const std::string& text) {
  TextFile file;
  // The bare name is found in `dir` only because SetUp made that the current directory.
  AssignFile(file, name);
  RewriteFile(file);
  WriteString(file, text);
  CloseFile(file);
}

void LauncherTest::WriteGameFiles() {
  for (const char* program : {"doom", "ipxsetup", "sersetup"}) {
    WriteProgram(ProgramFileName(program));
  }
  for (const char* patch : {"DSP.WAD", "DLV.WAD", "DFL.WAD", "DEX.WAD", "DFX.WAD"}) {
    WriteFile(patch, "PWAD");
  }
}

void LauncherTest::WriteProgram(const std::string& path) {
  // The parent folders come first, since WriteFile makes none and would fail silently.
  fs::create_directories((dir / path).parent_path());
  WriteFile(path, "#!/bin/sh\n");
  fs::permissions(dir / path, fs::perms::owner_all);
}

std::string LauncherTest::WritePort(const std::string& name) {
  const fs::path program = fs::path("ports") / ProgramFileName(name);
  WriteProgram(program.string());
  return (dir / program).string();
}

std::string LauncherTest::Started(std::string_view keys) {
  programs.clear();
  Keys(keys);
  // Running out of keys also fails here: Run then gives kWaitedForKey, and the dump shows the
  // notice that was still waiting.
  EXPECT_EQ(Run([] { BuildGameCommandLine(CommandLineMode::Launch); }), kReturned) << ScreenDump();
  if (programs.empty()) return "";
  EXPECT_EQ(programs.size(), 1u) << "started: " << programs[0] << " and more";
  return programs.back();
}

std::string LauncherTest::Launched(std::string_view keys) {
  const std::string started = Started(keys);
  if (started.empty()) return "";
  const std::string& engine = launcher.engineProgram;
  if (started.starts_with("/C ")) return started.substr(3);
  if (!engine.empty() && started == engine) return "";
  // The blank belongs to the comparison: with the engine "/p/woof", "/p/woof -warp 1" gives "-warp
  // 1", while "/p/woof2 -warp 1" is no match.
  if (!engine.empty() && started.starts_with(engine + " "))
    return started.substr(engine.size() + 1);
  ADD_FAILURE() << "started neither through the interpreter nor as the engine: " << started;
  return "(not the game) " + started;
}

std::vector<std::string> NoticeText() {
  std::vector<std::string> shown;
  for (int row = 1; row <= kScreenRows; ++row) {
    const std::string text = ScreenRow(row);
    const size_t left = text.find("│ ");
    const size_t right = text.rfind(" ║");
    if (left == std::string::npos || right == std::string::npos || right < left) continue;
    // The offset counts bytes: the side glyph takes three in UTF-8 and its blank one.
    std::string inside = text.substr(left + 4, right - left - 4);
    // In a row of blanks nothing is found, and npos + 1 wraps to 0, so the whole text goes; the
    // row still counts as an empty string.
    inside.erase(inside.find_last_not_of(' ') + 1);
    shown.push_back(inside);
  }
  return shown;
}

std::string ScreenText(int column, int row, int length) {
  std::string out;
  // `length` counts cells, not bytes, and stops at the right edge; `row` is not checked and must
  // be on the screen.
  for (int c = column; c < column + length && c <= kScreenColumns; ++c) {
    out += Cp437ToUtf8(console.cells[row - 1][c - 1].glyph);
  }
  return out;
}

std::string ScreenRow(int row) {
  return ScreenText(1, row, kScreenColumns);
}

std::vector<std::string> ScreenRows() {
  std::vector<std::string> rows;
  for (int r = 1; r <= kScreenRows; ++r) rows.push_back(ScreenRow(r));
  return rows;
}

std::vector<std::string> Joined(std::vector<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const std::vector<std::string>& part : parts)
    all.insert(all.end(), part.begin(), part.end());
  return all;
}

static std::string ColourRow(int row, bool foreground) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  // The colour is the index into the digits, so it must be 0 to 15; 14 gives 'E'.
  for (const Cell& cell : console.cells[row - 1]) out += digits[foreground ? cell.fg : cell.bg];
  return out;
}

std::string ForegroundRow(int row) {
  return ColourRow(row, true);
}
std::string BackgroundRow(int row) {
  return ColourRow(row, false);
}

std::string ScreenDump() {
  std::string out = "\n";
  for (int r = 1; r <= kScreenRows; ++r) {
    char number[8];
    std::snprintf(number, sizeof number, "%2d|", r);
    out += number + ScreenRow(r) + "|\n";
  }
  return out;
}

bool Reported(int error) {
  char start[32];
  // Padded to three digits: error 5 is looked for as "Runtime error 005 at ", which must stand
  // within one row.
  std::snprintf(start, sizeof start, "Runtime error %03d at ", error);
  for (const std::string& row : ScreenRows()) {
    if (row.find(start) != std::string::npos) return true;
  }
  return false;
}

::testing::AssertionResult RowsAre(int firstRow, const std::vector<std::string>& expected) {
  // Stops at the first row that differs. Rows beyond the expected ones are not looked at, and an
  // empty list succeeds.
  for (size_t i = 0; i < expected.size(); ++i) {
    int row = firstRow + static_cast<int>(i);
    std::string want = expected[i];
    // Rows may be given shorter than 80 glyphs: the rest must be blank.
    std::string got = ScreenRow(row);
    std::string gotTrimmed = got;
    while (!gotTrimmed.empty() && gotTrimmed.back() == ' ') gotTrimmed.pop_back();
    std::string wantTrimmed = want;
    while (!wantTrimmed.empty() && wantTrimmed.back() == ' ') wantTrimmed.pop_back();
    if (gotTrimmed != wantTrimmed) {
      return ::testing::AssertionFailure() << "row " << row << "\n  want |" << want << "|\n  got  |"
                                           << got << "|" << ScreenDump();
    }
  }
  return ::testing::AssertionSuccess();
}
