#include "platform/terminfo.h"

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <utility>

#include "platform/terminal_modes.h"

// Last: terminfo's header defines every capability name as a macro.
#include <term.h>

namespace {

std::string Capability(const char* name) {
  char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
  return value;
}

// Padding in a capability string ("$<5>") is for tputs to carry out, never to be shown.
std::string* paddedOut = nullptr;

int AppendPaddedByte(int byte) {
  paddedOut->push_back(static_cast<char>(byte));
  return byte;
}

std::string Padded(const std::string& capability) {
  std::string out;
  if (capability.empty()) return out;
  paddedOut = &out;
  tputs(capability.c_str(), 1, AppendPaddedByte);
  paddedOut = nullptr;
  return out;
}

// A terminfo capability with its padding carried out; empty when the terminal has none.
std::string PaddedCapability(const char* name) {
  return Padded(Capability(name));
}

// A parameterised capability filled in and padded; empty when terminfo cannot expand it.
std::string Expanded(const std::string& capability, int first, int second = 0) {
  if (capability.empty()) return {};
  const char* value = tiparm(capability.c_str(), first, second);
  return value ? Padded(value) : std::string();
}

// The mode strings from terminfo; on a terminal that takes ANSI sequences, the ANSI strings
// where terminfo names none.
ModeStrings LoadModeStrings(bool fromTerminfo, bool ansi, const std::string& clear) {
  auto either = [&](const char* name, const char* ansiString) {
    std::string value = fromTerminfo ? PaddedCapability(name) : std::string();
    return value.empty() && ansi ? std::string(ansiString) : value;
  };
  ModeStrings modes;
  // An erase in the terminal's own string would take what the program printed with it.
  modes.alternateScreenOff = either("rmcup", "\x1b[?1049l");
  for (const std::string& erase :
       {clear, fromTerminfo ? PaddedCapability("ed") : "", std::string("\x1b[2J")}) {
    for (size_t at;
         !erase.empty() && (at = modes.alternateScreenOff.find(erase)) != std::string::npos;) {
      modes.alternateScreenOff.erase(at, erase.size());
    }
  }
  if (ansi) modes.originOff = "\x1b[?6l";  // terminfo has no name for origin mode
  std::string region = fromTerminfo ? Capability("csr") : std::string();
  modes.scrollRegionPattern = !region.empty();
  modes.scrollRegion = !region.empty() ? region : ansi ? "\x1b[r" : "";
  modes.insertOff = either("rmir", "\x1b[4l");
  modes.autoWrapOn = either("smam", "\x1b[?7h");
  modes.keypadOff = either("rmkx", "\x1b[?1l\x1b>");
  // The line-drawing set ends, G0 is ASCII again (terminfo has no string for that) and is
  // the one in use.
  modes.characterSet = fromTerminfo ? PaddedCapability("enacs") + PaddedCapability("rmacs") : "";
  if (ansi) modes.characterSet += "\x1b(B\x0f";
  return modes;
}

void LoadKeyStrings(KeyDecoder& decoder) {
  const std::pair<const char*, int> keyNames[] = {
      {"kcuu1", ScanCode::Up},     {"kcud1", ScanCode::Down}, {"kcub1", ScanCode::Left},
      {"kcuf1", ScanCode::Right},  {"khome", ScanCode::Home}, {"kend", ScanCode::End},
      {"kpp", ScanCode::PgUp},     {"knp", ScanCode::PgDn},   {"kich1", ScanCode::Insert},
      {"kdch1", ScanCode::Delete}, {"kf11", ScanCode::F11},   {"kf12", ScanCode::F12}};
  for (const auto& [name, scanCode] : keyNames) {
    AddKeySequence(decoder, Capability(name), scanCode);
  }
  for (int key = 1; key <= 10; ++key) {
    std::string name = "kf" + std::to_string(key);
    AddKeySequence(decoder, Capability(name.c_str()), ScanCode::F1 + key - 1);
  }
}

}  // namespace

// The capabilities from terminfo; the usual ANSI strings for a terminal it does not know.
// A terminal it knows that cannot place the cursor cannot show the screen at all.
TerminalStrings LoadTerminalStrings(bool utf8, KeyDecoder& decoder) {
  TerminalStrings strings;
  int error = 0;
  const char* term = std::getenv("TERM");
  std::string name = term && *term ? term : "unknown";
  if (setupterm(nullptr, STDOUT_FILENO, &error) != 0) {
    if (error == 1) RefuseTerminal("the terminal (TERM=" + name + ") is a hardcopy terminal");
    strings.caps = AnsiTerminalCaps(16, utf8);
    strings.modes = LoadModeStrings(false, true, strings.caps.clear);
    return strings;
  }
  std::string address = Capability("cup");
  if (address.empty()) {
    RefuseTerminal("the terminal (TERM=" + name +
                   ") cannot place the cursor; a full-screen terminal is needed");
  }
  TerminalCaps& caps = strings.caps;
  caps.utf8 = utf8;
  for (int row = 0; row < kScreenRows; ++row) {
    for (int column = 0; column < kScreenColumns; ++column) {
      caps.moveTo[row][column] = Expanded(address, row, column);
    }
  }
  int colourCount = tigetnum("colors");
  std::string setForeground = Capability("setaf");
  std::string setBackground = Capability("setab");
  caps.colours = setForeground.empty() || colourCount < 0 ? 0 : colourCount;
  for (int colour = 0; colour < 16 && colour < caps.colours && caps.colours >= 8; ++colour) {
    caps.foreground[colour] = Expanded(setForeground, colour);
    if (colour < 8) caps.background[colour] = Expanded(setBackground, colour);
  }
  caps.bold = PaddedCapability("bold");
  caps.reverse = PaddedCapability("rev");
  if (caps.reverse.empty()) caps.reverse = PaddedCapability("smso");
  caps.resetColours = PaddedCapability("sgr0");
  caps.clear = PaddedCapability("clear");
  if (caps.clear.empty()) caps.clear = "\x1b[H\x1b[2J";
  caps.cursorVisible = PaddedCapability("cnorm");
  caps.cursorHidden = PaddedCapability("civis");
  if (caps.cursorVisible.empty()) caps.cursorHidden.clear();  // hidden for good otherwise
  caps.lastCellScrolls = tigetflag("am") > 0 && tigetflag("xenl") <= 0;
  if (std::string bel = PaddedCapability("bel"); !bel.empty()) strings.bellBytes = bel;
  strings.modes = LoadModeStrings(true, address.compare(0, 2, "\x1b[") == 0, caps.clear);
  LoadKeyStrings(decoder);
  return strings;
}

std::string ModeReset(const TerminalStrings& strings, bool alternateScreen, int rows) {
  const ModeStrings& modes = strings.modes;
  std::string reset = alternateScreen ? modes.alternateScreenOff : std::string();
  reset += modes.originOff;
  reset +=
      modes.scrollRegionPattern ? Expanded(modes.scrollRegion, 0, rows - 1) : modes.scrollRegion;
  reset += modes.insertOff + modes.autoWrapOn + modes.keypadOff + modes.characterSet;
  return reset + strings.caps.resetColours;
}
