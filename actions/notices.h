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
// The rows in the framed notice, waited for with one whole key. A row wider than the box goes
// on in the rows below, broken at its last blank that fits, or at the width where none does.
// When the rows are more than one screen holds they come in pages of one width, each but the
// last ending with kNoticeMoreText: a key shows the next page, Esc closes at once. lastKey
// holds the key that closed the notice.
void ShowNoticeRows(const std::vector<std::string>& rows);

// When the last RunThroughShell could not start its program, a notice names the program and
// the system's reason ("doom: Exec format error"); otherwise nothing.
void ShowShellFailure();
// A notice with the reason a file was refused (FileRefused), which was left as it was.
void ShowRefusedFile(std::string_view reason);
