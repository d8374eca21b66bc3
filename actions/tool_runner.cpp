#include "actions/tool_runner.h"

#include <string>

#include "actions/notices.h"
#include "core/launcher_state.h"
#include "core/shell.h"
#include "platform/console.h"
#include "platform/files.h"
#include "screen/primitives.h"

namespace {

constexpr std::string_view kBackupName = "OLD.EXE";
constexpr std::string_view kBackupCommand = "copy doom.exe old.exe";

// The three notices on row 10: the words after the product name, the column, and the width
// relative to the caller's message width.
struct Notice {
  std::string_view words;
  int column;
  int widthChange;
};
constexpr Notice kPresentBefore{" already exists", 28, 0};
constexpr Notice kCreated{" created", 32, -7};
constexpr Notice kNotCreated{" was not created", 27, 1};

// The product counts as present only when the directory search finds exactly its name. The
// name goes through the scratch file on every probe, also when nothing was found.
bool ProductPresent(std::string_view productName) {
  SearchRecord search;
  bool found = FindFirst(productName, kArchiveAttribute, search);
  std::string name = search.name;
  EndSearch(search);
  ScratchCopy(name);
  return found && launcher.scratchText == productName;
}

void ShowNotice(const Notice& notice, std::string_view productName, int messageWidth) {
  std::string text(productName);
  text += notice.words;
  MessageBox(notice.column, 10, messageWidth + notice.widthChange, text);
  WaitKey();
}

// The version box: choice 1 is "1.666", 2 is "1.9".
struct VersionStep {
  int choice;
  std::string_view command;
};
constexpr VersionStep kVersionSteps[] = {
    {1, "DEHACKED -load bhr1666.deh"},
    {2, "DEHACKED -load bhr19.deh"},
};
constexpr int kCancelled = 4;

void DrawVersionBox() {
  SetTextColour(LightCyan);
  DrawBox(29, 10, 21, 4);
  SetTextColour(Yellow);
  MoveCursor(30, 11);
  WriteText("What version of DOOM?");
}

}  // namespace

void ToolRunner(std::string_view command, std::string_view productName, int messageWidth) {
  if (ProductPresent(productName)) {
    ShowNotice(kPresentBefore, productName, messageWidth);
    return;
  }
  SetBackColour(Black);
  SetTextColour(Black);
  ClearScreen();
  if (productName == kBackupName) {
    // The patch changes the game executable in place, so it runs only once the backup exists.
    SetShortText(launcher.shellCommand, kBackupCommand);
    RunThroughShell(launcher.shellCommand);
    ShowShellFailure();
    if (!ProductPresent(productName)) {
      ShowNotice(kNotCreated, productName, messageWidth);
      return;
    }
  }
  RunThroughShell(command);
  ShowShellFailure();
  ShowNotice(ProductPresent(productName) ? kCreated : kNotCreated, productName, messageWidth);
}

void DoomVersionDialog() {
  int choice = 0;
  DrawVersionBox();
  for (;;) {
    SetTextColour(choice == 1 ? White : Yellow);
    MoveCursor(30, 13);
    WriteText("        1.666");
    SetTextColour(choice == 2 ? White : Yellow);
    MoveCursor(30, 14);
    WriteText("        1.9");
    // A key without a character arrives as 0 and then its scan code, both read here: the 0
    // picks 1.9, so Down (0, "P") ends on 1.9 and Up (0, "H") on 1.666.
    int key = ReadKey();
    if (key == KeyCode::KeypadUp || key == ScanCode::Up) choice = 1;
    if (key == KeyCode::KeypadDown || key == KeyCode::Extended) choice = 2;
    if (key == KeyCode::Enter) break;
    if (key == KeyCode::Esc) {
      choice = kCancelled;
      break;
    }
  }
  for (const VersionStep& step : kVersionSteps) {
    if (step.choice == choice) ToolRunner(step.command, kBackupName, 24);
  }
}
