#pragma once
// DOS-style names and the directory search of the working directory.

#include <string>
#include <string_view>

// A valid DOS 8.3 name: 1-8 characters, optionally "." and 1-3 more, none of them a blank,
// a control character or one of the characters DOS forbids in names.
bool IsValidDosName(std::string_view name);
// DOS wildcard match ("*.wad", "BHRSTART.CFG", "?"), ignoring case.
bool MatchesDosPattern(std::string_view pattern, std::string_view name);
// The same name in any case (ASCII letters only, as on the target).
bool SameNameIgnoringCase(std::string_view a, std::string_view b);
// An ASCII letter in upper case; every other byte as it is.
char UpperDosChar(char c);
// The name with every ASCII letter in upper case.
std::string UpperDosName(std::string_view name);
// The existing entry of the working directory that matches `name` ignoring case (the exact
// spelling first), or `name` itself when there is none.
std::string ResolveDosName(std::string_view name);
bool FileExists(std::string_view name);  // ignoring case; regular files only

// The host's running directory search; only the host half of this module knows its insides.
struct HostSearch;

// Directory search: first and next match of a pattern with an attribute mask. Names are
// reported in upper case; mask 32 finds regular files that are not hidden. A step that finds
// nothing leaves `name` as it was.
struct SearchRecord {
  std::string name;  // the found name, at most 12 characters
  std::string pattern;
  int attributes = 0;
  HostSearch* handle = nullptr;  // the running search; read on demand, never all at once
};
constexpr int kArchiveAttribute = 32;
bool FindFirst(std::string_view pattern, int attributes, SearchRecord& search);
bool FindNext(SearchRecord& search);
void EndSearch(SearchRecord& search);
