#pragma once
// The host half of the terminal, used only by platform/terminal.cpp, which takes the terminal
// and gives it back in the same order on every host: each host's file holds its steps and its
// backend (the screen's output, the key reader, the hand-over to outside programs).

#include <atomic>

#include "console/console_backend.h"

// What the start and the stop set, and the host's backend reads.
struct TerminalState {
  bool suspended = false;  // an outside program has the terminal
  bool tooSmall = false;   // the terminal is under 80x25: the notice shows, nothing else
  // No key read yet: Ctrl-C ends the launcher at once. Read by the Windows console's event
  // handler too, which runs on a thread of its own.
  std::atomic<bool> startingUp = false;
};
extern TerminalState terminal;

// The part of the backend that every host answers alike.
struct TerminalBackend : ConsoleBackend {
  bool HoldsTerminal() const override { return true; }
  bool BreakEndsAtOnce() const override;
};
// The host's backend, installed for the console from the start to the stop.
TerminalBackend& HostBackend();

// The start, in this order. HostOpenTerminal checks that the launcher has a terminal (else it
// says why in one line and exits 1) and notes how it was found, changing nothing on it;
// HostTakeTerminal takes it (or refuses as HostOpenTerminal does); HostShowFirstScreen, once
// every way out gives the terminal back, readies what shows until the first screen.
void HostOpenTerminal();
void HostTakeTerminal();
void HostShowFirstScreen();

// The stop, in this order, after the last screen is presented: the terminal given back as it
// was found, then, with the backend gone, what the host still held let go.
void HostGiveTerminalBack();
void HostReleaseTerminal();

// From the start until the first key read, a break ends the launcher at once: the start
// switches it on, the stop off (and the host's key reader at the first key).
void HostBreakEndsAtOnce(bool atOnce);
