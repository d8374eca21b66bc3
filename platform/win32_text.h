#pragma once
// The launcher's code-page-437 texts as the wide strings of the Windows API and back; used
// only by the Win32 files of platform/.

#include <string>
#include <string_view>

#include "console/windows_rules.h"

inline std::wstring WideText(std::string_view text) {
  std::u16string wide = Utf16FromCp437(text);
  return std::wstring(wide.begin(), wide.end());
}

// False when a character has no code-page-437 byte.
inline bool NarrowText(std::wstring_view text, std::string& result) {
  return Cp437FromUtf16(std::u16string(text.begin(), text.end()), result);
}
