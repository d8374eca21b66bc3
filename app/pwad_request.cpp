#include "app/pwad_request.h"

#include "actions/pwad_menu.h"
#include "core/launcher_state.h"
#include "core/navigation.h"
#include "screen/menu_windows.h"
#include "screen/title.h"

namespace {

constexpr int kPwadItem = 11;

}  // namespace

void OpenRequestedPwadMenu() {
  if (!IsOn(launcher.pwadRequest)) return;
  MarkItem(Map, kPwadItem);
  // Asked once: a menu that stops half-way (a refused file) does not open again.
  launcher.pwadRequest = 0;
  PwadMenu();
  DrawTitleFrame();
  PlaceCursor(launcher.itemCount, launcher.currentItem, launcher.currentWindow, launcher.activeX,
              launcher.activeY);
  DrawChoiceMarks();
}
