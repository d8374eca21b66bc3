#pragma once
// Outside programs and the two scratch-file operations.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Hands "/C " + command to the command interpreter and waits. How the program ended is not
// read; when the system would not start it at all, shellFailure says which and why
// ("doom: Exec format error"), else it is empty. Callers read it at once.
void RunThroughShell(std::string_view command);
// Starts the program words[0] directly with the other words as its arguments and waits, in
// `folder` when one is given; shellFailure as after RunThroughShell.
void StartProgram(const std::vector<std::string>& words, std::string_view folder = {});
// Copies text into scratchText by way of the scratch file "chstr".
void ScratchCopy(std::string_view text);
// The decimal text of value into scratchText by way of the scratch file "chvar".
void NumberToText(int16_t value);
