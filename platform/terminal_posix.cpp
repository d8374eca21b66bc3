#include "platform/terminal.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include "platform/console_backend.h"
#include "platform/key_decoder.h"
#include "platform/process_host.h"
#include "platform/renderer.h"
#include "platform/text_file.h"

// Last: terminfo's header defines every capability name as a macro.
#include <term.h>

namespace {

constexpr int kEscapeWaitMs = 30;  // how long a lone Esc waits for the rest of a sequence
constexpr char kTooSmallNotice[] =
    "bhrstart needs a terminal of at least 80x25; please enlarge the window";

struct TerminalBackend : ConsoleBackend {
  void Present(const ConsoleScreen& screen) override;
  void ReadKeys(std::string& keys, bool wait) override;
  void Bell() override;
  void Suspend() override;
  void Resume() override;
};

// The strings that bring back the terminal's display modes, whatever an outside program left
// on: character set, scroll region, origin, insert, auto-wrap, keypad, alternate screen.
struct ModeStrings {
  std::string alternateScreenOff;
  std::string originOff;
  std::string scrollRegion;  // a terminfo pattern for the rows, or a fixed full-screen string
  bool scrollRegionPattern = false;
  std::string insertOff;
  std::string autoWrapOn;
  std::string keypadOff;
  std::string characterSet;
};

// Bytes for the signal handlers, which may only write what is ready.
struct HandlerBytes {
  char bytes[1024];
  volatile sig_atomic_t length = 0;
};

TerminalBackend terminalBackend;
bool started = false;
bool suspended = false;
bool tooSmall = false;  // the terminal is under 80x25: the notice shows, nothing else
termios savedModes;
termios rawModes;
Renderer renderer;
KeyDecoder decoder;
ModeStrings modes;
std::string readyKeys;  // decoded keys not yet handed to the console
std::string bellBytes = "\a";
int signalPipe[2] = {-1, -1};
volatile sig_atomic_t interruptPending = 0;
volatile sig_atomic_t resizePending = 0;
volatile sig_atomic_t stopPending = 0;
volatile sig_atomic_t continuePending = 0;

HandlerBytes exitBytes;        // modes, colours and cursor back
HandlerBytes afterChildBytes;  // the same and the alternate screen off: a program was ended
// Where the terminal cursor goes when the launcher ends: row * 80 + column, 0-based.
volatile sig_atomic_t closingCell = 0;

void Keep(HandlerBytes& kept, const std::string& bytes) {
  kept.length = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  size_t length = std::min(bytes.size(), sizeof kept.bytes);
  std::memcpy(kept.bytes, bytes.data(), length);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  kept.length = static_cast<sig_atomic_t>(length);
}

void WriteKept(const HandlerBytes& kept) {
  ssize_t ignored = write(STDOUT_FILENO, kept.bytes, static_cast<size_t>(kept.length));
  (void)ignored;
}

void WriteClosingCursor() {
  const std::string& move =
      renderer.caps.moveTo[closingCell / kScreenColumns][closingCell % kScreenColumns];
  ssize_t ignored = write(STDOUT_FILENO, move.data(), move.size());
  (void)ignored;
}

// The terminal is gone or refuses output, or a signal ends the launcher: an outside program
// that runs is ended first, then what can be given back is, and the launcher ends at once.
// Only async-signal-safe calls, so the signal handlers use it too.
[[noreturn]] void EndLikeSignal(int signalNumber) {
  RemoveUnfinishedFiles();
  WriteKept(HostEndRunningProgram(signalNumber) ? afterChildBytes : exitBytes);
  WriteClosingCursor();
  tcsetattr(STDIN_FILENO, TCSANOW, &savedModes);
  _exit(128 + signalNumber);
}

void WriteAll(const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(STDOUT_FILENO, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && errno == EAGAIN) {
      pollfd out = {STDOUT_FILENO, POLLOUT, 0};
      poll(&out, 1, -1);
    } else {
      EndLikeSignal(SIGHUP);
    }
  }
}

// Signals that the key reader takes up: noted, and the reader woken through the pipe.
void Note(volatile sig_atomic_t& pending, char tag) {
  int saved = errno;
  pending = 1;
  ssize_t ignored = write(signalPipe[1], &tag, 1);
  (void)ignored;
  errno = saved;
}

void OnInterrupt(int) {
  Note(interruptPending, 'i');
}

void OnResize(int) {
  Note(resizePending, 'w');
}

