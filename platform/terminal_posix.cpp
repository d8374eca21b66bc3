#include "platform/terminal.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include "platform/console_backend.h"
#include "platform/key_decoder.h"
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

TerminalBackend terminalBackend;
bool started = false;
bool suspended = false;
bool tooSmall = false;  // the terminal is under 80x25: the notice shows, nothing else
termios savedModes;
termios rawModes;
Renderer renderer;
KeyDecoder decoder;
std::string readyKeys;  // decoded keys not yet handed to the console
std::string bellBytes = "\a";
int signalPipe[2] = {-1, -1};
volatile sig_atomic_t interruptPending = 0;
volatile sig_atomic_t resizePending = 0;

// What gives the terminal back in a signal handler: colours reset, cursor shown.
char restoreBytes[128];
size_t restoreLength = 0;

// The terminal is gone or refuses output: give back what can be given and end at once, as
// a hang-up does. Only async-signal-safe calls, so the signal handlers use it too.
[[noreturn]] void EndLikeSignal(int signalNumber) {
  RemoveUnfinishedFiles();
  ssize_t ignored = write(STDOUT_FILENO, restoreBytes, restoreLength);
  (void)ignored;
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

void OnInterrupt(int) {
  int saved = errno;
  interruptPending = 1;
  ssize_t ignored = write(signalPipe[1], "i", 1);
  (void)ignored;
  errno = saved;
}

void OnResize(int) {
  int saved = errno;
  resizePending = 1;
  ssize_t ignored = write(signalPipe[1], "w", 1);
  (void)ignored;
  errno = saved;
}

void OnHangUpOrTerminate(int signalNumber) {
  EndLikeSignal(signalNumber);
}

void Handle(int signalNumber, void (*handler)(int)) {
  struct sigaction action = {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(signalNumber, &action, nullptr);
}

bool TerminalTooSmall() {
  winsize size = {};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 && ioctl(STDIN_FILENO, TIOCGWINSZ, &size) != 0) {
    return false;  // no size to be had: assume the screen fits
  }
  if (size.ws_col == 0 || size.ws_row == 0) return false;
  return size.ws_col < kScreenColumns || size.ws_row < kScreenRows;
}

// After a resize: the notice on a terminal that is too small, else the whole screen again.
void TakeResize() {
  tooSmall = TerminalTooSmall();
  WriteAll(renderer.caps.resetColours + renderer.caps.clear +
           (tooSmall ? std::string(kTooSmallNotice) : std::string()));
  RepaintAll(renderer);
  if (!tooSmall) terminalBackend.Present(console);
}

void TakeSignals() {
  char drain[64];
  while (read(signalPipe[0], drain, sizeof drain) > 0) {
  }
  if (interruptPending) {
    interruptPending = 0;
    readyKeys.push_back(KeyCode::CtrlC);  // the key reader ends the program as for Ctrl-C
  }
  if (resizePending) {
    resizePending = 0;
    TakeResize();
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
}

void TerminalBackend::ReadKeys(std::string& keys, bool wait) {
  for (;;) {
    TakeSignals();
    ReadAvailableBytes();
    bool breakKey = readyKeys.find('\3') != std::string::npos;
    if (!readyKeys.empty() && (!tooSmall || breakKey)) {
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
  WriteAll(std::string(restoreBytes, restoreLength));
  tcsetattr(STDIN_FILENO, TCSADRAIN, &savedModes);
  suspended = true;
}

void TerminalBackend::Resume() {
  if (!suspended) return;
  tcsetattr(STDIN_FILENO, TCSADRAIN, &rawModes);
  suspended = false;
  decoder.pending.clear();
  ForgetTerminal(renderer);
}

std::string Capability(const char* name) {
  char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
  return value;
}

// A parameterised capability filled in; empty when terminfo cannot expand it.
std::string Expanded(const char* capability, int first, int second = 0) {
  const char* value = tiparm(capability, first, second);
  return value ? value : std::string();
}

// The capabilities from terminfo; the usual ANSI strings where it has none.
TerminalCaps LoadCaps(bool utf8) {
  int error = 0;
  if (setupterm(nullptr, STDOUT_FILENO, &error) != 0) return AnsiTerminalCaps(16, utf8);
  std::string address = Capability("cup");
  if (address.empty()) return AnsiTerminalCaps(16, utf8);
  TerminalCaps caps;
  caps.utf8 = utf8;
  for (int row = 0; row < kScreenRows; ++row) {
    for (int column = 0; column < kScreenColumns; ++column) {
      caps.moveTo[row][column] = Expanded(address.c_str(), row, column);
    }
  }
  int colourCount = tigetnum("colors");
  std::string setForeground = Capability("setaf");
  std::string setBackground = Capability("setab");
  caps.colours = setForeground.empty() || colourCount < 0 ? 0 : colourCount;
  for (int colour = 0; colour < 16 && colour < caps.colours; ++colour) {
    caps.foreground[colour] = Expanded(setForeground.c_str(), colour);
    if (colour < 8 && !setBackground.empty()) {
      caps.background[colour] = Expanded(setBackground.c_str(), colour);
    }
  }
  caps.bold = Capability("bold");
  caps.resetColours = Capability("sgr0");
  caps.clear = Capability("clear");
  if (caps.clear.empty()) caps.clear = "\x1b[H\x1b[2J";
  caps.cursorVisible = Capability("cnorm");
  caps.lastCellScrolls = tigetflag("am") > 0 && tigetflag("xenl") <= 0;
  if (std::string bel = Capability("bel"); !bel.empty()) bellBytes = bel;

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
  if (!isatty(STDIN_FILENO)) {
    std::fputs("bhrstart: standard input is not a terminal\n", stderr);
    std::exit(1);
  }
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
  std::string restore = renderer.caps.resetColours + renderer.caps.cursorVisible;
  restoreLength = std::min(restore.size(), sizeof restoreBytes);
  std::memcpy(restoreBytes, restore.data(), restoreLength);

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
  Handle(SIGTERM, OnHangUpOrTerminate);
  Handle(SIGHUP, OnHangUpOrTerminate);
  signal(SIGXFSZ, SIG_IGN);
  // Output to a pipe nobody reads fails as a write (and ends us like a hang-up, terminal
  // given back) instead of killing the launcher with the terminal still raw. Outside
  // programs get the default handler back.
  signal(SIGPIPE, SIG_IGN);

  // Clear once; the screen is then drawn at the top left and never on an alternate screen.
  tooSmall = TerminalTooSmall();
  WriteAll(renderer.caps.resetColours + renderer.caps.cursorVisible + renderer.caps.clear +
           (tooSmall ? std::string(kTooSmallNotice) : std::string()));
  RepaintAll(renderer);
  UseConsoleBackend(&terminalBackend);
}

void StopTerminalConsole() {
  if (!started) return;
  started = false;
  if (!tooSmall && !suspended) terminalBackend.Present(console);
  suspended = false;
  WriteAll(std::string(restoreBytes, restoreLength));
  tcsetattr(STDIN_FILENO, TCSADRAIN, &savedModes);
  UseConsoleBackend(nullptr);
  Handle(SIGINT, SIG_DFL);
  Handle(SIGWINCH, SIG_DFL);
}
