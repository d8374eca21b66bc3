/*
 * Checks how text files are read and written: number parsing, line ends, replacement at close,
 * name lookup and error numbers. Most cases put raw bytes into the working directory, then drive
 * the fixture's single TextFile through AssignFile, ResetFile or RewriteFile, the reads or writes,
 * and CloseFile. Tables use that object again from row to row, so a row has to leave it closed,
 * with handle -1. Operations that may stop go through Run, which gives kReturned or the exit code.
 */
#include "platform/text_file.h"

#include <cstring>
#include <functional>
#include <set>

#include "console/console.h"
#include "console/whole_number.h"
#include "platform/files.h"
#include "platform/text_file_fixture.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

class TextFileTest : public TextFileTestBase {};

TEST_F(TextFileTest, WholeNumberTexts) {
  struct Case {
    const char* text;
    bool valid;
    int32_t value;
  };
  // A hexadecimal text may fill all 32 bits, so $FFFFFFFF becomes -1, while a decimal one has to
  // fit the signed range and 2147483648 is refused. Leading zeros do not count towards the width:
  // $000000010 has nine digits and gives 16, but $100000000 needs a 33rd bit. A sign does not go
  // with $, and blanks are refused here although ReadNumber passes over them.
  const std::vector<Case> cases = {
      {"29", true, 29},
      {"+5", true, 5},
      {"-7", true, -7},
      {"007", true, 7},
      {"$1F", true, 31},
      {"$ff", true, 255},
      {"$FFFFFFFF", true, -1},
      {"$000000010", true, 16},
      {"2147483647", true, 2147483647},
      {"-2147483648", true, INT32_MIN},
      {"2147483648", false, 0},
      {"99999999999", false, 0},
      {"$100000000", false, 0},
      {"", false, 0},
      {"-", false, 0},
      {"+", false, 0},
      {"$", false, 0},
      {"abc", false, 0},
      {"12a", false, 0},
      {"$1G", false, 0},
      {"-$1F", false, 0},
      {" 7 ", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("text \"") + c.text + "\"");
    // No row expects 12345, so a parser that accepts a text without storing its number is noticed.
    int32_t value = 12345;
    EXPECT_EQ(ParseWholeNumber(c.text, value), c.valid);
    if (c.valid) {
      EXPECT_EQ(value, c.value);
    }
  }
}

