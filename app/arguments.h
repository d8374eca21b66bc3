#pragma once
// The program's own arguments: --help and --version answer at once; --engine PROGRAM names the
// program that plays for this run; anything else is refused. Without arguments the launcher
// starts as usual.

#include <optional>
#include <ostream>
#include <string>

// The exit code to end with when the arguments are answered or refused here, after writing
// the answer to `out` or the one-line complaint to `err`; nothing when the launcher should run,
// with engineProgram the program found for --engine ("" without it).
std::optional<int> AnswerArguments(int argc, const char* const* argv, std::ostream& out,
                                   std::ostream& err, std::string& engineProgram);
