#pragma once
// The real terminal behind the console: raw mode, terminfo, the diff renderer and the key
// reader. Restores the terminal on every way out.

// Takes the terminal (stdin must be one): raw mode, signal handlers, the backend installed.
// Says why in one line and exits 1 when stdin is not a terminal.
void StartTerminalConsole();
// Presents the last screen, puts the terminal cursor at the console cursor and gives the
// terminal back as it was found. Safe to call more than once.
void StopTerminalConsole();
// From the start until the launcher first reads keys, Ctrl-C ends it at once: the backend
// says so (ConsoleBackend::BreakEndsAtOnce).
