// Windows' conventions: error numbers, argument quoting, cmd escaping, UTF-16 texts. Pure, so
// they run on every host; process_win32_test.cpp shows them at work with real programs.
#include "console/windows_rules.h"

#include <gtest/gtest.h>

namespace {

// Error 87 appears with both directions and gives two numbers, 101 when writing and 5 otherwise,
// while AccessDenied, WriteProtect and DiskFull give the same number either way. The lookup
// therefore needs the flag as well as the error.
TEST(WindowsRules, ErrorsBecomeDosNumbers) {
  struct Case {
    uint32_t error;
    bool writing;
    int dos;
  };
  const Case cases[] = {
      {WindowsError::FileNotFound, false, 2},
      {WindowsError::PathNotFound, false, 3},
      {WindowsError::AccessDenied, false, 5},
      {WindowsError::AccessDenied, true, 5},
      {4, false, 4},
      {WindowsError::WriteProtect, true, 150},
      {WindowsError::WriteProtect, false, 150},
      {20, false, 151},
      {WindowsError::NotReady, false, 152},
      {WindowsError::GeneralFailure, true, 162},
      {WindowsError::SharingViolation, false, 5},
      {WindowsError::LockViolation, true, 5},
      {WindowsError::HandleDiskFull, true, 101},
      {WindowsError::DiskFull, true, 101},
      {WindowsError::DiskFull, false, 101},
      {WindowsError::FileTooLarge, true, 101},
      {WindowsError::DiskQuotaExceeded, true, 101},
      {WindowsError::InvalidName, false, 3},
      {WindowsError::BadNetPath, false, 3},
      {WindowsError::FileNameTooLong, false, 3},
      {WindowsError::Directory, false, 3},
      {WindowsError::AlreadyExists, false, 5},
      {WindowsError::IoDevice, true, 152},
      {87, true, 101},
      {87, false, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.error) + (c.writing ? " writing" : ""));
    EXPECT_EQ(DosErrorFromWindowsError(c.error, c.writing), c.dos);
  }
}

// What the standard rules (CommandLineToArgvW, the C runtime) read back from a command line:
// a small model of them, to check every quoted argument round-trips.
std::vector<std::string> SplitLikeWindows(std::string_view line) {
  std::vector<std::string> words;
  size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
    // Blanks at the end of the line start no word; without this stop they would add an empty one.
    if (at == line.size()) break;
    std::string word;
    bool quoted = false;
    // A blank ends the word only outside quotes.
    while (at < line.size() && (quoted || (line[at] != ' ' && line[at] != '\t'))) {
      // The run of backslashes is counted first, since its meaning depends on whether a quote
      // follows it.
      size_t backslashes = 0;
      while (at < line.size() && line[at] == '\\') ++backslashes, ++at;
      if (at < line.size() && line[at] == '"') {
        // Before a quote, each pair stands for one backslash, and an odd one left over makes the
        // quote literal: five backslashes and a quote give two backslashes and a quote.
        word.append(backslashes / 2, '\\');
        if (backslashes % 2) {
          word.push_back('"');
        } else {
          // After an even count the quote only opens or closes a quoted stretch and adds nothing
          // to the word.
          quoted = !quoted;
        }
        ++at;
      } else {
        word.append(backslashes, '\\');
        if (at < line.size() && (quoted || (line[at] != ' ' && line[at] != '\t'))) {
          word.push_back(line[at++]);
        }
      }
    }
    // Pushed even when empty, as a bare pair of quotes is an argument of its own.
    words.push_back(word);
  }
  return words;
}

TEST(WindowsRules, ArgumentsAreQuotedByTheStandardRules) {
  struct Case {
    const char* argument;
    const char* quoted;
  };
  const Case cases[] = {
      {"-warp", "-warp"},
      {"C:\\GAMES\\DOOM.EXE", "C:\\GAMES\\DOOM.EXE"},
      {"", "\"\""},
      {"two words", "\"two words\""},
      {"tab\there", "\"tab\there\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"12\"34", "\"12\\\"34\""},
      {"C:\\Program Files\\", "\"C:\\Program Files\\\\\""},
      {"a\\\\\"b", "\"a\\\\\\\\\\\"b\""},
      {"a\\b c", "\"a\\b c\""},
      {"123&echo", "123&echo"},  // cmd's characters mean nothing to these rules
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    EXPECT_EQ(QuoteWindowsArgument(c.argument), c.quoted);
    // Splits the expected text, not the function's result, so the table's rows are themselves
    // checked against the model.
    EXPECT_EQ(SplitLikeWindows(c.quoted), std::vector<std::string>{c.argument});
  }
  // The last word is quoted because it holds a quote mark, and its final backslash is doubled so
  // that it does not escape the closing quote.
  const std::vector<std::string> words = {"Z:\\demo\\doom.exe", "-file", "a b.wad", "", "x\"y\\"};
  EXPECT_EQ(WindowsCommandLine(words), "Z:\\demo\\doom.exe -file \"a b.wad\" \"\" \"x\\\"y\\\\\"");
  EXPECT_EQ(SplitLikeWindows(WindowsCommandLine(words)), words);
}

// Quote marks get a caret too, so cmd never enters a quoted stretch, where carets would be plain
// characters; this is why the & between quotes is escaped as well. Line breaks become spaces, and
// bytes above 127 pass unchanged.
TEST(WindowsRules, CmdGetsNothingToInterpret) {
  struct Case {
    const char* command;
    const char* escaped;
  };
  const Case cases[] = {
      {"doom -warp 1 1 -file bhrflat0.wad", "doom -warp 1 1 -file bhrflat0.wad"},
      {"sersetup -dial 123&echo x>owned", "sersetup -dial 123^&echo x^>owned"},
      {"a|b<c>>d", "a^|b^<c^>^>d"},
      {"100%OS%done%", "100^%OS^%done^%"},
      {"^x", "^^x"},
      {"(group)", "^(group^)"},
      {"say \"a & b\" ok", "say ^\"a ^& b^\" ok"},
      {"\"&calc\"", "^\"^&calc^\""},
      {"one\ntwo\rthree", "one two three"},
      {"copy bhrstart.bak bhrstart.cfg", "copy bhrstart.bak bhrstart.cfg"},
      {"d\x82j\x85 vu", "d\x82j\x85 vu"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    EXPECT_EQ(EscapeForCmd(c.command), c.escaped);
  }
}

TEST(WindowsRules, TextsAsUtf16AndBack) {
  EXPECT_EQ(Utf16FromCp437("DOOM.EXE"), u"DOOM.EXE");
  // Byte 4 stays the control character U+0004 and does not become the picture that code page 437
  // can show for it.
  EXPECT_EQ(Utf16FromCp437("\x8e\x82\xcd\x04"), u"\u00c4\u00e9\u2550\u0004");
  std::string back;
  EXPECT_TRUE(Cp437FromUtf16(u"\u00c4RGER.WAD", back));
  EXPECT_EQ(back, "\x8eRGER.WAD");
  // One character that code page 437 lacks makes the whole conversion return false.
  EXPECT_FALSE(Cp437FromUtf16(u"\u4e00.wad", back));
  EXPECT_FALSE(Cp437FromUtf16(u"\xd83d\xde00", back));  // a surrogate pair
}

}  // namespace
