#include "platform/files.h"

bool IsValidDosName(std::string_view) { return false; }
bool MatchesDosPattern(std::string_view, std::string_view) { return false; }
std::string ResolveDosName(std::string_view name) { return std::string(name); }
bool FileExists(std::string_view) { return false; }
bool FindFirst(std::string_view, int, SearchRecord&) { return false; }
bool FindNext(SearchRecord&) { return false; }
void EndSearch(SearchRecord&) {}
