#pragma once
// Code page 437, the screen's character set, and its Unicode glyphs.

#include <string>

char32_t Cp437ToUnicode(unsigned char code);
// The glyph as UTF-8 (0 shows as a blank).
std::string Cp437ToUtf8(unsigned char code);
// The code of a Unicode character, or -1 when code page 437 has none.
int UnicodeToCp437(char32_t character);
// An ASCII look-alike for terminals without UTF-8: frames as + - | =, the mark as *.
char Cp437ToAscii(unsigned char code);
// A whole text of code-page-437 bytes as UTF-8.
std::string Cp437TextToUtf8(const std::string& text);
