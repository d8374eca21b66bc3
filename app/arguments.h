#pragma once
// The program's own arguments: --help and --version answer at once; anything else is refused.
// Without arguments the launcher starts as usual.

#include <optional>
#include <ostream>

// The exit code to end with when the arguments are answered or refused here, after writing
// the answer to `out` or the one-line complaint to `err`; nothing when the launcher should run.
std::optional<int> AnswerArguments(int argc, const char* const* argv, std::ostream& out,
                                   std::ostream& err);
