#include "actions/notices.h"

#include <algorithm>
#include <string>
#include <vector>

#include "console/console.h"
#include "core/launcher_state.h"
#include "core/notices.h"
#include "screen/primitives.h"

namespace {

// `row` in rows of the box's width: broken at the last blank that fits (the blanks there are
// dropped), or at the width where the row has no such blank.
void AppendBoxRows(std::vector<std::string>& rows, std::string_view row) {
  const size_t width = static_cast<size_t>(kNoticeTextWidth);
  bool broken = false;
  while (row.size() > width) {
    broken = true;
    const size_t blank = row.find_last_of(' ', width);
    const size_t wordEnd =
        blank == std::string_view::npos ? blank : row.find_last_not_of(' ', blank);
    if (wordEnd == std::string_view::npos) {
      rows.emplace_back(row.substr(0, width));
      row.remove_prefix(width);
      continue;
    }
    rows.emplace_back(row.substr(0, wordEnd + 1));
    row.remove_prefix(std::min(row.find_first_not_of(' ', blank), row.size()));
  }
  // Blanks that ended a broken row leave no empty row behind.
  if (!broken || !row.empty()) rows.emplace_back(row);
}

// More rows than one box holds, page by page. The screen under the notice comes back before
// each next page, so a shorter last page leaves nothing of the one before it.
void ShowNoticePages(const std::vector<std::string>& rows) {
  size_t widest = kNoticeMoreText.size();
  for (const std::string& row : rows) widest = std::max(widest, row.size());
  const ConsoleScreen under = console;
  const size_t pageRows = static_cast<size_t>(kNoticePageRows);
  size_t at = 0;
  for (;;) {
    const bool last = rows.size() - at <= pageRows;
    const size_t end = last ? rows.size() : at + pageRows - 2;
    std::vector<std::string> page(rows.begin() + at, rows.begin() + end);
    at = end;
    if (!last) {
      // A blank row at a page's end or start would only space out the page break.
      while (!page.empty() && page.back().empty()) page.pop_back();
      while (rows[at].empty()) ++at;
      page.emplace_back();
      page.emplace_back(kNoticeMoreText);
    }
    page.front().resize(std::max(page.front().size(), widest), ' ');
    NoticeBox(page);
    WaitWholeKey();
    if (last || launcher.lastKey == KeyCode::Esc) return;
    console = under;
  }
}

}  // namespace

std::vector<std::string> NoticeWidthRows(std::string_view text) {
  const size_t width = static_cast<size_t>(kNoticeTextWidth);
  std::vector<std::string> rows;
  for (size_t at = 0; at < text.size(); at += width) rows.emplace_back(text.substr(at, width));
  return rows;
}

void ShowNoticeRows(const std::vector<std::string>& rows) {
  std::vector<std::string> boxRows;
  for (const std::string& row : rows) AppendBoxRows(boxRows, row);
  if (boxRows.size() > static_cast<size_t>(kNoticePageRows)) {
    // Blank rows at the end would make a page of nothing.
    while (!boxRows.empty() && boxRows.back().empty()) boxRows.pop_back();
  }
  if (boxRows.size() > static_cast<size_t>(kNoticePageRows)) {
    ShowNoticePages(boxRows);
    return;
  }
  NoticeBox(boxRows);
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
