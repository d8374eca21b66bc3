/*
 * Checks and compares DOS 8.3 names as text alone, without touching the disk. Pattern matching
 * turns both sides into eleven-character, blank-padded fields and compares them position by
 * position, while validation works on the raw name. All case folding goes through one ASCII-only
 * helper, so bytes above 127 must match exactly.
 */
#include "platform/files.h"

#include <cstring>

namespace {

bool ForbiddenInName(unsigned char c) {
  // The value is unsigned, so bytes from 128 up pass; NUL is already caught by the first test.
  return c <= ' ' || c == 127 || std::strchr("\"*+,/:;<=>?[\\]|", c) != nullptr;
}

// A name or pattern as the 8 + 3 fields of a directory entry, blank-padded. In a pattern, "*"
// fills the rest of its field with "?" and what follows it in that field is ignored.
std::string DosFields(std::string_view text) {
  std::string fields(11, ' ');
  size_t dot = text.find('.');
  std::string_view parts[2] = {text.substr(0, dot), dot == std::string_view::npos
                                                        ? std::string_view{}
                                                        : text.substr(dot + 1)};
  const size_t start[2] = {0, 8}, width[2] = {8, 3};
  for (int p = 0; p < 2; ++p) {
    for (size_t i = 0; i < width[p] && i < parts[p].size(); ++i) {
      if (parts[p][i] == '*') {
        for (size_t j = i; j < width[p]; ++j) fields[start[p] + j] = '?';
        break;
      }
      fields[start[p] + i] = UpperDosChar(parts[p][i]);
    }
  }
  return fields;
}

}  // namespace

char UpperDosChar(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string UpperDosName(std::string_view name) {
  std::string upper(name);
  for (char& c : upper) c = UpperDosChar(c);
  return upper;
}

bool IsValidDosName(std::string_view name) {
  size_t dot = name.find('.');
  std::string_view base = name.substr(0, dot);
  if (base.empty() || base.size() > 8) return false;
  if (dot != std::string_view::npos) {
    std::string_view extension = name.substr(dot + 1);
    if (extension.empty() || extension.size() > 3) return false;
    // The dot is not among the forbidden characters, so a second one, as in "a.b.c", has to be
    // refused here.
    if (extension.find('.') != std::string_view::npos) return false;
  }
  for (size_t i = 0; i < name.size(); ++i) {
    if (i != dot && ForbiddenInName(static_cast<unsigned char>(name[i]))) return false;
  }
  return true;
}

bool MatchesDosPattern(std::string_view pattern, std::string_view name) {
  // A name that does not fit the two fields matches nothing.
  size_t dot = name.find('.');
  // DosFields cuts overlong parts, so without this test "longername.wad" would match the pattern
  // "longerna.wad".
  if (name.substr(0, dot).size() > 8) return false;
  if (dot != std::string_view::npos && name.size() - dot - 1 > 3) return false;
  std::string want = DosFields(pattern), have = DosFields(name);
  for (size_t i = 0; i < want.size(); ++i) {
    // A "?" also accepts a padding blank: "a?.wad" matches "a.wad". A bare "*" leaves the
    // extension blank and so matches only names without one.
    if (want[i] != '?' && want[i] != have[i]) return false;
  }
  return true;
}

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (UpperDosChar(a[i]) != UpperDosChar(b[i])) return false;
  }
  return true;
}
