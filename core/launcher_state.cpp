/*
 * Holds the launcher's single shared record, whose numbers and flags start at 0.
 */
#include "core/launcher_state.h"

LauncherState launcher;

void SetShortText(std::string& text, std::string_view value) {
  text.assign(value.substr(0, kShortTextLimit));
}
