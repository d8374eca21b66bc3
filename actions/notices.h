#pragma once
// The notices of what went wrong without ending the launcher: an outside program the system
// would not start, a file that is no regular file. Each waits for a key; what stands under it
// stays until the caller redraws.

#include <string>
#include <string_view>
#include <vector>

// A text in rows of the framed notice's width, cut at the width, not at blanks, so that a long
// path or line is shown whole and every blank of it stays visible.
std::vector<std::string> NoticeWidthRows(std::string_view text);
// The rows in the framed notice, waited for with one whole key.
void ShowNoticeRows(const std::vector<std::string>& rows);

// When the last RunThroughShell could not start its program, a notice names the program and
// the system's reason ("doom: Exec format error"); otherwise nothing.
void ShowShellFailure();
// A notice with the reason a file was refused (FileRefused), which was left as it was.
void ShowRefusedFile(std::string_view reason);