void OnStop(int) {
  Note(stopPending, 'z');
}

void OnContinue(int) {
  Note(continuePending, 'c');
}

void OnEndingSignal(int signalNumber) {
  EndLikeSignal(signalNumber);
}

constexpr int kEndingSignals[] = {SIGTERM, SIGHUP, SIGQUIT};

// The ending signals wait while one of them is handled: the program is ended only once.
void Handle(int signalNumber, void (*handler)(int)) {
  struct sigaction action = {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  if (handler == OnEndingSignal) {
    for (int ending : kEndingSignals) sigaddset(&action.sa_mask, ending);
  }
  action.sa_flags = SA_RESTART;
  sigaction(signalNumber, &action, nullptr);
}

// The terminal's size; false when there is none to be had.
bool TerminalSize(winsize& size) {
  size = {};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 && ioctl(STDIN_FILENO, TIOCGWINSZ, &size) != 0) {
    return false;
  }
  return size.ws_col > 0 && size.ws_row > 0;
}

bool TerminalTooSmall() {
  winsize size;
  if (!TerminalSize(size)) return false;  // assume the screen fits
  return size.ws_col < kScreenColumns || size.ws_row < kScreenRows;
}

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

// The strings that bring the display modes back. The scroll region covers every row the
// terminal has, also beyond the launcher's 25.
std::string ModeReset(bool alternateScreen) {
  std::string reset = alternateScreen ? modes.alternateScreenOff : std::string();
  reset += modes.originOff;
  if (modes.scrollRegionPattern) {
    winsize size;
    int rows = TerminalSize(size) ? size.ws_row : kScreenRows;
    reset += Expanded(modes.scrollRegion, 0, rows - 1);
  } else {
    reset += modes.scrollRegion;
  }
  reset += modes.insertOff + modes.autoWrapOn + modes.keypadOff + modes.characterSet;
  return reset + renderer.caps.resetColours + renderer.caps.cursorVisible;
}

// Where the cursor goes when the terminal is given back: at the console cursor, or below the
// notice of a terminal that is too small.
int ClosingCell() {
  if (tooSmall) {
    winsize size;
    int width = TerminalSize(size) ? size.ws_col : kScreenColumns;
    int noticeRows = (static_cast<int>(sizeof kTooSmallNotice) - 1 + width - 1) / width;
    return std::min(noticeRows, kScreenRows - 1) * kScreenColumns;
  }
  int column = std::clamp(console.cursorColumn, 1, kScreenColumns);
  int row = std::clamp(console.cursorRow, 1, kScreenRows);
  return (row - 1) * kScreenColumns + column - 1;
}

// The handlers' bytes follow the terminal's size (the scroll region) and the console cursor.
void KeepHandlerBytes() {
  Keep(exitBytes, ModeReset(false));
  Keep(afterChildBytes, ModeReset(true));
  closingCell = ClosingCell();
}

// The terminal cleared: the notice on a terminal that is too small, else every cell is sent
// at the next presentation.
void ClearTerminal() {
  tooSmall = TerminalTooSmall();
  WriteAll(renderer.caps.resetColours + renderer.caps.clear +
           (tooSmall ? std::string(kTooSmallNotice) : std::string()));
  RepaintAll(renderer);
  KeepHandlerBytes();
}

// The same, and the screen drawn again at once (the key reader waits already).
void RepaintTerminal() {
  ClearTerminal();
  if (!tooSmall) terminalBackend.Present(console);
}

// What gives the terminal back at the end: its modes, and the cursor where the launcher's
// last screen wants it.
std::string GivingBack() {
  int cell = ClosingCell();
  return ModeReset(false) + renderer.caps.moveTo[cell / kScreenColumns][cell % kScreenColumns];
}

// A job-control stop (Ctrl-Z, SIGTSTP): the terminal is given back as at the end, the
// launcher stops, and once continued it takes the terminal again and repaints.
void StopForJobControl() {
  if (!tooSmall) terminalBackend.Present(console);
  WriteAll(GivingBack());
  tcsetattr(STDIN_FILENO, TCSADRAIN, &savedModes);
  Handle(SIGTSTP, SIG_DFL);
  raise(SIGTSTP);
  Handle(SIGTSTP, OnStop);
  continuePending = 1;
}

// Continued after a stop: whatever ran meanwhile may have left modes on and drawn over the
// screen.
void TakeTerminalAgain() {
  tcsetattr(STDIN_FILENO, TCSADRAIN, &rawModes);
  decoder.pending.clear();
  WriteAll(ModeReset(true));
  RepaintTerminal();
}

