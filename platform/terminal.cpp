/*
 * Takes the terminal and gives it back through the host's steps; `started` pairs the two, so a
 * repeated start or stop does nothing.
 */
#include "platform/terminal.h"

#include <cstdlib>
#include <exception>

#include "console/console.h"
#include "platform/terminal_host.h"

TerminalState terminal;

namespace {

bool started = false;

// An exception that nothing catches still leaves the terminal as it was found.
void RestoreOnTerminate() {
  // std::abort runs no atexit handlers, so the stop must be called here.
  StopTerminalConsole();
  std::abort();
}

}  // namespace

void StartTerminalConsole() {
  if (started) return;
  HostOpenTerminal();
  terminal.startingUp = true;
  HostBreakEndsAtOnce(true);
  HostTakeTerminal();
  started = true;
  terminal.suspended = false;
  std::atexit(StopTerminalConsole);
  std::set_terminate(RestoreOnTerminate);
  HostShowFirstScreen();
  UseConsoleBackend(&HostBackend());
}

bool TerminalBackend::BreakEndsAtOnce() const {
  return started && terminal.startingUp;
}

void StopTerminalConsole() {
  if (!started) return;
  // Cleared first, so the atexit call after an explicit stop returns at once.
  started = false;
  terminal.startingUp = false;
  HostBreakEndsAtOnce(false);
  // Must precede HostGiveTerminalBack, while the screen is still the launcher's to draw.
  if (!terminal.tooSmall && !terminal.suspended) HostBackend().Present(console);
  terminal.suspended = false;
  HostGiveTerminalBack();
  UseConsoleBackend(nullptr);
  HostReleaseTerminal();
}
