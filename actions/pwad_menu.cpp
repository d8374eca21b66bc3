#include "actions/pwad_menu.h"

#include <algorithm>
#include <string>

#include "console/console.h"
#include "core/file_names.h"
#include "core/launcher_state.h"
#include "core/notices.h"
#include "core/shell.h"
#include "platform/files.h"
#include "platform/text_file.h"
#include "screen/primitives.h"
#include "screen/title.h"

namespace {

constexpr int kFirstEntry = 2;  // entry 1 stands before the page's first name and stays empty
constexpr int kLastEntry = kPwadEntries;
constexpr int kPanelColumn = 65;
constexpr int kPanelTop = 2;
constexpr int kPanelInnerWidth = 14;
constexpr int kPanelInnerRows = 19;  // rows 3 to 21, one per entry
constexpr int kNameColumn = 67;
constexpr int kMarkColumns[] = {66, 79};

// Entry i stands on row i + 1; it shows a name only when it differs from the entry before,
// since a repetition marks the end of the list.
bool EntryShown(int i) {
  return !launcher.pwadNames[i].empty() && launcher.pwadNames[i] != launcher.pwadNames[i - 1];
}

// The next match of the running search (the first one when `first`), taken through the
// scratch file; "" once the list has ended.
std::string NextMatch(bool first) {
  bool found = first ? FindFirst("*.wad", kArchiveAttribute, launcher.searchRecord)
                     : FindNext(launcher.searchRecord);
  if (!found) return {};
  ScratchCopy(launcher.searchRecord.name);
  return launcher.scratchText;
}

// The first page, from the first match on: every match is shown, the first one too.
void StartPwadList() {
  launcher.pwadAhead = NextMatch(true);
  FillPwadPage();
}

void WriteMarks(int row, char mark) {
  for (int column : kMarkColumns) {
    MoveCursor(column, row);
    WriteText(mark);
  }
}

// A notice in the menu's place, at least as wide as every one drawn since the menu opened, so
// that it covers an earlier, wider one whole.
void ShowPwadNotice(const Notice& notice, const std::string& text) {
  const int width = std::max(NoticeWidth(notice, text), static_cast<int>(launcher.pwadNoticeWidth));
  launcher.pwadNoticeWidth = static_cast<SmallInt>(width);
  MessageBox(notice.column, notice.row, width, text);
}

void DrawCursorMarks() {
  SetBackColour(Red);
  SetTextColour(White);
  int row = launcher.pwadCursor + 1;
  if (launcher.pwadCursor > kFirstEntry) WriteMarks(row - 1, ' ');
  WriteMarks(row, '*');
  if (launcher.pwadCursor < kLastEntry) WriteMarks(row + 1, ' ');
}

}  // namespace

void PwadMenu() {
  AssignFile(launcher.sharedTextFile, kPwadListFileName);
  RewriteFile(launcher.sharedTextFile);
  CloseFile(launcher.sharedTextFile);
  launcher.extraPwads.clear();
  for (int i = 0; i <= kPwadEntries; ++i) {
    launcher.pwadNames[i].clear();
    launcher.pwadChosen[i].clear();
  }
  launcher.pwadPagesForward = 0;
  launcher.pwadCursor = kFirstEntry;
  launcher.pwadNoticeWidth = 0;
  DrawPwadPanel();
  StartPwadList();
  for (;;) {
    DrawCursorMarks();
    // Keys are compared as characters, so a typed "H" or "P" moves the cursor as well.
    switch (ReadKey()) {
      case ScanCode::Up:
        --launcher.pwadCursor;
        break;
      case ScanCode::Down:
        ++launcher.pwadCursor;
        break;
      case KeyCode::Enter:
        ChoosePwad();
        break;
      default:
        break;
    }
    if (launcher.lastKey == KeyCode::Esc) break;
    launcher.pwadRestart = 0;
    if (launcher.pwadCursor < kFirstEntry) {
      if (launcher.pwadPagesForward > 0) {
        PwadPageBack();
      } else {
        launcher.pwadCursor = kFirstEntry;
      }
    }
    if (!launcher.pwadAhead.empty()) {
      PwadPageForward();
    } else if (launcher.pwadCursor > kLastEntry) {
      launcher.pwadCursor = kLastEntry;
    }
    if (launcher.pwadRestart == 1) StartPwadList();
  }
  EndSearch(launcher.searchRecord);
  ClearScreen();
  SetTextColour(Yellow);
  SetBackColour(Blue);
  DrawTitleFrame();
}

void DrawPwadPanel() {
  SetBackColour(Red);
  SetTextColour(Yellow);
  DrawBox(kPanelColumn, kPanelTop, kPanelInnerWidth, kPanelInnerRows);
  MoveCursor(kPanelColumn + 5, kPanelTop);  // the title after four dashes
  WriteText("PWADS");
}

void FillPwadPage() {
  launcher.pwadNames[1].clear();
  for (int i = kFirstEntry; i <= kLastEntry; ++i) {
    std::string name = i == kFirstEntry ? launcher.pwadAhead : NextMatch(false);
    // Past the last match every entry repeats the one before, which marks the end of the list.
    launcher.pwadNames[i] = name.empty() ? launcher.pwadNames[i - 1] : name;
    SetBackColour(Red);
    SetTextColour(White);
    if (EntryShown(i)) {
      MoveCursor(kNameColumn, i + 1);
      WriteText(launcher.pwadNames[i]);
    }
  }
  // One match read ahead: the first name of the next page, so that Down past the last row
  // turns the page exactly when there is more to show.
  launcher.pwadAhead = NextMatch(false);
}

void PwadPageForward() {
  if (launcher.pwadCursor <= kLastEntry) return;
  ++launcher.pwadPagesForward;
  launcher.pwadCursor = kFirstEntry;
  DrawPwadPanel();
  FillPwadPage();
}

// The search only goes forward, so going back starts it again at the first page.
void PwadPageBack() {
  launcher.pwadPagesForward = 0;
  launcher.pwadCursor = kLastEntry;
  DrawPwadPanel();
  launcher.pwadRestart = 1;
}

void ChoosePwad() {
  int c = launcher.pwadCursor;
  if (c < kFirstEntry || c > kLastEntry) return;
  // A row that shows no name holds only a repetition: nothing to add.
  if (!EntryShown(c)) return;
  const std::string& name = launcher.pwadNames[c];
  // Only whole names go into the list: a cut name would load the wrong file. A name that does
  // not fit is said so and left out.
  if (launcher.extraPwads.size() + 1 + name.size() > kShortTextLimit) {
    ShowPwadNotice(kPwadNoRoomNotice, std::string(kPwadNoRoomNotice.text) + name);
    return;
  }
  launcher.pwadChosen[c] = name;
  ShowPwadNotice(kPwadAddedNotice, name + std::string(kPwadAddedNotice.text));
  for (int i = kFirstEntry; i <= kLastEntry; ++i) {
    const std::string& chosen = launcher.pwadChosen[i];
    if (chosen.empty() || chosen != launcher.pwadNames[i]) continue;
    launcher.extraPwads += ' ';
    launcher.extraPwads += chosen;
  }
  for (std::string& chosen : launcher.pwadChosen) chosen.clear();
}
