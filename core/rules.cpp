/*
 * Switches patchLevels on for a fixed level's flag of exactly 1, and never switches it off.
 */
#include "core/rules.h"

#include "core/launcher_state.h"
#include "core/menu_items.h"

void ApplyChoiceRules() {
  for (const MenuItem& item : menuItems) {
    if (item.mark == MarkShows::FixedLevel && IsOn(*item.flag)) launcher.patchLevels = 1;
  }
}
