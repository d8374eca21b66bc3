#pragma once
// The POSIX terminal's own modes (termios): saved as found at the start, raw while the
// launcher has the terminal (no echo, no line editing, Ctrl-C as byte 3), and given back as
// found on every way out and for the time an outside program runs. Used by the terminal
// backend (terminal_posix.cpp) and its signal handlers.

#include <string>

// Why the launcher cannot take the terminal: one line on standard error, then exit 1. For the
// start, before anything on the terminal has been changed.
[[noreturn]] void RefuseTerminal(const std::string& why);

// Saves the modes of the terminal on standard input as found; refuses when it has none.
void SaveTerminalModes();

// Raw mode; false when the terminal refuses it (errno says why).
bool TakeRawModes();

// The modes as found; false when the terminal refuses them. GiveModesBackAtOnce does not wait
// for output to drain and is async-signal-safe, for the handlers that end the launcher.
bool GiveModesBack();
void GiveModesBackAtOnce();
