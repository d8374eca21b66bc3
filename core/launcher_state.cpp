#include "core/launcher_state.h"

#include "core/window_table.h"

LauncherState launcher;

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

void SetShortText(std::string& text, std::string_view value) {
  text.assign(value.substr(0, kShortTextLimit));
}
