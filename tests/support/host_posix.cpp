/*
 * Answers for POSIX what the tests' set-up asks of its host; a process counts as running when
 * signal 0 reaches it and /proc does not show it as ended.
 */
#include "support/host.h"

#include <signal.h>

#include <cstdlib>
#include <fstream>
#include <string>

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

bool ProcessRuns(long pid) {
  if (pid <= 0 || kill(static_cast<pid_t>(pid), 0) != 0) return false;
  // The state after the name in brackets: Z for an ended one that is not yet reaped.
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The name may hold brackets itself, so the last one counts. Without text from /proc the process
  // counts as running.
  const size_t close = text.rfind(')');
  return close == std::string::npos || close + 2 >= text.size() || text[close + 2] != 'Z';
}
