/*
 * Moves the highlighted item between the shared current fields and each window's own slot;
 * remember the old window before activating another, since activation overwrites currentItem.
 */
#include "core/navigation.h"

#include <algorithm>

#include "core/launcher_state.h"
#include "core/menu_items.h"
#include "core/window_table.h"

void ActivateWindow(int w) {
  if (!IsWindow(w)) return;
  launcher.itemCount = windowTable[w].rowCount;
  launcher.currentItem = launcher.windowItem[w];
  launcher.activeX = launcher.windowX[w];
  launcher.activeY = launcher.windowY[w];
}

void RememberItem(int w) {
  if (!IsWindow(w)) return;
  launcher.windowItem[w] = launcher.currentItem;
}

void RememberActiveItem() {
  const int w = launcher.currentWindow;
  RememberItem(w);
  if (HasSeveralColumns(w)) {
    // With 5 items, a remembered 7 becomes 5; currentItem itself keeps 7.
    launcher.windowItem[w] = std::min<SmallInt>(launcher.windowItem[w], ItemCount(w));
  }
}
