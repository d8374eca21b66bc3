#include "actions/engine.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <vector>

#include "actions/network.h"
#include "core/engines.h"
#include "core/file_names.h"
#include "core/launcher_state.h"
#include "platform/files.h"
#include "platform/process.h"

namespace {

const Engine* EngineNamed(std::string_view name) {
  for (const Engine& engine : engines) {
    if (SameNameIgnoringCase(engine.name, name)) return &engine;
  }
  return nullptr;
}

bool IsOption(std::string_view word) {
  return !word.empty() && word[0] == '-';
}

bool IsDosOnly(std::string_view word) {
  return std::find(std::begin(kDosOnlyOptions), std::end(kDosOnlyOptions), word) !=
         std::end(kDosOnlyOptions);
}

const OptionRange* RangeOf(const Engine* engine, std::string_view option) {
  if (!engine) return nullptr;
  for (const OptionRange& range : engine->ranges) {
    if (range.option == option) return &range;
  }
  return nullptr;
}

// The number word brought into the range; a change row when it moved.
std::string InRange(const OptionRange& range, const std::string& word) {
  long value = 0;
  auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (error != std::errc() || end != word.data() + word.size()) return word;
  long kept = std::clamp<long>(value, range.low, range.high);
  if (kept == value) return word;
  std::string moved = std::to_string(kept);
  launcher.engineChanges.push_back(std::string(range.option.substr(1)) + " " + word + " -> " +
                                   moved);
  return moved;
}

// The names after -file up to the next option, each as the directory spells it; a missing one
// is left out with a row saying so. -file itself only when a name follows.
size_t AppendFiles(const std::vector<std::string>& words, size_t at) {
  std::vector<std::string> names;
  for (; at < words.size() && !IsOption(words[at]); ++at) {
    if (FileExists(words[at])) {
      names.push_back(ResolveDosName(words[at]));
    } else {
      launcher.engineChanges.push_back(UpperDosName(words[at]) + " missing, left out");
    }
  }
  if (!names.empty()) {
    launcher.engineLine.emplace_back("-file");
    launcher.engineLine.insert(launcher.engineLine.end(), names.begin(), names.end());
  }
  return at;
}

}  // namespace

void ChooseEngine() {
  launcher.engine = nullptr;
  launcher.enginePath.clear();
  launcher.engineDirect = 0;
  std::string path = launcher.engineProgram;
  if (path.empty()) {
    // An interpreter of the user's own finds the game its own way.
    if (!BuiltInInterpreterRuns() && !InterpreterIsSystemDefault()) return;
    path = FindProgramFile(kGameProgram);
    for (const Engine& engine : engines) {
      if (!path.empty()) break;
      path = FindProgramFile(engine.name);
    }
    if (path.empty()) return;
  }
  launcher.enginePath = path;
  launcher.engine = EngineNamed(FinalProgramName(path));
  // A port gets its own line, started directly; so does any program given with --engine.
  launcher.engineDirect = launcher.engine || !launcher.engineProgram.empty() ? 1 : 0;
}

void BuildEngineLine() {
  launcher.engineLine.clear();
  launcher.engineChanges.clear();
  const std::vector<std::string> words = SplitWords(launcher.commandLine);
  if (words.empty()) return;
  launcher.engineLine.push_back(launcher.enginePath);
  const Engine* engine = launcher.engine;
  // The game's IWAD by its name on disk where that is not doom.wad: dsda-doom finds it only in
  // that case, and would play another IWAD of the system's.
  if (engine && FileExists(kGameIwad) && ResolveDosName(kGameIwad) != kGameIwad) {
    launcher.engineLine.emplace_back(kIwadOption);
    launcher.engineLine.push_back(ResolveDosName(kGameIwad));
  }
  // A host waits for the players; a joining player's line has only the way to the host and the
  // files, which both sides must load alike: the host's game options rule.
  const NetworkRole role = launcher.networkRole;
  const std::vector<std::string> part = NetworkRoleOptions();
  launcher.engineLine.insert(launcher.engineLine.end(), part.begin(), part.end());
  const bool joining = role == NetworkRole::Join || role == NetworkRole::FindHost;
  for (size_t at = 1; at < words.size();) {
    const std::string& word = words[at];
    if (joining && word != "-file") {
      ++at;
    } else if (!engine) {
      // Another program given with --engine takes the DOS line as it is.
      launcher.engineLine.push_back(word);
      ++at;
    } else if (IsDosOnly(word)) {
      launcher.engineChanges.push_back(word + " left out");
      ++at;
    } else if (word == "-file") {
      at = AppendFiles(words, at + 1);
    } else if (const OptionRange* range = RangeOf(engine, word); range && at + 1 < words.size()) {
      launcher.engineLine.push_back(word);
      launcher.engineLine.push_back(InRange(*range, words[at + 1]));
      at += 2;
    } else {
      launcher.engineLine.push_back(word);
      ++at;
    }
  }
  if (engine && FileExists(kEnginePatch)) {
    launcher.engineLine.emplace_back(kPatchOption);
    launcher.engineLine.push_back(ResolveDosName(kEnginePatch));
  }
}
