#include "platform/fatal.h"

#include <algorithm>
#include <cstdio>

#include "platform/console.h"

namespace {

// A cursor placed off the screen writes nothing, but the closing line must be seen: it goes
// to the nearest cell of the screen, where the terminal shows the cursor.
void BringCursorOnScreen() {
  MoveCursor(std::clamp(console.cursorColumn, 1, kScreenColumns),
             std::clamp(console.cursorRow, 1, kScreenRows));
}

}  // namespace

std::string FatalReportLine(int errorNumber, unsigned place) {
  char line[48];
  std::snprintf(line, sizeof line, "Runtime error %03d at %04X:%04X.", errorNumber % 1000,
                (place >> 16) & 0xFFFF, place & 0xFFFF);
  return line;
}

void FatalIoStop(int errorNumber, unsigned place) {
  BringCursorOnScreen();
  WriteLine(FatalReportLine(errorNumber, place));
  PresentScreen();
  throw ProgramEnd{errorNumber};
}

void EndProgram(int exitCode) {
  PresentScreen();
  throw ProgramEnd{exitCode};
}

void BreakProgram() {
  BringCursorOnScreen();
  WriteLine("^C");
  PresentScreen();
  throw ProgramEnd{255};
}
