#include "actions/notices.h"

#include <string>
#include <vector>

#include "core/launcher_state.h"
#include "screen/primitives.h"

namespace {

// The text in rows of the notice width, so that a long path is shown whole.
void AppendCut(std::vector<std::string>& rows, std::string_view text) {
  const size_t width = static_cast<size_t>(kNoticeTextWidth);
  for (size_t at = 0; at < text.size(); at += width) rows.emplace_back(text.substr(at, width));
}

}  // namespace

void ShowShellFailure() {
  if (launcher.shellFailure.empty()) return;
  std::vector<std::string> rows = {"The program could not be started:"};
  AppendCut(rows, launcher.shellFailure);
  NoticeBox(rows);
  WaitWholeKey();
}

void ShowRefusedFile(std::string_view reason) {
  std::vector<std::string> rows;
  AppendCut(rows, reason);
  rows.emplace_back("It was left as it is; nothing was read from it or written to it.");
  NoticeBox(rows);
  WaitWholeKey();
}
