#include <windows.h>

#include <cstdlib>

#include "console/console_backend.h"
#include "console/windows_rules.h"
#include "platform/files.h"
#include "platform/process_host.h"
#include "platform/text_file.h"
#include "platform/win32_text.h"

namespace {

bool IsRegularFile(const std::string& path) {
  DWORD attributes = GetFileAttributesW(WideText(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES &&
         !(attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE));
}

bool EndsWithProgramExtension(const std::string& name) {
  if (name.size() < 4) return false;
  std::string_view extension = std::string_view(name).substr(name.size() - 4);
  return SameNameIgnoringCase(extension, ".com") || SameNameIgnoringCase(extension, ".exe");
}

// The file `name` in `folder` ("" is the working directory).
std::string InFolder(const std::string& folder, const std::string& name) {
  return folder.empty() || folder.back() == '\\' || folder.back() == '/' ? folder + name
                                                                         : folder + "\\" + name;
}

// The program `word` names in `folder` ("" is the working directory): the word itself when it
// ends in .com or .exe, else the word with .com, then with .exe, as DOS looks for them. The
// file system ignores case by itself.
std::string FindInFolder(const std::string& folder, const std::string& word) {
  std::string base = InFolder(folder, word);
  if (EndsWithProgramExtension(word)) return IsRegularFile(base) ? base : std::string();
  for (const char* extension : {".com", ".exe"}) {
    if (IsRegularFile(base + extension)) return base + extension;
  }
  return {};
}

// The same file under two names (links, case, a path through another folder).
bool SameFile(const std::string& a, const std::string& b) {
  BY_HANDLE_FILE_INFORMATION info[2];
  const std::string* names[2] = {&a, &b};
  for (int i = 0; i < 2; ++i) {
    HANDLE handle = CreateFileW(WideText(*names[i]).c_str(), 0,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    bool known = GetFileInformationByHandle(handle, &info[i]);
    CloseHandle(handle);
    if (!known) return false;
  }
  return info[0].dwVolumeSerialNumber == info[1].dwVolumeSerialNumber &&
         info[0].nFileIndexHigh == info[1].nFileIndexHigh &&
         info[0].nFileIndexLow == info[1].nFileIndexLow;
}

// The system's text for an error number, without its closing full stop and line end; the
// number itself where the system has no text that code page 437 can show.
std::string SystemErrorText(DWORD error) {
  wchar_t* text = nullptr;
  DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring wide(text ? text : L"", length);
  if (text) LocalFree(text);
  // Some texts name the program as "%1" ("%1 is not a valid Win32 application").
  for (size_t at; (at = wide.find(L"%1")) != std::wstring::npos;) wide.replace(at, 2, L"the file");
  while (!wide.empty() && (wide.back() == L'\r' || wide.back() == L'\n' || wide.back() == L' ' ||
                           wide.back() == L'.')) {
    wide.pop_back();
  }
  std::string narrow;
  if (wide.empty() || !NarrowText(wide, narrow)) narrow = "error " + std::to_string(error);
  return narrow;
}

// Starts the program with this command line and waits for it; the console, the standard
// handles and the environment are the launcher's. Its exit status is never looked at.
// Returns "" once it has run, else the system's reason why it could not be started.
std::string StartWithCommandLine(const std::string& program, const std::string& commandLine,
                                 const std::string& folder = {}) {
  std::wstring line = WideText(commandLine);
  std::wstring directory = WideText(folder);
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION child = {};
  if (!CreateProcessW(WideText(program).c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                      directory.empty() ? nullptr : directory.c_str(), &startup, &child)) {
    return SystemErrorText(GetLastError());
  }
  WaitForSingleObject(child.hProcess, INFINITE);
  DWORD code = 0;
  if (GetExitCodeProcess(child.hProcess, &code)) LastHostEnding().exitCode = static_cast<int>(code);
  CloseHandle(child.hThread);
  CloseHandle(child.hProcess);
  return {};
}

// While an outside program runs, Ctrl-C and Ctrl-Break are the program's: the launcher
// takes them as handled and so ignores them. (Ignoring them with no handler at all would be
// inherited by the program.)
BOOL WINAPI IgnoreBreakWhileChildRuns(DWORD event) {
  return event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT;
}

}  // namespace

// The interpreter's messages go straight to the console, which is in its normal mode then.
void HostSay(std::string_view text) {
  HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode, done;
  if (GetConsoleMode(output, &mode)) {
    std::wstring line = WideText(std::string(text) + "\r\n");
    WriteConsoleW(output, line.data(), static_cast<DWORD>(line.size()), &done, nullptr);
  } else {
    std::string line = std::string(text) + "\r\n";
    WriteFile(output, line.data(), static_cast<DWORD>(line.size()), &done, nullptr);
  }
}

bool HostIsRegularFile(const std::string& path) {
  return IsRegularFile(path);
}

bool HostIsDirectory(const std::string& path) {
  DWORD attributes = GetFileAttributesW(WideText(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool HostSameFile(const std::string& a, const std::string& b) {
  return SameFile(a, b);
}

std::string HostLeafName(const std::string& path) {
  size_t slash = path.find_last_of("/\\");
  return path.substr(slash == std::string::npos ? 0 : slash + 1);
}

std::string HostPathInFolder(const std::string& folder, const std::string& leaf) {
  return folder + "\\" + leaf;
}

bool HostCopyFileReplacing(const std::string& from, const std::string& to) {
  // Into a file beside the target first, so a failed copy leaves the old target whole.
  size_t slash = to.find_last_of("/\\");
  std::string temp = (slash == std::string::npos ? std::string() : to.substr(0, slash + 1)) +
                     ".bhrcopy-" + std::to_string(GetCurrentProcessId()) + ".tmp";
  std::wstring wideTemp = WideText(temp), wideTo = WideText(to);
  int unfinished = NoteUnfinishedFile(temp);
  bool ok = CopyFileW(WideText(from).c_str(), wideTemp.c_str(), FALSE) &&
            MoveFileExW(wideTemp.c_str(), wideTo.c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  if (!ok) DeleteFileW(wideTemp.c_str());
  ForgetUnfinishedFile(unfinished);
  return ok;
}

namespace {

// The working directory first, then every folder on PATH, each asked with `look` (folder,
// word); a word with a folder in it is looked for there only.
template <typename Look>
std::string Find(const std::string& word, Look look) {
  size_t slash = word.find_last_of("/\\:");
  if (slash != std::string::npos) {
    return look(word.substr(0, slash + 1), word.substr(slash + 1));
  }
  std::string found = look("", word);
  if (!found.empty()) return found;
  const char* path = std::getenv("PATH");
  std::string_view rest = path ? path : "";
  while (!rest.empty()) {
    size_t semicolon = rest.find(';');
    std::string folder(rest.substr(0, semicolon));
    if (!folder.empty()) found = look(folder, word);
    if (!found.empty()) return found;
    if (semicolon == std::string_view::npos) break;
    rest.remove_prefix(semicolon + 1);
  }
  return {};
}

}  // namespace

std::string HostFindProgram(const std::string& word) {
  return Find(word, FindInFolder);
}

// A file named exactly the word, whatever its ending: only a .com or .exe is a program here.
std::string HostFindFile(const std::string& word) {
  return Find(word, [](const std::string& folder, const std::string& leaf) {
    std::string file = InFolder(folder, leaf);
    return IsRegularFile(file) ? file : std::string();
  });
}

std::string HostSignalName(int) {
  return {};
}

// Any key pressed in the console while it is in its normal mode; keys pressed before are
// dropped.
void HostWaitAnyKey(std::string_view prompt) {
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  DWORD mode;
  if (!GetConsoleMode(input, &mode)) return;
  HostSay(prompt);
  FlushConsoleInputBuffer(input);
  for (;;) {
    INPUT_RECORD record;
    DWORD read = 0;
    if (!ReadConsoleInputW(input, &record, 1, &read) || read == 0) return;
    if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown) break;
  }
  FlushConsoleInputBuffer(input);
}

std::string HostGamesFolder() {
  return {};
}

std::string HostFinalPath(const std::string& path) {
  HANDLE handle =
      CreateFileW(WideText(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return path;
  wchar_t buffer[MAX_PATH * 4];
  DWORD length = GetFinalPathNameByHandleW(handle, buffer, MAX_PATH * 4, FILE_NAME_NORMALIZED);
  CloseHandle(handle);
  std::string final;
  if (length == 0 || length >= MAX_PATH * 4) return path;
  if (!NarrowText(std::wstring_view(buffer, length), final)) return path;
  return final;
}

// Windows always sets COMSPEC, to its own cmd.exe: that one does not count as the user's choice.
bool HostInterpreterIsSystemDefault() {
  const char* comspec = std::getenv("COMSPEC");
  const char* root = std::getenv("SystemRoot");
  if (!comspec || !root) return false;
  return SameNameIgnoringCase(comspec, std::string(root) + "\\System32\\cmd.exe");
}

bool HostGraphicalSessionMissing() {
  return false;
}

std::string HostStartAndWait(const std::string& program, const std::vector<std::string>& words,
                             const std::string& folder) {
  return StartWithCommandLine(program, WindowsCommandLine(words), folder);
}

// cmd.exe reads its command line itself: the command is escaped so that nothing in it is
// taken as cmd's own syntax, and the program it names gets the text as it stands.
std::string HostStartInterpreter(const std::string& comspec, std::string_view parameters) {
  return StartWithCommandLine(comspec,
                              QuoteWindowsArgument(comspec) + " " + EscapeForCmd(parameters));
}

namespace {

// The program whose output is read: its process, the pipe's reading end with the read that is
// under way on it, and how it ended.
struct Reading {
  HANDLE process = nullptr;
  HANDLE job = nullptr;  // the program and what it starts, ended as one
  HANDLE pipe = INVALID_HANDLE_VALUE;
  HANDLE readDone = nullptr;
  OVERLAPPED overlapped = {};
  char buffer[4096];
  bool readPending = false;
  bool pipeOpen = false;
  ProgramEnding ending;
};
Reading reading;

// Starts the next read on the pipe; false once the pipe is at its end.
bool StartPipeRead() {
  ResetEvent(reading.readDone);
  reading.overlapped = {};
  reading.overlapped.hEvent = reading.readDone;
  if (ReadFile(reading.pipe, reading.buffer, sizeof reading.buffer, nullptr, &reading.overlapped) ||
      GetLastError() == ERROR_IO_PENDING) {
    reading.readPending = true;
    return true;
  }
  return false;
}

void ClosePipe() {
  if (reading.readPending) {
    CancelIoEx(reading.pipe, &reading.overlapped);
    DWORD ignored;
    GetOverlappedResult(reading.pipe, &reading.overlapped, &ignored, TRUE);
    reading.readPending = false;
  }
  if (reading.pipe != INVALID_HANDLE_VALUE) CloseHandle(reading.pipe);
  reading.pipe = INVALID_HANDLE_VALUE;
  reading.pipeOpen = false;
}

void ForgetReading(bool byItself) {
  ClosePipe();
  reading.ending = {};
  DWORD code = 0;
  if (byItself && GetExitCodeProcess(reading.process, &code)) {
    reading.ending.byItself = true;
    reading.ending.exitCode = static_cast<int>(code);
  }
  CloseHandle(reading.process);
  reading.process = nullptr;
  if (reading.job) CloseHandle(reading.job);
  reading.job = nullptr;
  if (reading.readDone) CloseHandle(reading.readDone);
  reading.readDone = nullptr;
}

}  // namespace

// The output comes through a named pipe of the launcher's own, read with overlapped reads so
// that a read can wait with a time limit; the program gets its writing end as its standard
// output and error, and the NUL device as its input.
std::string HostStartReading(const std::vector<std::string>& words) {
  static unsigned serial = 0;
  const std::wstring name = L"\\\\.\\pipe\\bhrstart-" + std::to_wstring(GetCurrentProcessId()) +
                            L"-" + std::to_wstring(++serial);
  HANDLE pipe = CreateNamedPipeW(
      name.c_str(), PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
      PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1, 0,
      sizeof reading.buffer, 0, nullptr);
  if (pipe == INVALID_HANDLE_VALUE) return SystemErrorText(GetLastError());
  SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
  HANDLE writer = CreateFileW(name.c_str(), GENERIC_WRITE, 0, &inherited, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  HANDLE nothing = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  std::string failure;
  PROCESS_INFORMATION child = {};
  if (writer == INVALID_HANDLE_VALUE || nothing == INVALID_HANDLE_VALUE) {
    failure = SystemErrorText(GetLastError());
  } else {
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nothing;
    startup.hStdOutput = writer;
    startup.hStdError = writer;
    std::wstring line = WideText(WindowsCommandLine(words));
    // A process group of its own: the console's Ctrl-C stays the launcher's key. It joins its
    // job before it runs, so that whatever it starts belongs to the job too.
    if (!CreateProcessW(WideText(words[0]).c_str(), line.data(), nullptr, nullptr, TRUE,
                        CREATE_NEW_PROCESS_GROUP | CREATE_SUSPENDED, nullptr, nullptr, &startup,
                        &child)) {
      failure = SystemErrorText(GetLastError());
    } else {
      reading.job = CreateJobObjectW(nullptr, nullptr);
      if (reading.job && !AssignProcessToJobObject(reading.job, child.hProcess)) {
        CloseHandle(reading.job);
        reading.job = nullptr;
      }
      ResumeThread(child.hThread);
    }
  }
  if (writer != INVALID_HANDLE_VALUE) CloseHandle(writer);
  if (nothing != INVALID_HANDLE_VALUE) CloseHandle(nothing);
  if (!failure.empty()) {
    CloseHandle(pipe);
    return failure;
  }
  CloseHandle(child.hThread);
  reading.process = child.hProcess;
  reading.pipe = pipe;
  reading.readDone = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  reading.ending = {};
  reading.pipeOpen = StartPipeRead();
  return {};
}

bool HostReadOutput(std::string& output, int milliseconds) {
  if (!reading.process) return false;
  const ULONGLONG start = GetTickCount64();
  for (;;) {
    const ULONGLONG spent = GetTickCount64() - start;
    const DWORD left = spent >= static_cast<ULONGLONG>(milliseconds)
                           ? 0
                           : static_cast<DWORD>(milliseconds - spent);
    if (reading.pipeOpen) {
      if (WaitForSingleObject(reading.readDone, left) != WAIT_OBJECT_0) return true;
      DWORD got = 0;
      reading.readPending = false;
      const bool read = GetOverlappedResult(reading.pipe, &reading.overlapped, &got, FALSE);
      if (read && got > 0) output.append(reading.buffer, got);
      // A broken pipe: every writer has closed it, the program is ending.
      reading.pipeOpen = (read || GetLastError() == ERROR_MORE_DATA) && StartPipeRead();
      if (got > 0) return true;
      continue;
    }
    if (WaitForSingleObject(reading.process, left) == WAIT_OBJECT_0) {
      ForgetReading(true);
      return false;
    }
    return true;
  }
}

ProgramEnding HostEndReading() {
  if (!reading.process) return reading.ending;
  const bool byItself = WaitForSingleObject(reading.process, 0) == WAIT_OBJECT_0;
  if (!byItself) TerminateProcess(reading.process, 1);
  if (reading.job) TerminateJobObject(reading.job, 1);
  WaitForSingleObject(reading.process, INFINITE);
  ForgetReading(byItself);
  return reading.ending;
}

// During the start a break is the launcher's too (BreakEndsAtOnce).
void HostIgnoreBreak() {
  if (!CurrentConsoleBackend().BreakEndsAtOnce())
    SetConsoleCtrlHandler(IgnoreBreakWhileChildRuns, TRUE);
}

void HostRestoreBreak() {
  if (!CurrentConsoleBackend().BreakEndsAtOnce())
    SetConsoleCtrlHandler(IgnoreBreakWhileChildRuns, FALSE);
}
