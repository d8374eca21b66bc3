/*
 * Stores the launcher's fields as plain text and reads them back, one line per row of
 * settingsTable. Saving and loading walk that table in the same order and no line names its field,
 * so moving, adding or removing a row shifts what existing files mean. At start-up a shell command
 * supplies the file when the directory search does not find it.
 */
#include "actions/settings.h"

#include "console/console.h"
#include "core/file_names.h"
#include "core/launcher_state.h"
#include "core/settings_table.h"
#include "core/shell.h"
#include "platform/files.h"
#include "platform/text_file.h"
#include "screen/title.h"

void SaveSettings(std::string_view fileName) {
  // The "0" stays in extraPwads after the save, so the field in memory is no longer empty either.
  if (launcher.extraPwads.empty()) launcher.extraPwads.assign(1, '0');
  TextFile& file = launcher.sharedTextFile;
  AssignFile(file, fileName);
  file.durable = true;
  RewriteFile(file);
  for (const SettingsRow& row : settingsTable) {
    switch (row.kind) {
      case StoredAs::Small:
        WriteNumber(file, *row.small);
        break;
      case StoredAs::Number:
        WriteNumber(file, *row.number);
        break;
      case StoredAs::Text:
        WriteString(file, *row.text);
        break;
    }
    WriteLineEnd(file);
  }
  CloseFile(file);
}

void LoadSettings(std::string_view fileName) {
  SetBackColour(Blue);
  ClearScreen();
  TextFile& file = launcher.sharedTextFile;
  AssignFile(file, fileName);
  ResetFile(file);
  for (const SettingsRow& row : settingsTable) {
    if (row.kind == StoredAs::Text) {
      *row.text = ReadLineText(file);
      continue;
    }
    Number value = ReadNumber(file);
    SkipLine(file);
    // Only the low 16 bits reach a small field: 65537 in the file loads as 1.
    if (row.kind == StoredAs::Small) {
      *row.small = static_cast<SmallInt>(static_cast<uint16_t>(value));
    } else {
      *row.number = value;
    }
  }
  CloseFile(file);
  DrawTitleFrame();
}

void EnsureSettingsFile() {
  FindFirst(kSettingsFileSearchName, kArchiveAttribute, launcher.searchRecord);
  ScratchCopy(launcher.searchRecord.name);
  // The spelling must match exactly; a name that differs only in case counts as absent.
  if (launcher.scratchText != kSettingsFileSearchName) {
    launcher.shellCommand = std::string(kFirstCopyCommand);
    RefuseAnythingButAFile(launcher.settingsFileName);  // never copied into or over it
    RunThroughShell(launcher.shellCommand);
  }
}
