// DEMO STAND-IN for the game and its tools in the Windows demo game directory, as the shell
// scripts of demo/ are in the Linux one: a single program, put into the demo under each name
// it stands in for (doom.exe, deusf.exe, DEHACKED.EXE, ipxsetup.exe, sersetup.exe). It prints
// what the launcher handed it, does the little the launcher's installation steps look for,
// and waits for a key. Which one it is comes from its own file name, ignoring case and
// ".exe", so a copy works wherever it is started from (cmd.exe, the launcher, Explorer).
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace {

enum class Does : unsigned char {
  Report,        // prints what it received, nothing more
  ListFiles,     // also says which files after -file are there (the game)
  MakeLastFile,  // also creates the file named last as an empty WAD (the merge tool)
};

struct StandIn {
  std::string_view name;  // as the launcher spells the program
  std::string_view note;  // why nothing real happens
  Does does;
};

constexpr StandIn kStandIns[] = {
    {"doom", "the game is not part of this demo", Does::ListFiles},
    {"deusf", "nothing is really merged", Does::MakeLastFile},
    {"DEHACKED", "DOOM.EXE is left as it is", Does::Report},
    {"ipxsetup", "no network or serial line is used", Does::Report},
    {"sersetup", "no network or serial line is used", Does::Report},
};

// A WAD with no lumps: its header, with the (empty) directory right after it.
constexpr char kEmptyWad[] = {'P', 'W', 'A', 'D', 0, 0, 0, 0, 12, 0, 0, 0};

char LowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

// The program's own file name without its folder and without ".exe": the file the system
// started, or failing that the name it was called by.
std::string OwnName(const char* called) {
  std::string path;
  wchar_t module[MAX_PATH];
  DWORD length = GetModuleFileNameW(nullptr, module, MAX_PATH);
  if (length > 0 && length < MAX_PATH) {
    // The names it stands in for are ASCII; any other character only has to differ.
    for (DWORD i = 0; i < length; ++i) {
      path += module[i] < 128 ? static_cast<char>(module[i]) : '?';
    }
  } else if (called) {
    path = called;
  }
  size_t folder = path.find_last_of("\\/:");
  std::string name = folder == std::string::npos ? path : path.substr(folder + 1);
  constexpr std::string_view kExtension = ".exe";
  if (name.size() > kExtension.size() &&
      SameIgnoringCase(std::string_view(name).substr(name.size() - kExtension.size()),
                       kExtension)) {
    name.resize(name.size() - kExtension.size());
  }
  return name;
}

const StandIn* Which(std::string_view name) {
  for (const StandIn& standIn : kStandIns) {
    if (SameIgnoringCase(name, standIn.name)) return &standIn;
  }
  return nullptr;
}

// The files after "-file", each said to be there or not (the file system ignores case).
void ListFiles(int argc, char** argv) {
  bool files = false;
  for (int i = 1; i < argc; ++i) {
    if (files) {
      bool present = GetFileAttributesA(argv[i]) != INVALID_FILE_ATTRIBUTES;
      std::printf("  %s: %s\n", argv[i], present ? "present" : "MISSING");
    }
    if (std::strcmp(argv[i], "-file") == 0) files = true;
  }
}

// The product of a merge is the file named last, unless that is an option. False when it
// cannot be written.
bool MakeLastFile(int argc, char** argv) {
  if (argc < 2 || argv[argc - 1][0] == '\0' || argv[argc - 1][0] == '-') return true;
  const char* product = argv[argc - 1];
  std::FILE* file = std::fopen(product, "wb");
  bool written = file && std::fwrite(kEmptyWad, sizeof kEmptyWad, 1, file) == 1;
  if (file && std::fclose(file) != 0) written = false;
  if (!written) {
    std::printf("Cannot create %s: %s\n", product, std::strerror(errno));
    return false;
  }
  std::printf("Created %s\n", product);
  return true;
}

// One key press; without a console (input from a file or a pipe), one byte or its end.
void WaitForKey() {
  std::fflush(stdout);
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  DWORD mode = 0;
  if (!GetConsoleMode(input, &mode)) {
    std::getchar();
    return;
  }
  for (;;) {
    INPUT_RECORD event;
    DWORD read = 0;
    if (!ReadConsoleInputW(input, &event, 1, &read) || read == 0) return;
    // Letting go of the key that started this program is no key press, nor is Shift, Ctrl or
    // Alt alone.
    if (event.EventType != KEY_EVENT || !event.Event.KeyEvent.bKeyDown) continue;
    switch (event.Event.KeyEvent.wVirtualKeyCode) {
      case VK_SHIFT:
      case VK_CONTROL:
      case VK_MENU:
      case VK_CAPITAL:
      case VK_NUMLOCK:
      case VK_SCROLL:
      case VK_LWIN:
      case VK_RWIN:
        continue;
      default:
        return;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::string name = OwnName(argc > 0 ? argv[0] : nullptr);
  const StandIn* standIn = Which(name);
  if (!standIn) {
    std::printf("DEMO STAND-IN: \"%s\" is none of the programs it stands in for:", name.c_str());
    for (const StandIn& known : kStandIns) {
      std::printf(" %.*s", static_cast<int>(known.name.size()), known.name.data());
    }
    std::printf(" (each as NAME.exe)\n");
    return 2;
  }
  std::printf("DEMO STAND-IN for %.*s (%.*s)\n", static_cast<int>(standIn->name.size()),
              standIn->name.data(), static_cast<int>(standIn->note.size()), standIn->note.data());
  std::printf("Arguments received: ");
  for (int i = 1; i < argc; ++i) std::printf(i > 1 ? " %s" : "%s", argv[i]);
  std::printf("\n");
  bool done = true;
  if (standIn->does == Does::ListFiles) ListFiles(argc, argv);
  if (standIn->does == Does::MakeLastFile) done = MakeLastFile(argc, argv);
  std::printf("Press any key to return to the launcher.\n");
  WaitForKey();
  return done ? 0 : 1;
}
