#pragma once
// The nine menu windows as data: frame counts, size, item column, item count, start place
// and Window-Move bounds. Read by the main loop, the window drawing and the entry prompts.

#include "core/window_id.h"

struct WindowGeometry {
  const char* title = "";
  int dashCount = 0;  // the four counts of the window's frame
  int padCount = 0;
  int rowCount = 0;  // item rows
  int fillCount = 0;
  int width = 0;       // derived: the columns of every line of the frame
  int itemOffset = 0;  // the items' "( )" starts at column + itemOffset
  int itemCount = 0;   // what the main loop moves through
  int startX = 0;      // the place of a fresh start
  int startY = 0;
  int rightBound = 0;  // derived: the last column and row Window-Move mode lets the window
  int downBound = 0;   // reach, so that it stays inside the title frame
  const char* const* labels = nullptr;  // items 1..n at labels[0..n-1]
  int labelCount = 0;
};

// A frame with n body rows has its top line at most on row kLowestFrameTop - n, so that its
// bottom border stays on row 23, inside the title frame.
constexpr int kLowestFrameTop = 22;

// ComPort shows four items in two rows; its item count is that of its rows.
constexpr int kComPortItems = 4;

// Indexed by WindowId; entry 0 is empty.
extern const WindowGeometry windowTable[kWindowCount + 1];
