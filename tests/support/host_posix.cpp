#include "support/host.h"

#include <cstdlib>

void SetEnvironmentValue(const std::string& name, const std::string& value) {
  setenv(name.c_str(), value.c_str(), 1);
}

void RemoveEnvironmentValue(const std::string& name) {
  unsetenv(name.c_str());
}

std::string StandInProgram(const std::string& name) {
  return std::string(BHR_TEST_STANDINS) + "/" + name;
}

char PathSeparator() {
  return ':';
}

std::string ProgramFileName(const std::string& name) {
  return name;
}

bool ProgramsNeedExecutePermission() {
  return true;
}
