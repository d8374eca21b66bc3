// Test helper of the Windows smoke test: `with_comspec COMSPEC PROGRAM` starts PROGRAM with
// COMSPEC set to the given interpreter (Wine's own environment would name its cmd.exe) on
// the same console, waits for it and ends with its exit code. Ctrl-C and Ctrl-Break belong
// to the program: the helper only outlives them.
#include <windows.h>

#include <cstdio>

namespace {

BOOL WINAPI OutliveBreaks(DWORD event) {
  return event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: with_comspec COMSPEC PROGRAM\n", stderr);
    return 2;
  }
  SetConsoleCtrlHandler(OutliveBreaks, TRUE);
  SetEnvironmentVariableA("COMSPEC", argv[1]);
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION child = {};
  if (!CreateProcessA(argv[2], nullptr, nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                      &child)) {
    std::fprintf(stderr, "with_comspec: cannot start %s\n", argv[2]);
    return 127;
  }
  WaitForSingleObject(child.hProcess, INFINITE);
  DWORD code = 1;
  GetExitCodeProcess(child.hProcess, &code);
  return static_cast<int>(code);
}
