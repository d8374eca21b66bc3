#include "actions/tool_runner.h"

#include <iterator>
#include <string>

#include "actions/notices.h"
#include "core/file_names.h"
#include "core/launcher_state.h"
#include "core/menu_items.h"
#include "core/notices.h"
#include "core/shell.h"
#include "platform/console.h"
#include "platform/files.h"
#include "screen/primitives.h"

namespace {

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

// The product's name and the notice's words, in a box as wide as they are.
void ShowNotice(const Notice& notice, std::string_view productName) {
  std::string text(productName);
  text += notice.text;
  MessageBox(notice.column, notice.row, NoticeWidth(notice, text), text);
  WaitKey();
}

// The version box's choices are the game versions in order, from 1; none is chosen at first.
constexpr int kVersionCount = static_cast<int>(std::size(gameVersions));
constexpr int kCancelled = -1;

void DrawVersionBox() {
  SetTextColour(LightCyan);
  DrawBox(29, 10, 21, 4);
  SetTextColour(Yellow);
  MoveCursor(30, 11);
  WriteText("What version of DOOM?");
}

}  // namespace

void ToolRunner(const InstallStep& step) {
  const std::string_view productName = step.product;
  if (ProductPresent(productName)) {
    ShowNotice(kProductPresentNotice, productName);
    return;
  }
  SetBackColour(Black);
  SetTextColour(Black);
  ClearScreen();
  if (productName == kExecutableBackup) {
    // The patch changes the game executable in place, so it runs only once the backup exists.
    SetShortText(launcher.shellCommand, kExecutableBackupCommand);
    RunThroughShell(launcher.shellCommand);
    ShowShellFailure();
    if (!ProductPresent(productName)) {
      ShowNotice(kProductMissingNotice, productName);
      return;
    }
  }
  RunThroughShell(std::string(step.program) + " " + std::string(step.arguments));
  ShowShellFailure();
  ShowNotice(ProductPresent(productName) ? kProductCreatedNotice : kProductMissingNotice,
             productName);
}

void DoomVersionDialog() {
  int choice = 0;
  DrawVersionBox();
  for (;;) {
    for (int v = 1; v <= kVersionCount; ++v) {
      SetTextColour(choice == v ? White : Yellow);
      MoveCursor(30, 12 + v);
      WriteText(gameVersions[v - 1].label);
    }
    // A key without a character arrives as 0 and then its scan code, both read here: the 0
    // picks 1.9, so Down (0, "P") ends on 1.9 and Up (0, "H") on 1.666.
    int key = ReadKey();
    if (key == KeyCode::KeypadUp || key == ScanCode::Up) choice = 1;
    if (key == KeyCode::KeypadDown || key == KeyCode::Extended) choice = kVersionCount;
    if (key == KeyCode::Enter) break;
    if (key == KeyCode::Esc) {
      choice = kCancelled;
      break;
    }
  }
  if (choice >= 1 && choice <= kVersionCount) {
    ToolRunner(gameVersions[choice - 1].step);
  }
}
