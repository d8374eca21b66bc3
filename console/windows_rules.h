#pragma once
// Windows' conventions as pure functions: the DOS error number of a Windows error, how a
// program's arguments are quoted on its command line, how a command is escaped for cmd.exe,
// and the launcher's code-page-437 texts as UTF-16. Portable, so their tables are tested on
// every host; the Win32 files of platform/ use them.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The Windows error codes the launcher tells apart, with the values the Windows headers give.
namespace WindowsError {
constexpr uint32_t FileNotFound = 2, PathNotFound = 3, AccessDenied = 5, WriteProtect = 19,
                   NotReady = 21, GeneralFailure = 31, SharingViolation = 32, LockViolation = 33,
                   HandleDiskFull = 39, BadNetPath = 53, BadNetName = 67, FileExists = 80,
                   DiskFull = 112, InvalidName = 123, BadPathName = 161, AlreadyExists = 183,
                   FileNameTooLong = 206, FileTooLarge = 223, Directory = 267, IoDevice = 1117,
                   DiskQuotaExceeded = 1295;
}

// The DOS error number for GetLastError's code: 1-18 are DOS's own numbers, the critical
// errors 19-31 become 150-162 (write-protected 150, not ready 152), a full disk is 101.
// `writing` tells a refused write (101) apart, as for the POSIX errors.
int DosErrorFromWindowsError(uint32_t error, bool writing);

// One argument as the standard Windows rules read it back (CommandLineToArgvW, the C
// runtime): unchanged when it has no blank, tab or quote, else in quotes with backslashes
// before a quote doubled.
std::string QuoteWindowsArgument(std::string_view argument);
// A program's whole command line: every word quoted, separated by blanks.
std::string WindowsCommandLine(const std::vector<std::string>& words);

// A command for "cmd /C" in which cmd interprets nothing: & | < > ^ ( ) and quotes get a
// caret, so that text from the player or from file names never starts a second command or
// redirects; a percent sign gets a caret too, which keeps Windows' cmd from expanding a
// variable (Wine's cmd takes carets off first and still expands it). Control characters,
// which would end the command early, become blanks.
std::string EscapeForCmd(std::string_view command);

// Texts of code-page-437 bytes as UTF-16 and back. Cp437FromUtf16 is false when a character
// has no code-page-437 byte (such a file name cannot exist on the target).
std::u16string Utf16FromCp437(std::string_view text);
bool Cp437FromUtf16(std::u16string_view text, std::string& result);
