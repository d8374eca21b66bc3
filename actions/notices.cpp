#include "actions/notices.h"

#include <string>
#include <vector>

#include "core/launcher_state.h"
#include "screen/primitives.h"

std::vector<std::string> NoticeWidthRows(std::string_view text) {
  const size_t width = static_cast<size_t>(kNoticeTextWidth);
  std::vector<std::string> rows;
  for (size_t at = 0; at < text.size(); at += width) rows.emplace_back(text.substr(at, width));
  return rows;
}

void ShowNoticeRows(const std::vector<std::string>& rows) {
  NoticeBox(rows);
  WaitWholeKey();
}

void ShowShellFailure() {
  if (launcher.shellFailure.empty()) return;
  std::vector<std::string> rows = NoticeWidthRows(launcher.shellFailure);
  rows.insert(rows.begin(), "The program could not be started:");
  ShowNoticeRows(rows);
}

void ShowRefusedFile(std::string_view reason) {
  std::vector<std::string> rows = NoticeWidthRows(reason);
  rows.emplace_back("It was left as it is; nothing was read from it or written to it.");
  ShowNoticeRows(rows);
}
