#include "core/shell.h"

#include <string>

#include "core/launcher_state.h"
#include "platform/process.h"
#include "platform/text_file.h"

void RunThroughShell(std::string_view command) {
  std::string parameters;
  if (!command.empty()) parameters = "/C " + std::string(command);
  launcher.shellFailure = RunCommandInterpreter(parameters);
}

void ScratchCopy(std::string_view text) {
  TextFile& file = launcher.sharedTextFile;
  AssignFile(file, "chstr");
  RewriteFile(file);
  WriteString(file, text);
  CloseFile(file);
  ResetFile(file);
  launcher.scratchText = ReadText(file);
  CloseFile(file);
}

void NumberToText(int16_t value) {
  TextFile& file = launcher.sharedTextFile;
  AssignFile(file, "chvar");
  RewriteFile(file);
  WriteNumber(file, value);
  WriteLineEnd(file);
  CloseFile(file);
  ResetFile(file);
  launcher.scratchText = ReadLineText(file);
  CloseFile(file);
}
