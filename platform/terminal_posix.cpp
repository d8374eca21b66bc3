#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/console_backend.h"
#include "console/key_decoder.h"
#include "console/renderer.h"
#include "platform/fatal.h"
#include "platform/terminal_host.h"
#include "platform/terminal_modes.h"
#include "platform/terminal_signals.h"
#include "platform/terminfo.h"

namespace {

constexpr char kTooSmallNotice[] =
    "bhrstart needs a terminal of at least 80x25; please enlarge the window";

struct PosixTerminalBackend : TerminalBackend {
  void Present(const ConsoleScreen& screen) override;
  void ReadKeys(std::string& keys, bool wait) override;
  void Bell() override;
  void Suspend() override;
  void Resume() override;
};

PosixTerminalBackend terminalBackend;
TerminalStrings strings;
Renderer renderer;
KeyDecoder decoder;
int escapeWaitMs = kDefaultEscapeWaitMs;  // how long a key's first bytes wait for the rest
std::string readyKeys;                    // decoded keys not yet handed to the console
std::string faultMessage;  // why the terminal had to be given up, said once it is given back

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

// The terminal refused its modes after the start: the launcher ends through the usual way out,
// which gives back what it can and then says why, with exit code 1 and nothing saved.
[[noreturn]] void GiveUpTerminal(const char* what) {
  faultMessage = std::string("bhrstart: ") + what + ": " + std::strerror(errno) + "\n";
  throw ProgramEnd{1};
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

// The display modes back, with the scroll region over every row the terminal has.
std::string ModeReset(bool alternateScreen) {
  winsize size;
  return ModeReset(strings, alternateScreen, TerminalSize(size) ? size.ws_row : kScreenRows);
}

// The terminal as the user gets it back: its display modes, and the cursor shown. Where the
// launcher takes it (again), the first screen hides or shows the cursor itself.
std::string GiveBackBytes(bool alternateScreen) {
  return ModeReset(alternateScreen) + renderer.caps.cursorVisible;
}

// Below the notice of a terminal that is too small.
std::string MoveBelowNotice() {
  winsize size;
  int width = TerminalSize(size) ? size.ws_col : kScreenColumns;
  int noticeRows = (static_cast<int>(sizeof kTooSmallNotice) - 1 + width - 1) / width;
  return renderer.caps.moveTo[std::min(noticeRows, kScreenRows - 1)][0];
}

// Where the cursor goes when the launcher ends on its own: at the console cursor, which Esc,
// Ctrl-C and the fatal stop have put at the start of a clean line.
std::string ClosingMove() {
  if (terminal.tooSmall) return MoveBelowNotice();
  int column = std::clamp(console.cursorColumn, 1, kScreenColumns);
  int row = std::clamp(console.cursorRow, 1, kScreenRows);
  return renderer.caps.moveTo[row - 1][column - 1];
}

// Where the shell's prompt goes when a signal ends the launcher or stops it: the start of the
// line under what the launcher drew, or a new line after the bottom row while what an outside
// program left may still show.
std::string MoveBelowScreen() {
  if (terminal.tooSmall) return MoveBelowNotice();
  int row = terminal.suspended || renderer.clearDue ? kScreenRows + 1 : RowBelowDrawing();
  if (row > kScreenRows) return renderer.caps.moveTo[kScreenRows - 1][0] + "\r\n";
  return renderer.caps.moveTo[row - 1][0];
}

// The handlers' bytes follow the terminal's size (the scroll region) and the screen.
void KeepHandlerBytes() {
  KeepEndingBytes(GiveBackBytes(false), GiveBackBytes(true));
  KeepClosingMove(MoveBelowScreen());
}

// The terminal cleared: the notice on a terminal that is too small, else every cell is sent
// at the next presentation.
void ClearTerminal() {
  terminal.tooSmall = TerminalTooSmall();
  WriteAll(renderer.caps.resetColours + renderer.caps.clear +
           (terminal.tooSmall ? std::string(kTooSmallNotice) : std::string()));
  RepaintAll(renderer);
  KeepHandlerBytes();
}

// The same, and the screen drawn again at once (the key reader waits already).
void RepaintTerminal() {
  ClearTerminal();
  if (!terminal.tooSmall) terminalBackend.Present(console);
}

// A job-control stop (Ctrl-Z, SIGTSTP): the terminal is given back as at the end, with the
// shell's lines below the screen, the launcher stops, and once continued it takes the
// terminal again and repaints.
void StopForJobControl() {
  if (!terminal.tooSmall) terminalBackend.Present(console);
  WriteAll(GiveBackBytes(false) + MoveBelowScreen());
  if (!GiveModesBack()) GiveUpTerminal("cannot give the terminal its modes back");
  StopUntilContinued();
}

// Continued after a stop: whatever ran meanwhile may have left modes on and drawn over the
// screen.
void TakeTerminalAgain() {
  if (!TakeRawModes()) GiveUpTerminal("cannot take the terminal again");
  decoder.pending.clear();
  WriteAll(ModeReset(true));
  RepaintTerminal();
}

void TakeSignals() {
  NotedSignals noted = TakeNotedSignals();
  if (noted.interrupt) {
    readyKeys.push_back(KeyCode::CtrlC);  // the key reader ends the program as for Ctrl-C
  }
  if (noted.stop) {
    StopForJobControl();
    noted.continued = true;
  }
  if (noted.continued) {
    TakeTerminalAgain();
  } else if (noted.resize) {
    RepaintTerminal();
  }
}

// Waits for input on stdin, or for a signal.
void WaitForInputOrSignal() {
  pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {SignalWakeDescriptor(), POLLIN, 0}};
  if (poll(fds, 2, -1) < 0 && errno != EINTR) EndLikeSignal(SIGHUP);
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
    if (!InputReady(pending ? escapeWaitMs : 0)) {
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

void PosixTerminalBackend::Present(const ConsoleScreen& screen) {
  if (terminal.tooSmall || terminal.suspended) return;
  std::string bytes = RenderScreen(renderer, screen, CellsWrittenSinceResume());
  if (!bytes.empty()) WriteAll(bytes);
  KeepClosingMove(MoveBelowScreen());
}

// The first key read ends the start: from now on Ctrl-C is a key like any other.
void EndStartUp() {
  terminal.startingUp = false;
  EndAtOnceOnBreak(false);
  if (!SignalKeysAsBytes()) GiveUpTerminal("cannot set the terminal's modes");
}

void PosixTerminalBackend::ReadKeys(std::string& keys, bool wait) {
  if (terminal.startingUp) EndStartUp();
  for (;;) {
    TakeSignals();
    ReadAvailableBytes();
    // While the notice asks for a larger terminal, keys are dropped: only Ctrl-C acts.
    if (terminal.tooSmall && !readyKeys.empty()) {
      bool breakKey = readyKeys.find('\3') != std::string::npos;
      readyKeys = breakKey ? "\3" : "";
    }
    if (!readyKeys.empty()) {
      keys += readyKeys;
      readyKeys.clear();
      return;
    }
    if (!wait) return;
    WaitForInputOrSignal();
  }
}

void PosixTerminalBackend::Bell() {
  WriteAll(strings.bellBytes);
}

void PosixTerminalBackend::Suspend() {
  if (terminal.suspended) return;
  Present(console);
  WriteAll(renderer.caps.resetColours + renderer.caps.cursorVisible);
  if (!GiveModesBack()) GiveUpTerminal("cannot give the terminal its modes back");
  terminal.suspended = true;
  KeepClosingMove(MoveBelowScreen());
}

// Back from an outside program: its modes go, and what it left stays on the screen until the
// launcher draws over it or clears the screen (see ForgetTerminal).
void PosixTerminalBackend::Resume() {
  if (!terminal.suspended) return;
  terminal.suspended = false;
  if (!TakeRawModes()) GiveUpTerminal("cannot take the terminal back");
  ForgetContinue();
  decoder.pending.clear();
  WriteAll(ModeReset(true));
  ForgetTerminal(renderer);
  bool wasTooSmall = terminal.tooSmall;
  terminal.tooSmall = TerminalTooSmall();
  if (terminal.tooSmall || wasTooSmall) ClearTerminal();
  KeepHandlerBytes();
}

}  // namespace

void HostOpenTerminal() {
  std::setlocale(LC_ALL, "");
  if (!isatty(STDIN_FILENO)) RefuseTerminal("standard input is not a terminal");
  if (!isatty(STDOUT_FILENO)) RefuseTerminal("standard output is not a terminal");
  const char* codeset = nl_langinfo(CODESET);
  bool utf8 = codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);

  SaveTerminalModes();
  decoder = StandardKeyDecoder();
  escapeWaitMs = EscapeWaitMs(std::getenv("ESCDELAY"));
  strings = LoadTerminalStrings(utf8, decoder);
  StartRenderer(renderer, strings.caps);
  terminal.tooSmall = TerminalTooSmall();
  KeepHandlerBytes();
}

void HostBreakEndsAtOnce(bool atOnce) {
  EndAtOnceOnBreak(atOnce);
}

void HostTakeTerminal() {
  CatchTerminalSignals();
  if (!TakeRawModes()) {
    RefuseTerminal(std::string("cannot set the terminal's modes: ") + std::strerror(errno));
  }
}

void HostShowFirstScreen() {
  // Clear once; the screen is then drawn at the top left and never on an alternate screen. The
  // first screen hides or shows the cursor as it wants it, and every way out shows it again.
  ClearTerminal();
}

TerminalBackend& HostBackend() {
  return terminalBackend;
}

void HostGiveTerminalBack() {
  WriteAll(GiveBackBytes(false) + ClosingMove());
  if (!GiveModesBack() && faultMessage.empty()) {
    faultMessage = std::string("bhrstart: cannot give the terminal its modes back: ") +
                   std::strerror(errno) + "\n";
  }
}

void HostReleaseTerminal() {
  ReleaseTerminalSignals();
  if (!faultMessage.empty()) std::fputs(faultMessage.c_str(), stderr);
}
