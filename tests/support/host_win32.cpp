#include "support/host.h"

#include <windows.h>

#include <cstdlib>
#include <filesystem>

void SetEnvironmentValue(const std::string& name, const std::string& value) {
  _putenv_s(name.c_str(), value.c_str());
}

// An empty value takes the variable out of the environment.
void RemoveEnvironmentValue(const std::string& name) {
  _putenv_s(name.c_str(), "");
}

// The scripts' counterparts are programs built into "standins" beside the test program; the
// script's ending goes.
std::string StandInProgram(const std::string& name) {
  wchar_t self[MAX_PATH];
  DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::filesystem::path folder = std::filesystem::path(std::wstring(self, length)).parent_path();
  return (folder / BHR_TEST_STANDINS / (name.substr(0, name.find('.')) + ".exe")).string();
}

char PathSeparator() {
  return ';';
}

std::string ProgramFileName(const std::string& name) {
  return name + ".exe";
}

bool ProgramsNeedExecutePermission() {
  return false;
}

bool ProcessRuns(long pid) {
  HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
  if (!process) return false;
  const bool runs = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
  CloseHandle(process);
  return runs;
}
