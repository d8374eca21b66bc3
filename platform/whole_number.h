#pragma once
// Whole numbers as the launcher reads them from files and from the keyboard.

#include <cstdint>
#include <string_view>

// Whole-number text: optional "+" or "-" and decimal digits, or "$" and hexadecimal digits,
// within the 32-bit range (hexadecimal up to $FFFFFFFF, read as the 32-bit pattern).
bool ParseWholeNumber(std::string_view text, int32_t& value);
