/*
 * Reads and writes text files through the Win32 API, building new content in a temporary file
 * beside the target and giving it the target's name only in HostCommit. Writing runs
 * HostCreateForWriting, HostWrite, then HostCommit, or HostDiscard to drop the work; reading runs
 * HostOpenForReading, HostRead, HostCloseReading. TextFile carries the handle, paths and slot
 * number between these calls. A small table under one mutex lists temporary files, so that another
 * thread can delete them through RemoveUnfinishedFiles.
 */
#include "platform/text_file.h"

#include <windows.h>

#include <mutex>
#include <string>

#include "platform/fatal.h"
#include "platform/files.h"
#include "platform/text_file_host.h"
#include "platform/win32_text.h"

// GetLastError values go to DosErrorFromWindowsError unchanged, so these names must equal the
// system's numbers; a difference stops the build.
static_assert(WindowsError::FileNotFound == ERROR_FILE_NOT_FOUND &&
              WindowsError::PathNotFound == ERROR_PATH_NOT_FOUND &&
              WindowsError::AccessDenied == ERROR_ACCESS_DENIED &&
              WindowsError::WriteProtect == ERROR_WRITE_PROTECT &&
              WindowsError::NotReady == ERROR_NOT_READY &&
              WindowsError::GeneralFailure == ERROR_GEN_FAILURE &&
              WindowsError::SharingViolation == ERROR_SHARING_VIOLATION &&
              WindowsError::LockViolation == ERROR_LOCK_VIOLATION &&
              WindowsError::HandleDiskFull == ERROR_HANDLE_DISK_FULL &&
              WindowsError::BadNetPath == ERROR_BAD_NETPATH &&
              WindowsError::BadNetName == ERROR_BAD_NET_NAME &&
              WindowsError::FileExists == ERROR_FILE_EXISTS &&
              WindowsError::DiskFull == ERROR_DISK_FULL &&
              WindowsError::InvalidName == ERROR_INVALID_NAME &&
              WindowsError::BadPathName == ERROR_BAD_PATHNAME &&
              WindowsError::AlreadyExists == ERROR_ALREADY_EXISTS &&
              WindowsError::FileNameTooLong == ERROR_FILENAME_EXCED_RANGE &&
              WindowsError::FileTooLarge == ERROR_FILE_TOO_LARGE &&
              WindowsError::Directory == ERROR_DIRECTORY &&
              WindowsError::IoDevice == ERROR_IO_DEVICE);

namespace {

// The unfinished files, for the console's close event, which arrives on a thread of its own.
constexpr int kUnfinishedSlots = 4;
// A path of 4095 bytes is still noted; one of 4096 gets slot -1.
constexpr size_t kUnfinishedPathLimit = 4096;
std::mutex unfinishedLock;
// An entry counts only while its unfinishedInUse flag is set; ForgetUnfinishedFile leaves the old
// text in place.
std::string unfinishedPaths[kUnfinishedSlots];
bool unfinishedInUse[kUnfinishedSlots];

HANDLE Handle(const TextFile& file) {
  return reinterpret_cast<HANDLE>(file.handle);
}

// Call it directly after the failing call, since another Windows call in between may replace the
// error code.
[[noreturn]] void FailWithLastError(TextFile& file, bool writing, unsigned place) {
  FailTextFile(file, DosErrorFromWindowsError(GetLastError(), writing), place);
}

std::string DirectoryOf(const std::string& path) {
  // The slash stays on the result: "C:\GAME\A.CFG" gives "C:\GAME\". A bare name gives an empty
  // string, which puts the temporary file in the current directory.
  size_t slash = path.find_last_of("/\\");
  if (slash == std::string::npos) return {};
  return path.substr(0, slash + 1);
}

// The new content takes the name. An existing file is replaced with ReplaceFileW, which
// keeps its attributes; where that cannot be done, a rename that replaces does it.
bool PutInPlace(const std::wstring& temp, const std::wstring& target) {
  DWORD flags = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;
  // ReplaceFileW needs an existing target, so a new name is simply moved into place.
  if (GetFileAttributesW(target.c_str()) == INVALID_FILE_ATTRIBUTES) {
    return MoveFileExW(temp.c_str(), target.c_str(), flags);
  }
  if (ReplaceFileW(target.c_str(), temp.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                   nullptr)) {
    return true;
  }
  return MoveFileExW(temp.c_str(), target.c_str(), flags);
}

}  // namespace

void HostOpenForReading(TextFile& file) {
  file.path = ResolveDosName(file.name);
  // A directory cannot be opened this way: access denied, as on the target.
  HANDLE handle = CreateFileW(WideText(file.path).c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) FailWithLastError(file, false, FailPlace::Open);
  // Stored before the type check, so that HostDiscard can still close the handle after a refusal.
  file.handle = reinterpret_cast<intptr_t>(handle);
  // A name that reaches a device or a pipe would block or never end.
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    RefuseTextFile(file, NotAFileReason(file.path, "a device", false));
  }
}

void RefuseAnythingButAFile(std::string_view name) {
  std::string entry = ResolveDosName(name);
  DWORD attributes = GetFileAttributesW(WideText(entry).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
    throw FileRefused{NotAFileReason(entry, "a directory", false)};
  }
  if (attributes & FILE_ATTRIBUTE_DEVICE) {
    throw FileRefused{NotAFileReason(entry, "a device", false)};
  }
}

