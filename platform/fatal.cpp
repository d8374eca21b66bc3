/*
 * Both ways out present the screen before throwing ProgramEnd, so the last drawing is shown.
 */
#include "platform/fatal.h"

#include <cstdio>

#include "console/console.h"

std::string FatalReportLine(int errorNumber, unsigned place) {
  char line[48];
  // The high 16 bits come first: place 0x12345 prints as 0001:2345.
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
