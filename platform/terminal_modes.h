#pragma once
// The POSIX terminal's own modes (termios): saved as found at the start, raw while the
// launcher has the terminal (no echo, no line editing, Ctrl-C as byte 3 once keys are read),
// and given back as found on every way out and for the time an outside program runs. Used by
// the terminal backend (terminal_posix.cpp) and its signal handlers.

#include <string>

// Why the launcher cannot take the terminal: one line on standard error, then exit 1. For the
// start, before anything on the terminal has been changed.
[[noreturn]] void RefuseTerminal(const std::string& why);

// Saves the modes of the terminal on standard input as found; refuses when it has none.
void SaveTerminalModes();

// Raw mode; false when the terminal refuses it (errno says why). Until SignalKeysAsBytes the
// keyboard's signal keys keep their meaning (Ctrl-C raises SIGINT), so that a break during the
// start ends the launcher whatever it waits for.
bool TakeRawModes();
// From now on Ctrl-C arrives as byte 3 for the key reader; false when the terminal refuses.
bool SignalKeysAsBytes();

// The modes as found; false when the terminal refuses them. GiveModesBackAtOnce does not wait
// for output to drain and is async-signal-safe, for the handlers that end the launcher.
bool GiveModesBack();
void GiveModesBackAtOnce();