size_t HostRead(TextFile& file, char* buffer, size_t size) {
  DWORD got = 0;
  if (!ReadFile(Handle(file), buffer, static_cast<DWORD>(size), &got, nullptr)) {
    FailWithLastError(file, false, FailPlace::Read);
  }
  // At the end of the file ReadFile succeeds with got at 0, so 0 means there is no more.
  return got;
}

void HostCreateForWriting(TextFile& file) {
  file.path = ResolveDosName(file.name);

  // The target must be a file that may be written: a directory or a read-only file in the
  // way is refused now, as creating it would be.
  DWORD old = GetFileAttributesW(WideText(file.path).c_str());
  if (old == INVALID_FILE_ATTRIBUTES) {
    // Only a missing file may pass; a missing directory, for example, fails here already.
    if (GetLastError() != ERROR_FILE_NOT_FOUND) FailWithLastError(file, false, FailPlace::Create);
  } else if (old & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) {
    FailTextFile(file, DosError::AccessDenied, FailPlace::Create);
  }

  // The new content goes to a file beside the target until CloseFile; its leading dot keeps
  // it out of every directory search.
  static unsigned counter = 0;
  // The same directory means the same volume, which the final move needs: its flags do not allow a
  // copy.
  std::string directory = DirectoryOf(file.path);
  HANDLE handle = INVALID_HANDLE_VALUE;
  // A name already taken moves on to the next counter value, as from ".bhrstart-1234-1.tmp" to
  // ".bhrstart-1234-2.tmp". Another error ends the loop at once.
  for (int attempt = 0; handle == INVALID_HANDLE_VALUE && attempt < 100; ++attempt) {
    file.tempPath = directory + ".bhrstart-" + std::to_string(GetCurrentProcessId()) + "-" +
                    std::to_string(++counter) + ".tmp";
    // FILE_SHARE_DELETE lets RemoveUnfinishedFiles delete the file while this handle is still
    // open.
    handle = CreateFileW(WideText(file.tempPath).c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr,
                         CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
  }
  if (handle == INVALID_HANDLE_VALUE) {
    DWORD error = GetLastError();
    // Emptied so that HostDiscard does not delete a file that was not created here; the error code
    // is carried across this step.
    file.tempPath.clear();
    SetLastError(error);
    FailWithLastError(file, false, FailPlace::Create);
  }
  file.handle = reinterpret_cast<intptr_t>(handle);
  file.unfinishedSlot = NoteUnfinishedFile(file.tempPath);
}

void HostWrite(TextFile& file, const char* data, size_t size) {
  size_t done = 0;
  // WriteFile may take less than it was given: of 10 bytes with 6 put, the next round writes 4
  // from data + 6.
  while (done < size) {
    DWORD put = 0;
    if (!WriteFile(Handle(file), data + done, static_cast<DWORD>(size - done), &put, nullptr)) {
      FailWithLastError(file, true, FailPlace::Write);
    }
    // Success with nothing written would otherwise repeat forever.
    if (put == 0) FailTextFile(file, DosError::DiskWriteFault, FailPlace::Write);
    done += put;
  }
}

void HostCommit(TextFile& file) {
  // The content reaches the disk before the target's name points to it.
  if (file.durable && !FlushFileBuffers(Handle(file))) {
    FailWithLastError(file, true, FailPlace::Close);
  }
  if (!CloseHandle(Handle(file))) {
    // The handle is marked closed on failure too, so HostDiscard does not close it twice.
    file.handle = -1;
    FailWithLastError(file, true, FailPlace::Close);
  }
  file.handle = -1;
  if (!PutInPlace(WideText(file.tempPath), WideText(file.path))) {
    FailWithLastError(file, false, FailPlace::Close);
  }
}

void HostCloseReading(TextFile& file) {
  CloseHandle(Handle(file));
}

void HostDiscard(TextFile& file) {
  if (file.handle >= 0) CloseHandle(Handle(file));
  if (!file.tempPath.empty()) DeleteFileW(WideText(file.tempPath).c_str());
}

// Links are the file system's business here: a name is used as it is.
std::string FollowLinks(const std::string& path) {
  return path;
}

int NoteUnfinishedFile(const std::string& path) {
  if (path.size() >= kUnfinishedPathLimit) return -1;
  std::lock_guard<std::mutex> hold(unfinishedLock);
  for (int slot = 0; slot < kUnfinishedSlots; ++slot) {
    if (unfinishedInUse[slot]) continue;
    unfinishedPaths[slot] = path;
    unfinishedInUse[slot] = true;
    return slot;
  }
  // The file can be written without a slot; ForgetUnfinishedFile ignores -1.
  return -1;
}

void ForgetUnfinishedFile(int slot) {
  if (slot < 0 || slot >= kUnfinishedSlots) return;
  std::lock_guard<std::mutex> hold(unfinishedLock);
  unfinishedInUse[slot] = false;
}

void RemoveUnfinishedFiles() {
  // Held during the deletions, so that no slot changes hands meanwhile.
  std::lock_guard<std::mutex> hold(unfinishedLock);
  for (int slot = 0; slot < kUnfinishedSlots; ++slot) {
    if (unfinishedInUse[slot]) DeleteFileW(WideText(unfinishedPaths[slot]).c_str());
  }
}
