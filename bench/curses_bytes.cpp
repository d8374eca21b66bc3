// Draws the frames of the standard run with ncurses on the terminal it is started on, every
// cell with attrset and mvaddstr, one refresh per frame. The measuring script counts what
// reaches the terminal: after each step this program writes one byte to the file descriptor
// BHR_SIGNAL_FD and waits for one byte on BHR_GO_FD before it goes on. Run with an empty
// scratch directory as the argument.

#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>

#include "bench/frame_sequence.h"
#include "console/cp437.h"
#include "console/renderer.h"

// Last: curses defines short names (move, refresh, clear) as macros.
#include <curses.h>

namespace {

int PairOf(const Cell& cell) {
  return 1 + (cell.fg & 15) * 8 + (cell.bg & 7);
}

void DrawFrame(const Frame& frame) {
  for (int row = 0; row < kScreenRows; ++row) {
    for (int column = 0; column < kScreenColumns; ++column) {
      const Cell& cell = frame.screen.cells[row][column];
      attrset(COLOR_PAIR(PairOf(cell)));
      mvaddstr(row, column, Cp437ToUtf8(cell.glyph).c_str());
    }
  }
  int column = frame.screen.cursorColumn, row = frame.screen.cursorRow;
  move(std::clamp(row, 1, kScreenRows) - 1, std::clamp(column, 1, kScreenColumns) - 1);
  refresh();
}

int signalFd = -1, goFd = -1;

void Sync() {
  char byte = 'F';
  if (write(signalFd, &byte, 1) != 1 || read(goFd, &byte, 1) != 1) _exit(3);
}

}  // namespace

int main(int argc, char** argv) {
  const char* signalText = std::getenv("BHR_SIGNAL_FD");
  const char* goText = std::getenv("BHR_GO_FD");
  if (argc != 2 || !signalText || !goText || chdir(argv[1]) != 0) {
    std::fprintf(stderr, "usage: BHR_SIGNAL_FD=N BHR_GO_FD=M bhr_curses_bytes SCRATCH_DIRECTORY\n");
    return 2;
  }
  signalFd = std::atoi(signalText);
  goFd = std::atoi(goText);
  WriteSettingsFile(0, 1, 1);
  std::vector<Step> steps = StandardSteps();
  RecordRun(steps);

  std::setlocale(LC_ALL, "");
  SCREEN* screen = newterm(nullptr, stdout, stdin);
  if (!screen) return 4;
  raw();
  noecho();
  start_color();
  for (int fg = 0; fg < 16; ++fg) {
    for (int bg = 0; bg < 8; ++bg) init_pair(1 + fg * 8 + bg, AnsiColour(fg), AnsiColour(bg));
  }
  for (const Step& step : steps) {
    for (const Frame& frame : step.frames) DrawFrame(frame);
    Sync();
  }
  endwin();
  delscreen(screen);
  return 0;
}
