#include "actions/engine.h"

#include <algorithm>
#include <string>
#include <vector>

#include "actions/engine_choice.h"
#include "actions/network.h"
#include "core/engines.h"
#include "core/file_names.h"
#include "core/launcher_state.h"
#include "core/menu_items.h"
#include "platform/files.h"
#include "platform/process.h"

namespace {

const Engine* EngineNamed(std::string_view name) {
  for (const Engine& engine : engines) {
    if (SameNameIgnoringCase(engine.name, name)) return &engine;
  }
  return nullptr;
}

// A number as the DOS line shows it (its low 16 bits), brought into the port's range; a change
// row when it moved.
std::string NumberFor(const Engine& engine, const GamePiece& piece) {
  const int shown = static_cast<int16_t>(*piece.number);
  const OptionRange* range = RangeOf(engine, piece.option);
  if (!range) return std::to_string(shown);
  const int kept = std::clamp(shown, range->low, range->high);
  if (kept != shown) {
    launcher.engineChanges.push_back(std::string(NameOf(piece.option).dos.substr(1)) + " " +
                                     std::to_string(shown) + " -> " + std::to_string(kept));
  }
  return std::to_string(kept);
}

// A file of the game directory as the port is given it: as the directory spells it, and never
// taken for an option or a response file ("-warp.wad", "@list.wad" go as "./-warp.wad").
std::string FileArgument(std::string_view name) {
  std::string onDisk = ResolveDosName(name);
  if (!onDisk.empty() && (onDisk[0] == '-' || onDisk[0] == '@')) return "./" + onDisk;
  return onDisk;
}

// The option as the port spells it, with its values, and the piece's row; a row when the port
// is never given an option of the DOS line. An option of the ports' own that this port does
// not take is no change of the DOS line: it goes without a row.
void AddOption(const Engine& engine, const GamePiece& piece) {
  const std::string_view spelling = PortSpelling(engine, piece.option);
  if (spelling.empty()) {
    const std::string_view dos = NameOf(piece.option).dos;
    if (!dos.empty()) launcher.engineChanges.push_back(std::string(dos) + " left out");
    return;
  }
  launcher.engineLine.emplace_back(spelling);
  for (const std::string& value : piece.values) {
    if (!value.empty()) launcher.engineLine.push_back(value);
  }
  if (piece.number) launcher.engineLine.push_back(NumberFor(engine, piece));
  if (!piece.row.empty()) launcher.engineChanges.push_back(piece.row);
}

// Why a file the user chose is not given to the port, or "" when it is: a merge tool's input
// (the port would stop on it or crash), a name given already (ignoring case), the IWAD, or a
// patch file whose patch is on (loaded already).
std::string WhyLeftOut(const GamePiece& piece, const std::vector<std::string>& given) {
  const std::string name = UpperDosName(piece.text);
  for (const MenuItem& item : menuItems) {
    if (item.action == Action::RunTool && UpperDosName(item.step.input) == name) {
      return std::string(item.step.input) + " is " + item.label + "' input: left out";
    }
  }
  if (piece.role != FileRole::UserPwad) return {};
  if (!launcher.iwadPath.empty() && FolderOfPath(launcher.iwadPath).empty() &&
      UpperDosName(launcher.iwadPath) == name) {
    return name + " is the IWAD: left out";
  }
  if (std::find(given.begin(), given.end(), name) == given.end()) return {};
  for (const MenuItem& item : menuItems) {
    for (std::string_view file : item.files) {
      if (IsOn(*item.flag) && UpperDosName(file) == name) {
        return name + " is loaded by the " + item.label + " patch: left out";
      }
    }
  }
  return name + " is named twice: loaded once";
}

// The port's arguments from the game's pieces: a file the game loads as the directory spells
// it (a missing one left out with a row, and no -file without names); the IWAD the launcher
// found, named with -iwad, so that no port plays another IWAD of the system's (dsda-doom finds
// none but a lower-case doom.wad by itself, chocolate-doom picks DOOM II); the add-on's patch
// where the directory has it. A joining player is given only the way to the host and the
// files, which both sides must load alike: the host's game options rule.
void BuildPortLine(const Engine& engine) {
  const NetworkRole role = launcher.networkRole;
  const bool joining = role == NetworkRole::Join || role == NetworkRole::FindHost;
  std::vector<std::string> files;
  std::vector<std::string> given;  // the files' names in upper case, to find one named again
  auto addFiles = [&] {
    if (files.empty()) return;
    launcher.engineLine.emplace_back(PortSpelling(engine, GameOption::File));
    launcher.engineLine.insert(launcher.engineLine.end(), files.begin(), files.end());
    files.clear();
  };
  for (const GamePiece& piece : launcher.gamePieces) {
    if (piece.goes == Goes::DosOnly || piece.kind == PieceKind::Program) continue;
    const bool gameFile = InFileList(piece);
    if (!gameFile) addFiles();
    if (gameFile) {
      if (std::string why = WhyLeftOut(piece, given); !why.empty()) {
        launcher.engineChanges.push_back(why);
      } else if (FileExists(piece.text)) {
        given.push_back(UpperDosName(piece.text));
        files.push_back(FileArgument(piece.text));
      } else {
        launcher.engineChanges.push_back(UpperDosName(piece.text) + " missing, left out");
      }
    } else if (piece.role == FileRole::Iwad) {
      // Found where the ports look: a path as it is, or a name of the game directory.
      launcher.engineLine.emplace_back(PortSpelling(engine, GameOption::Iwad));
      launcher.engineLine.push_back(FolderOfPath(piece.text).empty() ? FileArgument(piece.text)
                                                                     : piece.text);
    } else if (piece.kind == PieceKind::File) {
      if (!FileExists(piece.text)) continue;
      launcher.engineLine.emplace_back(PortSpelling(engine, GameOption::Deh));
      launcher.engineLine.push_back(FileArgument(piece.text));
    } else if (piece.kind == PieceKind::Option && (!joining || piece.networkPart)) {
      AddOption(engine, piece);
    }
  }
  addFiles();
}

}  // namespace

void ChooseEngine() {
  launcher.engine = nullptr;
  launcher.enginePath.clear();
  launcher.engineDirect = 0;
  std::string path = launcher.engineProgram;
  if (path.empty()) path = ChosenEngineProgram();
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
  launcher.engineLine.push_back(launcher.enginePath);
  if (launcher.engine) {
    BuildPortLine(*launcher.engine);
    return;
  }
  // Another program given with --engine takes the DOS line as it is, its words split at
  // blanks as a DOS program receives them.
  const std::vector<std::string> words = SplitWords(launcher.commandLine);
  if (words.size() > 1)
    launcher.engineLine.insert(launcher.engineLine.end(), words.begin() + 1, words.end());
}
