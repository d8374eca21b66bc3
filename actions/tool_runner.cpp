#include "actions/tool_runner.h"

#include <iterator>
#include <string>
#include <vector>

#include "actions/engine.h"
#include "actions/notices.h"
#include "console/console.h"
#include "core/file_names.h"
#include "core/launcher_state.h"
#include "core/menu_items.h"
#include "core/notices.h"
#include "core/shell.h"
#include "platform/files.h"
#include "platform/process.h"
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

// The command the step runs: its own program; or, where the built-in interpreter finds no such
// program, today's program that takes the same arguments, each file named as the directory
// spells it (deutex matches names by case). "" when neither is there, after a notice saying
// what to install.
std::string StepCommand(const InstallStep& step) {
  std::string command = std::string(step.program) + " " + std::string(step.arguments);
  if (step.portProgram.empty() || !BuiltInInterpreterRuns()) return command;
  if (!FindProgramFile(step.program).empty()) return command;
  if (FindProgramFile(step.portProgram).empty()) {
    ShowNoticeRows({std::string(step.program) + " is not in this directory or on PATH, and " +
                        std::string(step.portProgram) + " is not installed.",
                    "Install " + std::string(step.portProgram) + " (Debian: apt install " +
                        std::string(step.portProgram) + "), then build again."});
    return {};
  }
  command = std::string(step.portProgram);
  for (const std::string& word : SplitWords(step.arguments)) {
    command += " " + (word[0] == '-' || !FileExists(word) ? word : ResolveDosName(word));
  }
  return command;
}

}  // namespace

void ToolRunner(const InstallStep& step) {
  const std::string_view productName = step.product;
  if (ProductPresent(productName)) {
    ShowNotice(kProductPresentNotice, productName);
    return;
  }
  const std::string command = StepCommand(step);
  if (command.empty()) return;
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
  RunThroughShell(command);
  ShowShellFailure();
  ShowNotice(ProductPresent(productName) ? kProductCreatedNotice : kProductMissingNotice,
             productName);
}

void DoomVersionDialog() {
  // A source port loads the add-on's patch at every start: there is no executable to patch.
  ChooseEngine();
  if (launcher.engine) {
    if (FileExists(kEnginePatch)) {
      ShowNoticeRows({std::string(launcher.engine->name) + " loads " +
                          ResolveDosName(kEnginePatch) + " at every start (-deh):",
                      "nothing needs patching."});
    } else {
      ShowNoticeRows({std::string(kEnginePatch) + " is missing from this directory:",
                      std::string(launcher.engine->name) + " has no patch to load."});
    }
    return;
  }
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
