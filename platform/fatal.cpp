#include "platform/fatal.h"

#include <cstdio>

#include "console/console.h"

namespace {

// The closing line (the report, "^C") starts a line of its own below everything drawn, in
// the terminal's plain colours, so that the shell's prompt after it stands on a clean line, as
// after Esc. A screen drawn down to its last row scrolls up to make room.
void MoveToClosingLine() {
  SetTextColour(LightGrey);
  SetBackColour(Black);
  int row = RowBelowDrawing();
  if (row > kScreenRows) {
    MoveCursor(1, kScreenRows);
    WriteText('\n');
  } else {
    MoveCursor(1, row);
  }
}

}  // namespace

std::string FatalReportLine(int errorNumber, unsigned place) {
  char line[48];
  std::snprintf(line, sizeof line, "Runtime error %03d at %04X:%04X.", errorNumber % 1000,
                (place >> 16) & 0xFFFF, place & 0xFFFF);
  return line;
}

void FatalIoStop(int errorNumber, unsigned place) {
  MoveToClosingLine();
  WriteLine(FatalReportLine(errorNumber, place));
  PresentScreen();
  throw ProgramEnd{errorNumber};
}

void EndProgram(int exitCode) {
  PresentScreen();
  throw ProgramEnd{exitCode};
}

void BreakProgram() {
  MoveToClosingLine();
  WriteLine("^C");
  PresentScreen();
  throw ProgramEnd{255};
}
