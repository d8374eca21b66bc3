#pragma once
// The POSIX terminal's signals. Ctrl-C sent from outside (SIGINT), a resize (SIGWINCH), a
// job-control stop (SIGTSTP) and the continue after it (SIGCONT) are noted and wake the key
// reader through a pipe. SIGTERM, SIGHUP and SIGQUIT end the launcher at once from their
// handler, which may only write bytes kept ready beforehand: an outside program that runs is
// ended first, then the terminal is given back. Used by the terminal backend
// (terminal_posix.cpp).

#include <string>

// Installs the handlers and makes the pipe that wakes the key reader; refuses (one line on
// standard error, exit 1) when the pipe cannot be made. Job-control stops are taken up unless
// whoever started the launcher turned them off.
void CatchTerminalSignals();
// The default handlers of the noted signals back; the ending signals stay caught.
void ReleaseTerminalSignals();

// Turns readable when a noted signal has come.
int SignalWakeDescriptor();

struct NotedSignals {
  bool interrupt = false;
  bool resize = false;
  bool stop = false;
  bool continued = false;  // a resize noted with it is left out: the terminal is taken afresh
};
// The signals noted since the last call; the pipe is emptied.
NotedSignals TakeNotedSignals();
// A continue noted so far needs nothing more (the terminal has just been taken back).
void ForgetContinue();

// Stops the launcher as SIGTSTP's default does; returns once it is continued.
void StopUntilContinued();

// What the ending handlers write: `exit` gives the terminal back, `afterProgram` does the same
// after an outside program was ended (its alternate screen goes too), and `closingMove` then
// puts the cursor where the shell's prompt is to start.
void KeepEndingBytes(const std::string& exit, const std::string& afterProgram);
void KeepClosingMove(const std::string& move);

// Until the launcher first reads keys, Ctrl-C (SIGINT) ends it at once from the handler, as
// SIGTERM does but with "^C" and exit code 255: whatever the start is waiting for (a slow file,
// the start-up copy) is left, and an outside program that runs is ended first.
void EndAtOnceOnBreak(bool atOnce);

// Ends the launcher as the signal does: the unfinished files removed, an outside program
// ended, the terminal given back, exit code 128 + the signal's number. Async-signal-safe.
[[noreturn]] void EndLikeSignal(int signalNumber);
