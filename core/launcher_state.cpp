#include "core/launcher_state.h"

#include "core/window_table.h"
#include "platform/console.h"

LauncherState launcher;

void GiveStartValues() {
  EndSearch(launcher.searchRecord);
  launcher = LauncherState{};
  launcher.currentItem = 1;
  launcher.episodeText = "2";
  launcher.mapText = "8";
  for (int w = 1; w <= kWindowCount; ++w) {
    launcher.windowItem[w] = 1;
    launcher.windowX[w] = windowTable[w].startX;
    launcher.windowY[w] = windowTable[w].startY;
  }
  launcher.currentWindow = Map;
  launcher.moveMode = 1;
  launcher.phoneNumber = std::string(kDefaultPhoneNumber);
  launcher.markBackground = Blue;
  launcher.activeFrameColor = Yellow;
  launcher.settingsFileName = "bhrstart.cfg";
}

void ActivateWindow(int w) {
  if (!IsWindow(w)) return;
  launcher.itemCount = windowTable[w].itemCount;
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
