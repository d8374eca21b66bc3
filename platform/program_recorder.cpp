#include "platform/program_recorder.h"

#include "platform/process_seam.h"

namespace {

std::vector<std::string>* recordedPrograms = nullptr;

void Record(std::string_view parameters) {
  recordedPrograms->emplace_back(parameters);
  CarryOutBuiltInsQuietly(parameters);
}

}  // namespace

void RecordOutsidePrograms(std::vector<std::string>* log) {
  recordedPrograms = log;
  UseCommandRecorder(log ? Record : nullptr);
}
