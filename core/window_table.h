#pragma once
// The nine menu windows as data: frame counts, size, item column, item count, start place
// and Window-Move bounds. Read by the main loop, the window drawing and the entry prompts.

#include "core/launcher_state.h"

struct WindowGeometry {
  const char* title;
  int dashCount;
  int padCount;
  int rowCount;  // item rows
  int fillCount;
  int width;
  int itemOffset;  // the items' "( )" starts at column + itemOffset
  int itemCount;
  int startX;
  int startY;
  int rightBound;             // 79 - width
  int downBound;              // 22 - rowCount
  const char* const* labels;  // items 1..n at labels[0..n-1]
  int labelCount;
};

// ComPort shows four items in two rows; its item count is that of its rows.
constexpr int kComPortItems = 4;

// Indexed by WindowId; entry 0 is empty.
extern const WindowGeometry windowTable[kWindowCount + 1];