void TakeSignals() {
  char drain[64];
  while (read(signalPipe[0], drain, sizeof drain) > 0) {
  }
  if (interruptPending) {
    interruptPending = 0;
    readyKeys.push_back(KeyCode::CtrlC);  // the key reader ends the program as for Ctrl-C
  }
  if (stopPending) {
    stopPending = 0;
    StopForJobControl();
  }
  if (continuePending) {
    continuePending = 0;
    resizePending = 0;
    TakeTerminalAgain();
  }
  if (resizePending) {
    resizePending = 0;
    RepaintTerminal();
  }
}

// Waits for input on stdin, or for a signal; false when the time ran out.
bool WaitForInput(int timeoutMs, bool withSignals) {
  pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {signalPipe[0], POLLIN, 0}};
  int ready = poll(fds, withSignals ? 2 : 1, timeoutMs);
  if (ready < 0 && errno != EINTR) EndLikeSignal(SIGHUP);
  return ready > 0;
}

bool InputReady(int timeoutMs) {
  pollfd in = {STDIN_FILENO, POLLIN, 0};
  for (;;) {
    int ready = poll(&in, 1, timeoutMs);
    if (ready >= 0) return ready > 0;
    if (errno != EINTR) EndLikeSignal(SIGHUP);
  }
}

// Reads and decodes what the terminal has sent; a sequence cut short gets a brief wait for
// its rest, and a lone Esc becomes a key when none comes.
void ReadAvailableBytes() {
  for (;;) {
    bool pending = KeyBytesPending(decoder);
    if (!InputReady(pending ? kEscapeWaitMs : 0)) {
      if (pending) DecodeKeyTimeout(decoder, readyKeys);
      return;
    }
    char bytes[256];
    ssize_t n = read(STDIN_FILENO, bytes, sizeof bytes);
    if (n > 0) {
      DecodeKeyBytes(decoder, std::string_view(bytes, static_cast<size_t>(n)), readyKeys);
    } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
      EndLikeSignal(SIGHUP);  // end of input on a terminal: it has hung up
    }
  }
}

void TerminalBackend::Present(const ConsoleScreen& screen) {
  if (tooSmall || suspended) return;
  std::string bytes = RenderScreen(renderer, screen, CellsWrittenSinceResume());
  if (!bytes.empty()) WriteAll(bytes);
  closingCell = ClosingCell();
}

void TerminalBackend::ReadKeys(std::string& keys, bool wait) {
  for (;;) {
    TakeSignals();
    ReadAvailableBytes();
    // While the notice asks for a larger terminal, keys are dropped: only Ctrl-C acts.
    if (tooSmall && !readyKeys.empty()) {
      bool breakKey = readyKeys.find('\3') != std::string::npos;
      readyKeys = breakKey ? "\3" : "";
    }
    if (!readyKeys.empty()) {
      keys += readyKeys;
      readyKeys.clear();
      return;
    }
    if (!wait) return;
    WaitForInput(-1, true);
  }
}

void TerminalBackend::Bell() {
  WriteAll(bellBytes);
}

void TerminalBackend::Suspend() {
  if (suspended) return;
  Present(console);
  WriteAll(renderer.caps.resetColours + renderer.caps.cursorVisible);
  tcsetattr(STDIN_FILENO, TCSADRAIN, &savedModes);
  suspended = true;
}

// Back from an outside program: its modes go, and what it left stays on the screen until the
// launcher draws over it or clears the screen (see ForgetTerminal).
void TerminalBackend::Resume() {
  if (!suspended) return;
  tcsetattr(STDIN_FILENO, TCSADRAIN, &rawModes);
  suspended = false;
  continuePending = 0;
  decoder.pending.clear();
  WriteAll(ModeReset(true));
  ForgetTerminal(renderer);
  bool wasTooSmall = tooSmall;
  tooSmall = TerminalTooSmall();
  if (tooSmall || wasTooSmall) ClearTerminal();
  KeepHandlerBytes();
}

// The mode strings from terminfo; on a terminal that takes ANSI sequences, the ANSI strings
// where terminfo names none.
void LoadModeStrings(bool fromTerminfo, bool ansi, const std::string& clear) {
  auto either = [&](const char* name, const char* ansiString) {
    std::string value = fromTerminfo ? PaddedCapability(name) : std::string();
    return value.empty() && ansi ? std::string(ansiString) : value;
  };
  modes = ModeStrings{};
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
}

