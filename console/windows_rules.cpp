#include "console/windows_rules.h"

#include <cstring>

#include "console/cp437.h"
#include "console/program_end.h"

int DosErrorFromWindowsError(uint32_t error, bool writing) {
  constexpr uint32_t kLastDosError = 18;
  if (error >= 1 && error <= kLastDosError) return static_cast<int>(error);
  if (error >= WindowsError::WriteProtect && error <= WindowsError::GeneralFailure) {
    return DosError::WriteProtected + static_cast<int>(error - WindowsError::WriteProtect);
  }
  switch (error) {
    case WindowsError::SharingViolation:
    case WindowsError::LockViolation:
    case WindowsError::FileExists:
    case WindowsError::AlreadyExists:
      return DosError::AccessDenied;
    case WindowsError::BadNetPath:
    case WindowsError::BadNetName:
    case WindowsError::InvalidName:
    case WindowsError::BadPathName:
    case WindowsError::FileNameTooLong:
    case WindowsError::Directory:
      return DosError::PathNotFound;
    case WindowsError::HandleDiskFull:
    case WindowsError::DiskFull:
    case WindowsError::FileTooLarge:
    case WindowsError::DiskQuotaExceeded:
      return DosError::DiskWriteFault;
    case WindowsError::IoDevice:
      return DosError::DriveNotReady;
    default:
      return writing ? DosError::DiskWriteFault : DosError::AccessDenied;
  }
}

std::string QuoteWindowsArgument(std::string_view argument) {
  if (!argument.empty() && argument.find_first_of(" \t\n\v\"") == std::string_view::npos) {
    return std::string(argument);
  }
  std::string quoted = "\"";
  size_t backslashes = 0;
  for (char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes count only before a quote: there they are doubled, and the quote escaped.
    quoted.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    quoted.push_back(c);
    backslashes = 0;
  }
  quoted.append(2 * backslashes, '\\');  // before the closing quote
  quoted.push_back('"');
  return quoted;
}

std::string WindowsCommandLine(const std::vector<std::string>& words) {
  std::string line;
  for (const std::string& word : words) {
    if (!line.empty()) line.push_back(' ');
    line += QuoteWindowsArgument(word);
  }
  return line;
}

std::string EscapeForCmd(std::string_view command) {
  std::string escaped;
  for (char c : command) {
    unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 32 || byte == 127) {
      escaped.push_back(' ');
    } else if (std::strchr("&|<>^()\"%", c)) {
      escaped.push_back('^');
      escaped.push_back(c);
    } else {
      escaped.push_back(c);
    }
  }
  return escaped;
}

std::u16string Utf16FromCp437(std::string_view text) {
  std::u16string wide;
  wide.reserve(text.size());
  for (char c : text) {
    unsigned char byte = static_cast<unsigned char>(c);
    // Below 128 a byte is its ASCII self (control codes included), above it its glyph.
    wide.push_back(byte < 128 ? byte : static_cast<char16_t>(Cp437ToUnicode(byte)));
  }
  return wide;
}

bool Cp437FromUtf16(std::u16string_view text, std::string& result) {
  result.clear();
  for (char16_t c : text) {
    int code = c < 128 ? c : UnicodeToCp437(c);
    if (code < 0) return false;
    result.push_back(static_cast<char>(code));
  }
  return true;
}
