#include "actions/engine_choice.h"

#include <string>
#include <vector>

#include "actions/notices.h"
#include "core/file_names.h"
#include "core/launcher_state.h"
#include "platform/fatal.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/text_file.h"
#include "screen/menu_windows.h"

namespace {

// What a failed file operation was, in the words the manual page gives the error numbers.
struct DosErrorWords {
  int number;
  const char* words;
};
constexpr DosErrorWords kDosErrorWords[] = {
    {DosError::FileNotFound, "file not found"},          {DosError::PathNotFound, "path not found"},
    {DosError::AccessDenied, "access denied"},           {DosError::DiskWriteFault, "disk full"},
    {DosError::WriteProtected, "read-only file system"}, {DosError::DriveNotReady, "device error"},
};

std::string WordsOf(int errorNumber) {
  for (const DosErrorWords& error : kDosErrorWords) {
    if (error.number == errorNumber) return error.words;
  }
  return "error " + std::to_string(errorNumber);
}

// The longest part of a line from the file that a notice quotes: the row fits the notice.
constexpr size_t kQuotedLength = 28;

// The engine a word of the file names, spelled as the file is written; "" for none.
std::string_view ChoiceNamed(std::string_view word) {
  if (SameNameIgnoringCase(word, kAutomaticEngine)) return kAutomaticEngine;
  if (SameNameIgnoringCase(word, kGameProgram)) return kGameProgram;
  for (const Engine& engine : engines) {
    if (SameNameIgnoringCase(word, engine.name)) return engine.name;
  }
  return {};
}

// The words the file may hold, from the engine table.
std::string KnownChoices() {
  std::string known = "One of: " + std::string(kAutomaticEngine) + ", " + std::string(kGameProgram);
  for (const Engine& engine : engines) known += ", " + std::string(engine.name);
  return known + ".";
}

// What the file holds when it names no engine, for the notice.
std::string WhatItHolds(const std::string& first, bool oneLine) {
  const std::string name(kEngineChoiceFileName);
  if (first.empty() && oneLine) return name + " is empty.";
  if (!oneLine) return name + " holds more than one line.";
  std::string quoted = first.substr(0, kQuotedLength);
  if (quoted.size() < first.size()) quoted += "...";
  return name + " holds \"" + quoted + "\", which names no engine.";
}

// The notice at start, over the windows of the first screen.
void SayAtStart(std::vector<std::string> rows) {
  rows.emplace_back("Automatic plays; choosing an engine with F8 writes the file anew.");
  DrawAllWindows(launcher.currentWindow);
  ShowNoticeRows(rows);
}

}  // namespace

std::vector<InstalledEngine> InstalledEngines() {
  const std::string doom = FindProgramFile(kGameProgram);
  const std::string doomLeadsTo = doom.empty() ? std::string() : FinalProgramName(doom);
  std::vector<InstalledEngine> found;
  bool doomIsPort = false;
  for (const Engine& engine : engines) {
    const bool asDoom = !doom.empty() && SameNameIgnoringCase(doomLeadsTo, engine.name);
    doomIsPort = doomIsPort || asDoom;
    std::string path = FindProgramFile(engine.name);
    if (path.empty() && asDoom) path = doom;
    if (!path.empty()) found.push_back({engine.name, &engine, path});
  }
  if (!doom.empty() && !doomIsPort) found.push_back({kGameProgram, nullptr, doom});
  return found;
}

void ReadEngineChoice() {
  launcher.engineChoice = std::string(kAutomaticEngine);
  launcher.engineChoiceUnsaved = 0;
  std::vector<std::string> rows;
  try {
    // A directory, a pipe or a device of the name is never opened.
    RefuseAnythingButAFile(kEngineChoiceFileName);
    TextFile& file = launcher.sharedTextFile;
    AssignFile(file, kEngineChoiceFileName);
    file.failsSoftly = true;
    ResetFile(file);
    const std::string first = ReadLineText(file);
    const bool oneLine = ReadText(file).empty() && file.ended;
    CloseFile(file);
    const std::string_view choice = ChoiceNamed(first);
    if (oneLine && !choice.empty()) {
      launcher.engineChoice = std::string(choice);
      return;
    }
    rows = {WhatItHolds(first, oneLine), KnownChoices()};
  } catch (const FileFailed& failed) {
    // No file yet: nothing was ever chosen.
    if (failed.errorNumber == DosError::FileNotFound) return;
    rows = {std::string(kEngineChoiceFileName) + " cannot be read (" + WordsOf(failed.errorNumber) +
            ")."};
  } catch (const FileRefused& refused) {
    rows = NoticeWidthRows(refused.reason + "; it was left as it is.");
  }
  launcher.engineChoiceUnsaved = 1;
  SayAtStart(rows);
}

void TakeEngineChoice(std::string_view choice) {
  // A choice made here replaces --engine at once.
  launcher.engineProgram.clear();
  if (choice == launcher.engineChoice && !IsOn(launcher.engineChoiceUnsaved)) return;
  launcher.engineChoice = std::string(choice);
  launcher.engineChoiceUnsaved = 1;
  std::string failure;
  try {
    RefuseAnythingButAFile(kEngineChoiceFileName);
    TextFile& file = launcher.sharedTextFile;
    AssignFile(file, kEngineChoiceFileName);
    file.durable = true;
    file.failsSoftly = true;
    RewriteFile(file);
    WriteString(file, choice);
    WriteLineEnd(file);
    CloseFile(file);
    launcher.engineChoiceUnsaved = 0;
    return;
  } catch (const FileFailed& failed) {
    failure = std::string(kEngineChoiceFileName) + " cannot be written (" +
              WordsOf(failed.errorNumber) + ").";
  } catch (const FileRefused& refused) {
    failure = refused.reason + "; it was left as it is.";
  }
  std::vector<std::string> rows = NoticeWidthRows(failure);
  rows.push_back(std::string(choice) + " is chosen for this run only.");
  ShowNoticeRows(rows);
}

std::string ChosenEngineProgram() {
  launcher.engineChoiceGone.clear();
  if (launcher.engineChoice == kAutomaticEngine) return {};
  for (const InstalledEngine& engine : InstalledEngines()) {
    if (engine.name == launcher.engineChoice) return engine.path;
  }
  launcher.engineChoiceGone = launcher.engineChoice;
  return {};
}

void AddChosenEngineGone(std::vector<std::string>& rows) {
  if (launcher.engineChoiceGone.empty()) return;
  std::vector<std::string> gone = {launcher.engineChoiceGone +
                                   ", the engine chosen with F8, is not found: Automatic plays."};
  if (!rows.empty()) gone.emplace_back();
  rows.insert(rows.begin(), gone.begin(), gone.end());
}