[[noreturn]] void Refuse(const std::string& why) {
  std::fputs(("bhrstart: " + why + "\n").c_str(), stderr);
  std::exit(1);
}

// The capabilities from terminfo; the usual ANSI strings for a terminal it does not know.
// A terminal it knows that cannot place the cursor cannot show the screen at all.
TerminalCaps LoadCaps(bool utf8) {
  int error = 0;
  const char* term = std::getenv("TERM");
  std::string name = term && *term ? term : "unknown";
  if (setupterm(nullptr, STDOUT_FILENO, &error) != 0) {
    if (error == 1) Refuse("the terminal (TERM=" + name + ") is a hardcopy terminal");
    TerminalCaps caps = AnsiTerminalCaps(16, utf8);
    LoadModeStrings(false, true, caps.clear);
    return caps;
  }
  std::string address = Capability("cup");
  if (address.empty()) {
    Refuse("the terminal (TERM=" + name +
           ") cannot place the cursor; a full-screen terminal is "
           "needed");
  }
  TerminalCaps caps;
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
  caps.lastCellScrolls = tigetflag("am") > 0 && tigetflag("xenl") <= 0;
  if (std::string bel = PaddedCapability("bel"); !bel.empty()) bellBytes = bel;
  LoadModeStrings(true, address.compare(0, 2, "\x1b[") == 0, caps.clear);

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
  return caps;
}

void RestoreOnTerminate() {
  StopTerminalConsole();
  std::abort();
}

}  // namespace

void StartTerminalConsole() {
  if (started) return;
  std::setlocale(LC_ALL, "");
  if (!isatty(STDIN_FILENO)) Refuse("standard input is not a terminal");
  if (!isatty(STDOUT_FILENO)) Refuse("standard output is not a terminal");
  const char* codeset = nl_langinfo(CODESET);
  bool utf8 = codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);

  tcgetattr(STDIN_FILENO, &savedModes);
  rawModes = savedModes;
  rawModes.c_iflag &= ~(BRKINT | ICRNL | INLCR | IGNCR | INPCK | ISTRIP | IXON);
  rawModes.c_cflag |= CS8;
  rawModes.c_lflag &= ~(ECHO | ICANON | IEXTEN | ISIG);  // Ctrl-C arrives as byte 3
  rawModes.c_cc[VMIN] = 1;
  rawModes.c_cc[VTIME] = 0;

  decoder = StandardKeyDecoder();
  StartRenderer(renderer, LoadCaps(utf8));
  tooSmall = TerminalTooSmall();
  KeepHandlerBytes();

  if (pipe(signalPipe) == 0) {
    for (int fd : signalPipe) {
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
      fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
  }
  tcsetattr(STDIN_FILENO, TCSADRAIN, &rawModes);
  started = true;
  suspended = false;
  std::atexit(StopTerminalConsole);
  std::set_terminate(RestoreOnTerminate);
  Handle(SIGINT, OnInterrupt);
  Handle(SIGWINCH, OnResize);
  // Job-control stops are taken up unless whoever started the launcher turned them off.
  struct sigaction stop;
  if (sigaction(SIGTSTP, nullptr, &stop) == 0 && stop.sa_handler == SIG_DFL) {
    Handle(SIGTSTP, OnStop);
  }
  Handle(SIGCONT, OnContinue);
  for (int signalNumber : kEndingSignals) Handle(signalNumber, OnEndingSignal);
  signal(SIGXFSZ, SIG_IGN);
  // Output to a pipe nobody reads fails as a write (and ends us like a hang-up, terminal
  // given back) instead of killing the launcher with the terminal still raw. Outside
  // programs get the default handler back.
  signal(SIGPIPE, SIG_IGN);

  // Clear once; the screen is then drawn at the top left and never on an alternate screen.
  WriteAll(renderer.caps.cursorVisible);
  ClearTerminal();
  UseConsoleBackend(&terminalBackend);
}

void StopTerminalConsole() {
  if (!started) return;
  started = false;
  if (!tooSmall && !suspended) terminalBackend.Present(console);
  suspended = false;
  WriteAll(GivingBack());
  tcsetattr(STDIN_FILENO, TCSADRAIN, &savedModes);
  UseConsoleBackend(nullptr);
  for (int signalNumber : {SIGINT, SIGWINCH, SIGTSTP, SIGCONT}) Handle(signalNumber, SIG_DFL);
}
