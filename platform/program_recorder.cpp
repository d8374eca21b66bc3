#include "platform/program_recorder.h"

#include "platform/process_seam.h"

namespace {

std::vector<std::string>* recordedPrograms = nullptr;

void Record(std::string_view parameters) {
  recordedPrograms->emplace_back(parameters);
  CarryOutBuiltInsQuietly(parameters);
}

// A program started directly: its words joined by blanks, without the interpreter's "/C ".
void RecordStart(const std::vector<std::string>& words) {
  std::string line;
  for (const std::string& word : words) line += (line.empty() ? "" : " ") + word;
  recordedPrograms->push_back(line);
}

}  // namespace

void RecordOutsidePrograms(std::vector<std::string>* log) {
  recordedPrograms = log;
  UseCommandRecorder(log ? Record : nullptr);
  UseProgramRecorder(log ? RecordStart : nullptr);
}
