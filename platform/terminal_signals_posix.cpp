#include "platform/terminal_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/process_host.h"
#include "platform/terminal_modes.h"
#include "platform/text_file.h"

namespace {

// Bytes for the signal handlers, which may only write what is ready.
struct HandlerBytes {
  char bytes[1024];
  volatile sig_atomic_t length = 0;
};

int signalPipe[2] = {-1, -1};
volatile sig_atomic_t interruptPending = 0;
volatile sig_atomic_t resizePending = 0;
volatile sig_atomic_t stopPending = 0;
volatile sig_atomic_t continuePending = 0;
volatile sig_atomic_t breakEndsAtOnce = 0;

HandlerBytes exitBytes;          // modes, colours and cursor back
HandlerBytes afterProgramBytes;  // the same and the alternate screen off: a program was ended
HandlerBytes closingMove;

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

// Signals that the key reader takes up: noted, and the reader woken through the pipe.
void Note(volatile sig_atomic_t& pending, char tag) {
  int saved = errno;
  pending = 1;
  ssize_t ignored = write(signalPipe[1], &tag, 1);
  (void)ignored;
  errno = saved;
}

// The ending handlers' way out: the unfinished files removed, an outside program ended, the
// terminal given back, then `last` written, on the line where the shell's prompt would go.
[[noreturn]] void EndAtOnce(int signalNumber, const char* last, size_t lastLength, int exitCode) {
  RemoveUnfinishedFiles();
  WriteKept(HostEndRunningProgram(signalNumber) ? afterProgramBytes : exitBytes);
  WriteKept(closingMove);
  ssize_t ignored = write(STDOUT_FILENO, last, lastLength);
  (void)ignored;
  GiveModesBackAtOnce();
  _exit(exitCode);
}

void OnInterrupt(int) {
  if (breakEndsAtOnce) {
    constexpr char kBreak[] = "^C\r\n";
    EndAtOnce(SIGINT, kBreak, sizeof kBreak - 1, 255);
  }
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
  if (handler == OnEndingSignal || handler == OnInterrupt) {
    for (int ending : kEndingSignals) sigaddset(&action.sa_mask, ending);
    sigaddset(&action.sa_mask, SIGINT);
  }
  action.sa_flags = SA_RESTART;
  sigaction(signalNumber, &action, nullptr);
}

// The pipe never blocks the handlers nor the reader, and outside programs do not inherit it.
void MakeSignalPipe() {
  bool made = pipe(signalPipe) == 0;
  for (int fd : signalPipe) {
    if (!made) break;
    int flags = fcntl(fd, F_GETFL);
    made = flags != -1 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0 &&
           fcntl(fd, F_SETFD, FD_CLOEXEC) == 0;
  }
  if (!made) {
    RefuseTerminal(std::string("cannot make the pipe for its signals: ") + std::strerror(errno));
  }
}

}  // namespace

void CatchTerminalSignals() {
  MakeSignalPipe();
  Handle(SIGINT, OnInterrupt);
  Handle(SIGWINCH, OnResize);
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
}

void ReleaseTerminalSignals() {
  for (int signalNumber : {SIGINT, SIGWINCH, SIGTSTP, SIGCONT}) Handle(signalNumber, SIG_DFL);
}

int SignalWakeDescriptor() {
  return signalPipe[0];
}

NotedSignals TakeNotedSignals() {
  char drain[64];
  while (read(signalPipe[0], drain, sizeof drain) > 0) {
  }
  NotedSignals noted;
  for (auto [pending, flag] : {std::pair{&interruptPending, &noted.interrupt},
                               {&resizePending, &noted.resize},
                               {&stopPending, &noted.stop},
                               {&continuePending, &noted.continued}}) {
    *flag = *pending != 0;
    *pending = 0;
  }
  if (noted.continued) noted.resize = false;
  return noted;
}

void ForgetContinue() {
  continuePending = 0;
}

void StopUntilContinued() {
  Handle(SIGTSTP, SIG_DFL);
  raise(SIGTSTP);
  Handle(SIGTSTP, OnStop);
  continuePending = 0;
  resizePending = 0;
}

void KeepEndingBytes(const std::string& exit, const std::string& afterProgram) {
  Keep(exitBytes, exit);
  Keep(afterProgramBytes, afterProgram);
}

void KeepClosingMove(const std::string& move) {
  Keep(closingMove, move);
}

// The terminal is gone or refuses output, or a signal ends the launcher: an outside program
// that runs is ended first, then what can be given back is, and the launcher ends at once.
void EndLikeSignal(int signalNumber) {
  EndAtOnce(signalNumber, "", 0, 128 + signalNumber);
}

void EndAtOnceOnBreak(bool atOnce) {
  breakEndsAtOnce = atOnce ? 1 : 0;
}
