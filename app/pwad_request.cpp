#include "app/pwad_request.h"

#include "actions/pwad_menu.h"
#include "core/launcher_state.h"
#include "core/menu_items.h"
#include "core/navigation.h"
#include "screen/menu_windows.h"
#include "screen/title.h"

namespace {

// The item that asks for the panel, found by the choice it sets.
constexpr ItemPosition kPwadItem = PositionOf(&launcher.pwadRequest);
static_assert(kPwadItem.item != 0, "a menu row sets the PWAD request");

}  // namespace

void OpenRequestedPwadMenu() {
  if (!IsOn(launcher.pwadRequest)) return;
  MarkItem(kPwadItem.window, kPwadItem.item);
  // Asked once: a menu that stops half-way (a refused file) does not open again.
  launcher.pwadRequest = 0;
  PwadMenu();
  DrawTitleFrame();
  PlaceCursor(launcher.itemCount, launcher.currentItem, launcher.currentWindow, launcher.activeX,
              launcher.activeY);
  DrawChoiceMarks();
}
