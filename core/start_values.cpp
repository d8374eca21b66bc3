/*
 * Resets the whole launcher state, then lays the start values over it.
 */
#include "core/start_values.h"

#include "console/console.h"
#include "core/file_names.h"
#include "core/launcher_state.h"
#include "core/settings_table.h"

void GiveStartValues() {
  // Comes before the reset, which overwrites the search record.
  EndSearch(launcher.searchRecord);
  launcher = LauncherState{};
  for (const SettingsRow& row : settingsTable) {
    switch (row.kind) {
      case StoredAs::Small:
        *row.small = static_cast<SmallInt>(row.start);
        break;
      case StoredAs::Number:
        *row.number = row.start;
        break;
      case StoredAs::Text:
        row.text->assign(row.startText);
        break;
    }
  }
  // Set after the reset, which would otherwise wipe it.
  launcher.activeFrameColor = Yellow;
  launcher.settingsFileName = std::string(kSettingsFileName);
}
