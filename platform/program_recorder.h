#pragma once
// Tests, fuzzers and benchmarks: outside programs recorded instead of started.

#include <string>
#include <vector>

// When set, every command interpreter call appends its parameter text to `log` and starts
// nothing; a built-in `copy` is still carried out so that the files it makes appear as they
// would. A program started directly appends its words, joined by blanks. nullptr starts
// programs again.
void RecordOutsidePrograms(std::vector<std::string>* log);
