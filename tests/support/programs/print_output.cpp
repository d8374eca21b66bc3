// Stand-in program of the Windows tests, as standins/print_output is on POSIX: writes each
// argument on a line of its own into "args.txt" and its process id into "pid.txt" in the working
// directory; copies "output.txt" to standard output and "error.txt" to standard error when they
// are there; waits the seconds "wait.txt" gives in a copy of itself started with "--wait",
// whose process id goes into "waiter.txt"; ends with the exit code "code.txt" gives (0 without).
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

std::string Contents(const char* name) {
  std::string text;
  if (std::FILE* file = std::fopen(name, "rb")) {
    char buffer[4096];
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
      text.append(buffer, got);
    std::fclose(file);
  }
  return text;
}

void Put(HANDLE handle, const std::string& text) {
  DWORD done = 0;
  for (size_t at = 0; at < text.size(); at += done) {
    if (!WriteFile(handle, text.data() + at, static_cast<DWORD>(text.size() - at), &done,
                   nullptr) ||
        done == 0) {
      return;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "--wait") {
    Sleep(static_cast<DWORD>(std::stoul(Contents("wait.txt"))) * 1000);
    return 0;
  }
  if (std::FILE* args = std::fopen("args.txt", "wb")) {
    for (int i = 1; i < argc; ++i) std::fprintf(args, "%s\n", argv[i]);
    std::fclose(args);
  }
  if (std::FILE* pid = std::fopen("pid.txt", "wb")) {
    std::fprintf(pid, "%lu\n", GetCurrentProcessId());
    std::fclose(pid);
  }
  Put(GetStdHandle(STD_OUTPUT_HANDLE), Contents("output.txt"));
  Put(GetStdHandle(STD_ERROR_HANDLE), Contents("error.txt"));
  if (!Contents("wait.txt").empty()) {
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring line = L"print_output --wait";
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION waiter = {};
    if (CreateProcessW(self, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                       &waiter)) {
      if (std::FILE* file = std::fopen("waiter.txt", "wb")) {
        std::fprintf(file, "%lu\n", waiter.dwProcessId);
        std::fclose(file);
      }
      WaitForSingleObject(waiter.hProcess, INFINITE);
    }
  }
  const std::string code = Contents("code.txt");
  return code.empty() ? 0 : std::stoi(code);
}
