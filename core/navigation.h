#pragma once
// Moving between the nine windows: each window keeps its own highlighted item.

// Loads the item count, remembered item and place of window w (1-9; others change nothing).
void ActivateWindow(int w);
// Stores currentItem as window w's remembered item (1-9; others change nothing).
void RememberItem(int w);
// Stores the current item as the active window's remembered one; a window of several columns
// keeps it within its items.
void RememberActiveItem();
