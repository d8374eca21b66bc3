#include "actions/doc_viewer.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "console/console.h"
#include "core/file_names.h"
#include "core/launcher_state.h"
#include "platform/text_file.h"
#include "screen/primitives.h"

namespace {

constexpr std::string_view kHeader = "                               -*BHR.TXT*-";
constexpr std::string_view kPrompt =
    "             Use Page Up/Page Down to navigate, and ESC to quit";

// Page p shows the lines after kPageEnds[p - 1] up to kPageEnds[p]; page 2 has one line more.
constexpr int kPageEnds[] = {0, 23, 47, 70, 93, 116, 139, 162, 185, 208};
constexpr int kLastPage = static_cast<int>(std::size(kPageEnds)) - 1;

bool IsPageEnd(int lineNo) {
  return std::find(std::begin(kPageEnds) + 1, std::end(kPageEnds), lineNo) != std::end(kPageEnds);
}

constexpr int kPageUp = 1, kPageDown = 2, kQuit = 3;

}  // namespace

void DocumentViewer() {
  launcher.docQuit = 0;
  launcher.docPage = 1;
  ClearScreen();
  // Only the first lines are kept; the file is never read beyond them.
  TextFile& file = launcher.sharedTextFile;
  AssignFile(file, kDocFileName);
  ResetFile(file);
  for (int line = 1; line <= kDocLineCount; ++line) launcher.docLines[line] = ReadLineText(file);
  CloseFile(file);
  SetTextColour(Yellow);
  SetBackColour(Magenta);
  launcher.docLineNo = 0;
  for (;;) {
    ++launcher.docLineNo;
    if (launcher.docLineNo == 1) DrawDocHeader();
    WriteLine(launcher.docLines[launcher.docLineNo]);
    if (!IsPageEnd(launcher.docLineNo)) continue;
    SetTextColour(White);
    MoveCursor(1, 25);
    WriteText(kPrompt);
    SetTextColour(Yellow);
    launcher.docPageKey = 0;
    WaitPageKey();
    if (launcher.docQuit == 1) {
      ClearScreen();
      return;
    }
  }
}

// The header goes on row 13; the 23 lines of page 1 then scroll it up to row 1.
void DrawDocHeader() {
  ClearScreen();
  MoveCursor(1, 1);
  SetTextColour(White);
  MoveCursor(1, 13);
  WriteLine(kHeader);
  SetTextColour(Yellow);
}

// Page keys arrive as 0 and then their scan code; the 0, every other key and a page key that
// would leave pages 1 to 9 are passed over.
void WaitPageKey() {
  while (launcher.docPageKey <= 0) {
    int key = ReadKey();
    if (key == ScanCode::PgUp && launcher.docPage > 1) launcher.docPageKey = kPageUp;
    if (key == ScanCode::PgDn && launcher.docPage < kLastPage) launcher.docPageKey = kPageDown;
    if (key == KeyCode::Esc) launcher.docPageKey = kQuit;
  }
  if (launcher.docPageKey == kQuit) launcher.docQuit = 1;
  if (launcher.docPageKey == kPageUp) --launcher.docPage;
  if (launcher.docPageKey == kPageDown) ++launcher.docPage;
  launcher.docLineNo = kPageEnds[launcher.docPage - 1];
  launcher.docPageKey = 0;
  ClearScreen();
  MoveCursor(1, 1);
}
