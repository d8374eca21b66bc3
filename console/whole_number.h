#pragma once
// Whole numbers as the launcher reads them from files and from the keyboard.

#include <cstddef>
#include <cstdint>
#include <string_view>

// Of a number's word, in a file or typed, only the first 32 characters count.
constexpr size_t kNumberTextLimit = 32;

// Whole-number text: optional "+" or "-" and decimal digits, or "$" and hexadecimal digits,
// within the 32-bit range (hexadecimal up to $FFFFFFFF, read as the 32-bit pattern).
bool ParseWholeNumber(std::string_view text, int32_t& value);
