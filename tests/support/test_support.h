#pragma once
// Shared test fixture: a fresh temporary working directory, the headless console with a key
// script, outside programs recorded instead of run, and the screen read back as the rows the
// user sees.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "console/headless_console.h"
#include "core/menu_items.h"
#include "platform/fatal.h"
#include "platform/text_file.h"
#include "support/settings_file.h"

// DOS key codes for scripts: a key without a character is 0 and its scan code.
namespace Key {
inline const std::string Up("\0H", 2), Down("\0P", 2), Left("\0K", 2), Right("\0M", 2),
    PgUp("\0I", 2), PgDn("\0Q", 2), Home("\0G", 2), End("\0O", 2), F1("\0;", 2), F8("\0B", 2),
    F9("\0C", 2), F10("\0D", 2);
inline const std::string Enter = "\r", Esc = "\x1b", Space = " ", Backspace = "\b";
}  // namespace Key

class LauncherTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Replaces the key script; the queue starts empty.
  HeadlessConsole& Keys(std::string_view script);
  // What Run gives when the program did not end (exit codes are 0 to 255).
  static constexpr int kReturned = -1;      // the body returned
  static constexpr int kWaitedForKey = -2;  // it blocked on a key read after the script's last key
  static constexpr int kRefused = -3;       // a file was refused (FileRefused): see `refusal`

  // Runs `body`; returns the exit code it ended with through ProgramEnd, kWaitedForKey when it
  // ran out of keys (KeysExhausted), kRefused when a file was refused, kReturned when it
  // returned.
  template <typename Body>
  int Run(Body body) {
    refusal.clear();
    try {
      body();
    } catch (const ProgramEnd& end) {
      return end.exitCode;
    } catch (const KeysExhausted&) {
      return kWaitedForKey;
    } catch (const FileRefused& refused) {
      refusal = refused.reason;
      return kRefused;
    }
    return kReturned;
  }

  void WriteFile(const std::string& name, std::string_view bytes);
  std::string ReadFile(const std::string& name);
  bool Exists(const std::string& name);
  // Every entry of the working directory, hidden ones included.
  std::set<std::string> Entries();
  // The entries whose names start with a dot, as a save's unfinished content would.
  std::set<std::string> HiddenEntries();
  // Writes `text` as the file `name` through the launcher's own text-file operations.
  void SaveText(const std::string& name, const std::string& text);
  // What a game line needs in the working directory: the programs "doom", "ipxsetup" and
  // "sersetup" (executable) and the add-on's five patch files, so a launch finds nothing missing.
  void WriteGameFiles();
  // An executable stand-in that does nothing, at `path` in the working directory (its folders
  // made as needed).
  void WriteProgram(const std::string& path);
  // A stand-in for the source port `name` ("woof"), named as its program in the working
  // directory's folder "ports"; returns its whole path, as --engine would give it.
  std::string WritePort(const std::string& name);
  // F10 with `keys` for the notices it may show: the text the one program it started was
  // handed, or "" when nothing started.
  std::string Started(std::string_view keys = {});
  // The same after the program that plays: the interpreter's "/C " or the path of the engine
  // given with --engine (launcher.engineProgram).
  std::string Launched(std::string_view keys = {});

  std::filesystem::path dir;          // the working directory of the test
  std::filesystem::path previousDir;  // restored afterwards
  std::string previousPath;           // PATH, restored afterwards
  // The variables that say where the ports look for an IWAD, and HOME, restored afterwards.
  std::map<std::string, std::optional<std::string>> previousIwadPlaces;
  std::vector<std::string> programs;  // parameter texts handed to the command interpreter
  HeadlessConsole* headless = nullptr;
  std::string refusal;  // the reason of the last refusal Run saw
};

// Where the menu row that sets `flag` stands, its window and its number there, so that a test
// names an item by its choice and a new row cannot shift it; a failure when no row sets it.
ItemPosition ItemOf(const Flag* flag);
// The same for the row labelled `label`, for the items that set no flag ("Build Graphics").
ItemPosition ItemOf(std::string_view label);
// The menu row at `at`; a failure, and the first row, when there is none.
const MenuItem& RowAt(ItemPosition at);
// Makes the item at `at` the highlighted one: its window the current window, the item that
// window's remembered one (when it is a window) and the current item.
void Highlight(ItemPosition at);

// The screen as UTF-8 text, one string per row (80 glyphs each).
std::vector<std::string> ScreenRows();
// The text between the sides ("│ " and " ║") of the framed notice on the screen, row by row,
// blanks at the end left out.
std::vector<std::string> NoticeText();
std::string ScreenRow(int row);  // 1-based
// Colours of a row, one hexadecimal digit per cell.
std::string ForegroundRow(int row);
std::string BackgroundRow(int row);
// Text of `length` cells from (column, row), 1-based.
std::string ScreenText(int column, int row, int length);
// Prints the whole screen, for failure messages.
std::string ScreenDump();
// Whether some row shows the fatal report "Runtime error NNN at " for `error`.
bool Reported(int error);

// The rows of `parts` one after the other, for expectations written in pieces.
std::vector<std::string> Joined(std::vector<std::vector<std::string>> parts);
// Compares rows from `firstRow` on with the expected rows (glyph text, UTF-8).
::testing::AssertionResult RowsAre(int firstRow, const std::vector<std::string>& expected);
