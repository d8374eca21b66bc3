#include "actions/tool_runner.h"

#include <iterator>
#include <string>
#include <vector>

#include "actions/engine.h"
#include "actions/iwad.h"
#include "actions/notices.h"
#include "console/console.h"
#include "core/file_names.h"
#include "core/iwad_kinds.h"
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

// How a step runs: `command` through the command interpreter, or, when `words` holds any,
// that program started directly, in `folder` when one is given (a scratch folder, removed
// after the run).
struct StepStart {
  std::string command;
  std::vector<std::string> words;
  std::string folder;
};

// deutex is told where the IWAD is with this option and a folder, in which it opens doom.wad.
constexpr std::string_view kPortToolIwadFolder = "-doom";

// The merge tool of today's systems, with the step's arguments. deutex opens the IWAD as
// "doom.wad", spelled so, and looks for it (and for a doom2.wad or any other IWAD of its own
// list) in its working directory before the folder it is given: it runs in the game directory
// only when the IWAD found is exactly doom.wad there. Otherwise it runs in a scratch folder where
// doom.wad stands for the IWAD, is given that folder too, and gets the game directory's files by
// their full paths; each path is one argument, blanks and all. False when nothing can run, after
// a notice saying why.
bool PreparePortTool(const InstallStep& step, const std::string& tool, StepStart& start) {
  FindIwad();
  if (launcher.iwadKind == IwadKind::None) {
    std::vector<std::string> rows = IwadMissingRows();
    rows.emplace_back();
    rows.push_back(std::string(step.portProgram) + " merges the add-on's graphics with the " +
                   "IWAD's: nothing was run.");
    ShowNoticeRows(rows);
    return false;
  }
  const bool inPlace = launcher.iwadPath == kGameIwad;
  start.words = {FullPath(tool)};
  if (!inPlace) {
    std::string failure;
    start.folder = MakeScratchFolderWith(kGameIwad, launcher.iwadPath, failure);
    if (start.folder.empty()) {
      std::vector<std::string> rows = NoticeWidthRows(failure);
      rows.insert(rows.begin(), "No scratch folder could be made for the IWAD:");
      ShowNoticeRows(rows);
      return false;
    }
    start.words.emplace_back(kPortToolIwadFolder);
    start.words.push_back(start.folder);
  }
  for (const std::string& word : SplitWords(step.arguments)) {
    if (word[0] == '-') {
      start.words.push_back(word);
      continue;
    }
    // Each file as the directory spells it: deutex matches names by case.
    const std::string name = FileExists(word) ? ResolveDosName(word) : word;
    start.words.push_back(inPlace ? name : FullPath(name));
  }
  return true;
}

// The step's own program, through the command interpreter as on DOS; or, where the built-in
// interpreter finds no such program, today's program that takes the same arguments. False when
// neither is there, after a notice saying what to install.
bool PrepareStep(const InstallStep& step, StepStart& start) {
  start.command = std::string(step.program) + " " + std::string(step.arguments);
  if (step.portProgram.empty() || !BuiltInInterpreterRuns()) return true;
  if (!FindProgramFile(step.program).empty()) return true;
  const std::string tool = FindProgramFile(step.portProgram);
  if (tool.empty()) {
    ShowNoticeRows({std::string(step.program) + " is not in this directory or on PATH, and " +
                        std::string(step.portProgram) + " is not installed.",
                    "Install " + std::string(step.portProgram) + " (Debian: apt install " +
                        std::string(step.portProgram) + "), then build again."});
    return false;
  }
  return PreparePortTool(step, tool, start);
}

// A source port loads the add-on's patch at every start: there is no executable to patch, and a
// notice says so. False when the DOS game plays.
bool PortLoadsThePatch() {
  std::vector<std::string> rows;
  {
    // The engine's and the patch's lookups read the game directory once.
    DirectoryListingHold listing;
    ChooseEngine();
    if (!launcher.engine) return false;
    const std::string port(launcher.engine->name);
    if (FileExists(kEnginePatch)) {
      rows = {port + " loads " + ResolveDosName(kEnginePatch) + " at every start (-deh):",
              "nothing needs patching."};
    } else {
      rows = {std::string(kEnginePatch) + " is missing from this directory:",
              port + " has no patch to load."};
    }
  }
  ShowNoticeRows(rows);
  return true;
}

}  // namespace

void ToolRunner(const InstallStep& step) {
  const std::string_view productName = step.product;
  if (ProductPresent(productName)) {
    ShowNotice(kProductPresentNotice, productName);
    return;
  }
  StepStart start;
  {
    // The step's lookups in the game directory read it once.
    DirectoryListingHold listing;
    if (!PrepareStep(step, start)) return;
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
  if (start.words.empty()) {
    RunThroughShell(start.command);
  } else {
    StartProgram(start.words, start.folder);
    if (!start.folder.empty()) RemoveScratchFolder(start.folder);
  }
  ShowShellFailure();
  ShowNotice(ProductPresent(productName) ? kProductCreatedNotice : kProductMissingNotice,
             productName);
}

void DoomVersionDialog() {
  if (PortLoadsThePatch()) return;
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
