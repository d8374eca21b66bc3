#pragma once
// The notices of what went wrong without ending the launcher: an outside program the system
// would not start, a file that is no regular file. Each waits for a key; what stands under it
// stays until the caller redraws.

#include <string_view>

// When the last RunThroughShell could not start its program, a notice names the program and
// the system's reason ("doom: Exec format error"); otherwise nothing.
void ShowShellFailure();
// A notice with the reason a file was refused (FileRefused), which was left as it was.
void ShowRefusedFile(std::string_view reason);
