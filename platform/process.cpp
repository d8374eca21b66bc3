#include "platform/process.h"

void RunCommandInterpreter(std::string_view) {}
void RunBuiltInInterpreter(std::string_view) {}
void RecordOutsidePrograms(std::vector<std::string>*) {}
void SpeakerOff() {}