TEST_F(TextFileTest, NumbersReadFromAFile) {
  struct Case {
    std::string content;
    int exitCode;  // kReturned: read without a stop
    std::vector<int32_t> values;
  };
  // Reading past the end of the text gives 0, not a stop: 29 and a line end, read twice, give 29
  // and 0. Blanks and line ends part the numbers, a comma does not, so 12,5 is one bad text and
  // ends in 106. The 39 zeros and a 1 give 0 because the 1 is the 40th character. The literals are
  // split after \x1a because a following 5 would be taken into the hexadecimal escape.
  const std::vector<Case> cases = {
      {"29\r\n", kReturned, {29, 0}},
      {" 7 \r\n", kReturned, {7}},
      {"\r\n\r\n\t 12\r\n5", kReturned, {12, 5, 0}},
      {"3 4\r\n", kReturned, {3, 4}},
      {"$1F\r\n-7\r\n", kReturned, {31, -7}},
      {"", kReturned, {0, 0}},
      {"\x1a"
       "5\r\n",
       kReturned,
       {0}},
      {"8\x1a"
       "5\r\n",
       kReturned,
       {8, 0}},
      {"9\n10\r\n", kReturned, {9, 10}},             // LF alone is passed over like a blank
      {std::string(39, '0') + "1", kReturned, {0}},  // only the first 32 characters count
      {"abc\r\n", 106, {}},
      {"-\r\n", 106, {}},
      {"99999999999\r\n", 106, {}},
      {"12,5\r\n", 106, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("content \"" + c.content + "\"");
    WriteFile("numbers", c.content);
    std::vector<int32_t> got;
    int code = Run([&] {
      AssignFile(file, "numbers");
      ResetFile(file);
      // Rows that end in 106 list no values; at least one read must run or they would come back as
      // kReturned.
      for (size_t i = 0; i < std::max<size_t>(c.values.size(), 1); ++i) {
        got.push_back(ReadNumber(file));
      }
      CloseFile(file);
    });
    EXPECT_EQ(code, c.exitCode);
    if (c.exitCode == kReturned) {
      EXPECT_EQ(got, c.values);
    }
    EXPECT_EQ(file.handle, -1);
  }
}

TEST_F(TextFileTest, ANumberBeyondSixteenBitsKeepsItsLowBitsInASmallField) {
  WriteFile("n", "65546\r\n");
  AssignFile(file, "n");
  ResetFile(file);
  // 65546 is 65536 + 10, so the low 16 bits hold 10.
  int16_t field = static_cast<int16_t>(ReadNumber(file));
  CloseFile(file);
  EXPECT_EQ(field, 10);
}

TEST_F(TextFileTest, LinesEndAtCrLfCrOrLfAndTheTextAtCtrlZ) {
  struct Case {
    std::string content;
    std::vector<std::string> lines;
  };
  // The two letters tell the kept part from the dropped one: if ReadLineText left the rest unread,
  // the next line would be 45 times b.
  const std::string longLine = std::string(255, 'a') + std::string(45, 'b');
  const std::vector<Case> cases = {
      {"one\r\ntwo\r\n", {"one", "two", "", ""}},
      {"one\rtwo\r\rfour", {"one", "two", "", "four", ""}},
      {"three\nfour\r\nfive", {"three", "four", "five", ""}},
      {"a\r\n\nb\r\n", {"a", "", "b", ""}},  // an LF not right after a CR ends a line
      {"unix\nlines\n\nend\n", {"unix", "lines", "", "end", ""}},
      {"old mac\r\n\r\rx", {"old mac", "", "", "x", ""}},
      {"\n\r\n\r", {"", "", "", ""}},
      {"kept\r\nend\x1a"
       "after\r\nmore\r\n",
       {"kept", "end", "", ""}},
      {"\x1a"
       "hidden\r\n",
       {"", ""}},
      {"", {"", "", ""}},
      {longLine + "\r\nnext\r\n", {std::string(255, 'a'), "next", ""}},
      {std::string(600, 'x') + "\r\nnext", {std::string(255, 'x'), "next"}},
      {std::string(5000, 'y') + "\r\nacross the buffer\r\n",
       {std::string(255, 'y'), "across the buffer"}},
      {std::string(300, 'z') + "\nlf after a cut line\n",
       {std::string(255, 'z'), "lf after a cut line"}},
      // CR at the end of the reader's buffer, its LF at the start of the next one.
      {std::string(sizeof(TextFile::in) - 1, 'w') + "\r\nnext\n",
       {std::string(255, 'w'), "next", ""}},
      {std::string(sizeof(TextFile::in) - 1, 'v') + "\n\nnext",
       {std::string(255, 'v'), "", "next"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("content \"" + c.content.substr(0, 40) + "\"");
    WriteFile("lines", c.content);
    AssignFile(file, "lines");
    ResetFile(file);
    std::vector<std::string> got;
    for (size_t i = 0; i < c.lines.size(); ++i) got.push_back(ReadLineText(file));
    // The loop reads just as many lines as the row lists; a word left over after them would stop
    // this read, and a leftover number such as 7 would come back instead of 0.
    EXPECT_EQ(ReadNumber(file), 0);
    CloseFile(file);
    EXPECT_EQ(got, c.lines);
  }
}

TEST_F(TextFileTest, ReadTextLeavesTheRestOfALongLineUnread) {
  WriteFile("long", std::string(255, 'a') + std::string(45, 'b') + "\r\n7\r\n");
  AssignFile(file, "long");
  ResetFile(file);
  EXPECT_EQ(ReadText(file), std::string(255, 'a'));
  EXPECT_EQ(ReadText(file), std::string(45, 'b'));
  EXPECT_EQ(ReadText(file), "");  // stands at the line end
  // ReadText stays in front of the line end; SkipLine moves past it.
  SkipLine(file);
  EXPECT_EQ(ReadNumber(file), 7);
  CloseFile(file);
}

TEST_F(TextFileTest, WritesCrLfAndPlainDecimalNumbers) {
  AssignFile(file, "out.txt");
  RewriteFile(file);
  WriteNumber(file, 250);
  WriteLineEnd(file);
  WriteNumber(file, -5);
  WriteLineEnd(file);
  WriteNumber(file, 2147483647);
  WriteLineEnd(file);
  WriteString(file, "");
  WriteLineEnd(file);
  WriteString(file, "text");
  CloseFile(file);
  // An empty string followed by a line end is a bare CR LF, and closing adds no line end after the
  // last text.
  EXPECT_EQ(ReadFile("out.txt"), "250\r\n-5\r\n2147483647\r\n\r\ntext");
}

TEST_F(TextFileTest, NewContentTakesTheNameOnlyAtClose) {
  WriteFile("keep.cfg", "old content\r\n");
  AssignFile(file, "keep.cfg");
  RewriteFile(file);
  WriteString(file, std::string(10000, 'n'));  // more than one buffer goes out
  EXPECT_EQ(ReadFile("keep.cfg"), "old content\r\n");
  // The content being made is hidden from the directory search.
  SearchRecord search;
  std::set<std::string> found;
  for (bool more = FindFirst("*.*", kArchiveAttribute, search); more; more = FindNext(search)) {
    found.insert(search.name);
  }
  EndSearch(search);
  EXPECT_EQ(found, std::set<std::string>{"KEEP.CFG"});
  CloseFile(file);
  EXPECT_EQ(ReadFile("keep.cfg"), std::string(10000, 'n'));
  EXPECT_EQ(Entries(), std::set<std::string>{"keep.cfg"});
}

TEST_F(TextFileTest, DurableWriteGivesTheSameFile) {
  AssignFile(file, "durable.cfg");
  // Set after AssignFile, which clears it again, as the second AssignFile below shows.
  file.durable = true;
  RewriteFile(file);
  WriteString(file, "1\r\n");
  CloseFile(file);
  EXPECT_EQ(ReadFile("durable.cfg"), "1\r\n");
  AssignFile(file, "other");
  EXPECT_FALSE(file.durable);
}

TEST_F(TextFileTest, NamesResolveIgnoringCase) {
  WriteFile("Bhrstart.bak", "7\r\n");
  AssignFile(file, "bhrstart.bak");
  ResetFile(file);
  EXPECT_EQ(ReadNumber(file), 7);
  CloseFile(file);

  // Rewriting under another spelling replaces the existing entry.
  SaveText("BHRSTART.BAK", "8\r\n");
  EXPECT_EQ(Entries(), std::set<std::string>{"Bhrstart.bak"});
  EXPECT_EQ(ReadFile("Bhrstart.bak"), "8\r\n");

  // A new file is spelled as the program spells it.
  SaveText("NewFile.Txt", "x");
  EXPECT_EQ(Entries(), (std::set<std::string>{"Bhrstart.bak", "NewFile.Txt"}));

  // The exact spelling wins over another entry that differs only in case.
  WriteFile("bhrstart.bak", "9\r\n");
  AssignFile(file, "bhrstart.bak");
  ResetFile(file);
  // The two entries now differ in case alone and hold 8 and 9, so the number tells which one was
  // opened.
  EXPECT_EQ(ReadNumber(file), 9);
  CloseFile(file);
}

TEST_F(TextFileTest, FailuresStopWithTheDosErrorNumber) {
  fs::create_directory(dir / "pwads");
  WriteFile("kept", "old\r\n");
  struct Case {
    const char* what;
    std::function<void()> body;
    int exitCode;
  };
  // PWADS is found as the directory pwads, since names resolve ignoring case. In kept/x the folder
  // part is a regular file, which counts as a path not found, error 3, not as a missing file,
  // error 2.
  const std::vector<Case> cases = {
      {"open a missing file",
       [&] {
         AssignFile(file, "missing.cfg");
         ResetFile(file);
       },
       2},
      {"create where a directory stands",
       [&] {
         AssignFile(file, "PWADS");
         RewriteFile(file);
       },
       5},
      {"open a directory for reading",
       [&] {
         AssignFile(file, "pwads");
         ResetFile(file);
       },
       5},
      {"create in a missing folder",
       [&] {
         AssignFile(file, "kept/x");
         RewriteFile(file);
       },
       3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Run(c.body), c.exitCode);
    EXPECT_EQ(file.handle, -1);
  }
  EXPECT_TRUE(fs::is_directory(dir / "pwads"));
  EXPECT_EQ(Entries(), (std::set<std::string>{"kept", "pwads"}));
}
