#include "actions/engine_menu.h"

#include <string>
#include <utility>
#include <vector>

#include "actions/engine.h"
#include "actions/engine_choice.h"
#include "console/console.h"
#include "core/engines.h"
#include "core/launcher_state.h"
#include "platform/files.h"
#include "platform/process.h"
#include "screen/primitives.h"

namespace {

// The panel stands in the middle of the screen, over the windows, drawn as the PWAD panel is.
constexpr int kPanelColumn = 7;
constexpr int kPanelTop = 6;
constexpr int kInnerWidth = 66;
constexpr int kMarkColumns[] = {kPanelColumn + 1, kPanelColumn + kInnerWidth};
constexpr int kChosenColumn = kPanelColumn + 3;  // the diamond of the engine chosen now
constexpr int kTextColumn = kPanelColumn + 5;
constexpr size_t kTextWidth = 60;
constexpr size_t kNameWidth = 16;  // "chocolate-doom: "
constexpr size_t kDetailWidth = kTextWidth - kNameWidth;
constexpr std::string_view kCutStart = "...";
constexpr std::string_view kKeysRow = "Up/Down or a first letter: move   Enter: choose   Esc: back";

// One row of the panel: the engine's name as bhrstart.eng spells it, and what it is.
struct Offer {
  std::string name;
  std::string detail;
};

// A path too long for its place, shown by its end.
std::string ByItsEnd(std::string_view text, size_t width) {
  if (text.size() <= width) return std::string(text);
  return std::string(kCutStart) +
         std::string(text.substr(text.size() - (width - kCutStart.size())));
}

// The path and, after it, what the engine is; the path gives way when both do not fit.
std::string PathAnd(std::string_view path, std::string_view what) {
  if (what.empty()) return ByItsEnd(path, kDetailWidth);
  return ByItsEnd(path, kDetailWidth - what.size() - 2) + ", " + std::string(what);
}

// What Automatic comes to now: the launcher's own lookup, as F10 makes it without a choice.
std::string AutomaticDetail() {
  const std::string choice = std::exchange(launcher.engineChoice, std::string(kAutomaticEngine));
  const std::string given = std::exchange(launcher.engineProgram, std::string());
  ChooseEngine();
  launcher.engineChoice = choice;
  launcher.engineProgram = given;
  if (launcher.enginePath.empty() && !BuiltInInterpreterRuns() && !InterpreterIsSystemDefault()) {
    return "the DOS game line through COMSPEC";
  }
  std::string now = "none here";
  if (launcher.engine) {
    now = launcher.engine->name;
  } else if (!launcher.enginePath.empty()) {
    now = kGameProgram;
  }
  return "doom, else the first port: " + now;
}

std::vector<Offer> Offers() {
  std::vector<Offer> offers = {{std::string(kAutomaticEngine), AutomaticDetail()}};
  for (const InstalledEngine& engine : InstalledEngines()) {
    std::string_view what = "the DOS game line";
    if (engine.port) what = engine.port->networkPlay ? "network play" : "";
    offers.push_back({std::string(engine.name), PathAnd(engine.path, what)});
  }
  return offers;
}

void DrawPanel(const std::vector<Offer>& offers, size_t cursor) {
  std::vector<std::string> notes;
  if (!launcher.engineProgram.empty()) {
    const std::string given = "--engine plays this run: ";
    notes.push_back(given + ByItsEnd(launcher.engineProgram, kTextWidth - given.size()));
  }
  notes.emplace_back(kKeysRow);
  const int innerRows = static_cast<int>(offers.size() + 1 + notes.size());
  SetBackColour(Red);
  SetTextColour(Yellow);
  DrawBox(kPanelColumn, kPanelTop, kInnerWidth, innerRows);
  MoveCursor(kPanelColumn + 5, kPanelTop);  // the title after four dashes
  WriteText("ENGINE");
  SetTextColour(White);
  int row = kPanelTop + 1;
  for (size_t i = 0; i < offers.size(); ++i, ++row) {
    for (int column : kMarkColumns) {
      MoveCursor(column, row);
      WriteText(i == cursor ? '*' : ' ');
    }
    MoveCursor(kChosenColumn, row);
    WriteText(offers[i].name == launcher.engineChoice ? kMarkGlyph : ' ');
    MoveCursor(kTextColumn, row);
    std::string name = offers[i].name + ":";
    name.resize(kNameWidth, ' ');
    WriteGlyphs(name + offers[i].detail);
  }
  ++row;  // a blank row above the notes
  for (const std::string& note : notes) {
    MoveCursor(kTextColumn, row++);
    WriteGlyphs(note);
  }
}

bool IsLetter(int key) {
  const char upper = UpperDosChar(static_cast<char>(key));
  return upper >= 'A' && upper <= 'Z';
}

// The next row after the cursor, round the list, whose name starts with `letter` in either
// case; the cursor when none does.
size_t NextWithLetter(const std::vector<Offer>& offers, size_t cursor, int letter) {
  for (size_t step = 1; step <= offers.size(); ++step) {
    const size_t i = (cursor + step) % offers.size();
    if (UpperDosChar(offers[i].name[0]) == UpperDosChar(static_cast<char>(letter))) return i;
  }
  return cursor;
}

}  // namespace

void EngineMenu() {
  const std::vector<Offer> offers = Offers();
  size_t cursor = 0;
  for (size_t i = 0; i < offers.size(); ++i) {
    if (offers[i].name == launcher.engineChoice) cursor = i;
  }
  for (;;) {
    DrawPanel(offers, cursor);
    const int key = ReadKey();
    // A key without a character comes with its scan code: only Up and Down of them move, so
    // that no function key stands for a letter here.
    const int scan = key == KeyCode::Extended ? ReadKey() : 0;
    if (key == KeyCode::Esc) return;
    if (key == KeyCode::Enter) {
      TakeEngineChoice(offers[cursor].name);
      return;
    }
    if ((scan == ScanCode::Up || key == KeyCode::KeypadUp) && cursor > 0) --cursor;
    if ((scan == ScanCode::Down || key == KeyCode::KeypadDown) && cursor + 1 < offers.size()) {
      ++cursor;
    }
    if (IsLetter(key)) cursor = NextWithLetter(offers, cursor, key);
  }
}
