/*
 * Runs outside programs, and passes text and numbers through scratch files into
 * launcher.scratchText. Both scratch operations use the one launcher.sharedTextFile, so each
 * closes it before returning.
 */
#include "core/shell.h"

#include <string>

#include "core/file_names.h"
#include "core/launcher_state.h"
#include "platform/process.h"
#include "platform/text_file.h"

void RunThroughShell(std::string_view command) {
  std::string parameters;
  // An empty command leaves the parameters empty as well, without "/C ".
  if (!command.empty()) parameters = "/C " + std::string(command);
  launcher.shellFailure = RunCommandInterpreter(parameters);
}

void StartProgram(const std::vector<std::string>& words, std::string_view folder) {
  launcher.shellFailure = RunProgramIn(folder, words);
}

void ScratchCopy(std::string_view text) {
  TextFile& file = launcher.sharedTextFile;
  AssignFile(file, kScratchTextFileName);
  RewriteFile(file);
  WriteString(file, text);
  CloseFile(file);
  // Reopens for reading what was just written, which is why the file is closed first.
  ResetFile(file);
  launcher.scratchText = ReadText(file);
  CloseFile(file);
}

void NumberToText(int16_t value) {
  TextFile& file = launcher.sharedTextFile;
  AssignFile(file, kScratchNumberFileName);
  RewriteFile(file);
  WriteNumber(file, value);
  WriteLineEnd(file);
  CloseFile(file);
  ResetFile(file);
  launcher.scratchText = ReadLineText(file);
  CloseFile(file);
}
