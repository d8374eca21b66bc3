/*
 * Exercises the file layer, mostly on real files made in the test's own directory. The pure rules
 * come first, which names are valid and how wildcards match, then the searches, lookups, reads and
 * path helpers. A search keeps its state in a SearchRecord: FindFirst starts it, FindNext moves it
 * on until a step returns false, and EndSearch closes one left early. Lookups ignore case, but a
 * search reports names in upper case while ResolveDosName and EntriesNamed give the spelling on
 * disk.
 */
#include "platform/files.h"

#include <map>

#include "support/test_support.h"

namespace fs = std::filesystem;

using FilesTest = LauncherTest;

TEST_F(FilesTest, DosNames) {
  struct Case {
    const char* name;
    bool valid;
  };
  // A name has 1 to 8 characters, then optionally a dot and 1 to 3 more: 12345678.123 just fits,
  // while 123456789.wad and name.wadx are each one too long.
  const std::vector<Case> cases = {
      {"DOOM2.WAD", true},
      {"a", true},
      {"12345678.123", true},
      {"bhrstart.cfg", true},
      {"chstr", true},
      {"A-B_C~1.$$$", true},
      {"", false},
      {".wad", false},
      {"name.", false},
      {"123456789.wad", false},
      {"name.wadx", false},
      {"a.b.c", false},
      {"bad name.wad", false},
      {"a+b.wad", false},
      {"a,b", false},
      {"a;b", false},
      {"a=b", false},
      {"a[1]", false},
      {"a|b", false},
      {"a\"b", false},
      {"a*.wad", false},
      {"a?.wad", false},
      {"x:y", false},
      {"a<b", false},
      {"a\\b", false},
      {"a/b", false},
      {"tab\tx", false},
      {"del\x7f", false},
      {".", false},
      {"..", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("name \"") + c.name + "\"");
    EXPECT_EQ(IsValidDosName(c.name), c.valid);
  }
}

TEST_F(FilesTest, DosWildcards) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  };
  // Base name and extension are matched as separate fields, padded with blanks to 8 and 3
  // characters. In "*.WAD" against x.wa the D meets a blank and fails; in "A*B.WAD" the star fills
  // the rest of the base name, so the B is ignored.
  const std::vector<Case> cases = {
      {"*.wad", "DOOM2.WAD", true},
      {"*.wad", "doom2.wad", true},
      {"*.WAD", "x.wa", false},
      {"*.wad", "wad", false},
      {"BHRSTART.CFG", "bhrstart.cfg", true},
      {"BHRSTART.CFG", "bhrstart.cf", false},
      {"BHRSTART.CFG", "bhrstart.cfg2", false},
      {"*", "README", true},
      {"*", "A.TXT", false},  // no extension in the pattern: only names without one
      {"*.*", "A", true},
      {"*.*", "A.TXT", true},
      {"?", "A", true},
      {"?", "AB", false},
      {"A?C.*", "ABC.TXT", true},
      {"A?C.*", "AC.TXT", false},
      {"DOOM?.WAD", "DOOM.WAD", true},  // "?" also stands for the blank padding
      {"A*B.WAD", "AXYZ.WAD", true},    // what follows "*" in its field does not count
      {"DSP.WAD", "DFL.WAD", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " against " + c.name);
    EXPECT_EQ(MatchesDosPattern(c.pattern, c.name), c.matches);
  }
}

// Every name one search reports, counted, in the order found.
static std::map<std::string, int> SearchAll(std::string_view pattern, SearchRecord& search) {
  std::map<std::string, int> found;
  // FindFirst already delivers a name when it succeeds, so the body counts it before FindNext
  // moves on.
  for (bool more = FindFirst(pattern, kArchiveAttribute, search); more; more = FindNext(search)) {
    // Counting, rather than collecting a set, exposes an entry reported twice.
    ++found[search.name];
  }
  return found;
}

TEST_F(FilesTest, SearchReportsRegularDosFilesInUpperCase) {
  // Four of these are expected back; the others break the DOS name rules or, like notes.txt, miss
  // the pattern.
  for (const char* name : {"Doom2.Wad", "lower.wad", "UPPER.WAD", ".hidden.wad", "toolongname.wad",
                           "bad name.wad", "a+b.wad", "x.wadx", "notes.txt", "locked.wad"}) {
    WriteFile(name, "x");
  }
  // A read-only file is still reported, but a folder whose name matches is not.
  fs::permissions(dir / "locked.wad", fs::perms::owner_read);
  fs::create_directory(dir / "folder.wad");

  SearchRecord search;
  const std::map<std::string, int> want = {
      {"DOOM2.WAD", 1}, {"LOWER.WAD", 1}, {"UPPER.WAD", 1}, {"LOCKED.WAD", 1}};
  EXPECT_EQ(SearchAll("*.wad", search), want);
  // A search run to its end holds no handle any more; the one below stops at its first match and
  // needs EndSearch.
  EXPECT_EQ(search.handle, nullptr);

  // The settings-file probe finds the file under any spelling, reported in upper case.
  WriteFile("BhrStart.Cfg", "1");
  EXPECT_TRUE(FindFirst("BHRSTART.CFG", kArchiveAttribute, search));
  EXPECT_EQ(search.name, "BHRSTART.CFG");
  EndSearch(search);
}

TEST_F(FilesTest, AStepThatFindsNothingLeavesTheNameAsItWas) {
  WriteFile("only.wad", "x");
  SearchRecord search;
  // A marker value: a failed step shows only in the return value and must not clear the name.
  search.name = "EARLIER";
  EXPECT_FALSE(FindFirst("*.cfg", kArchiveAttribute, search));
  EXPECT_EQ(search.name, "EARLIER");

  EXPECT_TRUE(FindFirst("*.wad", kArchiveAttribute, search));
  EXPECT_EQ(search.name, "ONLY.WAD");
  EXPECT_FALSE(FindNext(search));
  EXPECT_EQ(search.name, "ONLY.WAD");
  // Stepping again after the end has to fail in the same way.
  EXPECT_FALSE(FindNext(search));
  EXPECT_EQ(search.name, "ONLY.WAD");
}

TEST_F(FilesTest, FindFirstStartsOverOnTheSameRecord) {
  for (const char* name : {"a.wad", "b.wad", "c.wad"}) WriteFile(name, "x");
  SearchRecord search;
  // Two matches are still pending here; the next FindFirst on this record must drop them, or the
  // counts below would be wrong.
  ASSERT_TRUE(FindFirst("*.wad", kArchiveAttribute, search));
  const std::map<std::string, int> all = {{"A.WAD", 1}, {"B.WAD", 1}, {"C.WAD", 1}};
  EXPECT_EQ(SearchAll("*.wad", search), all);
  EXPECT_EQ(SearchAll("b.*", search), (std::map<std::string, int>{{"B.WAD", 1}}));
}

TEST_F(FilesTest, ExistenceAndNamesIgnoreCase) {
  WriteFile("DSP.WAD", "x");
  fs::create_directory(dir / "Sub");
  struct Case {
    const char* name;
    bool exists;
    const char* resolved;
  };
  // A name that matches an entry resolves to its spelling on disk; one without a match comes back
  // unchanged, as dfl.wad does.
  const std::vector<Case> cases = {
      {"dsp.wad", true, "DSP.WAD"},
      {"DSP.WAD", true, "DSP.WAD"},
      {"Dsp.Wad", true, "DSP.WAD"},
      {"dfl.wad", false, "dfl.wad"},
      {"sub", false, "Sub"},  // a directory is an entry, but no file
      {"", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FileExists(c.name), c.exists);
    EXPECT_EQ(ResolveDosName(c.name), c.resolved);
  }
}

TEST_F(FilesTest, EntriesByNamesIgnoringCaseInTheNamesOrder) {
  fs::create_directory(dir / "wads");
  for (const char* name : {"wads/Freedoom1.WAD", "wads/DOOM.WAD", "wads/other.wad"}) {
    WriteFile(name, "x");
  }
  fs::create_directory(dir / "wads" / "doomu.wad");
  // The result follows this order, not the directory's, and a name without an entry, here
  // doom2.wad, is left out.
  const std::string_view names[] = {"doom.wad", "doomu.wad", "freedoom1.wad", "doom2.wad"};
  // Whatever the entry is, a folder too: the caller looks at what it found.
  EXPECT_EQ(EntriesNamed((dir / "wads").string(), names),
            (std::vector<std::string>{"DOOM.WAD", "doomu.wad", "Freedoom1.WAD"}));
  // An empty folder name means the working directory, where none of the four names exists yet.
  EXPECT_EQ(EntriesNamed("", names), std::vector<std::string>{});
  WriteFile("Doom2.wad", "x");
  EXPECT_EQ(EntriesNamed("", names), std::vector<std::string>{"Doom2.wad"});
  // A missing folder gives an empty list, not an error.
  EXPECT_EQ(EntriesNamed((dir / "missing").string(), names), std::vector<std::string>{});
}

TEST_F(FilesTest, BytesAreReadOnlyFromAWholeRegularFile) {
  WriteFile("data.bin", "0123456789");
  fs::create_directory(dir / "folder.wad");
  struct Case {
    const char* name;
    const char* path;
    uint64_t offset;
    uint64_t size;
    bool read;
    const char* bytes;
  };
  // The file has 10 bytes, and offset plus size may reach 10 exactly: 6 + 4 and 10 + 0 succeed, 8
  // + 3 = 11 fails, and so does 11 + 0 although it asks for no bytes.
  const std::vector<Case> cases = {
      {"the start", "data.bin", 0, 4, true, "0123"},
      {"the middle", "data.bin", 3, 5, true, "34567"},
      {"up to the end", "data.bin", 6, 4, true, "6789"},
      {"nothing at the end", "data.bin", 10, 0, true, ""},
      {"past the end", "data.bin", 8, 3, false, ""},
      {"starting beyond the end", "data.bin", 11, 0, false, ""},
      {"a folder", "folder.wad", 0, 0, false, ""},
      {"a missing file", "none.wad", 0, 0, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Not empty, so that a successful read of zero bytes has to clear it.
    std::string bytes = "before";
    uint64_t size = 99;
    EXPECT_EQ(ReadFileBytes(c.path, c.offset, c.size, bytes, size), c.read);
    // The outputs are checked only on success; nothing here settles what a failed read leaves in
    // them.
    if (c.read) {
      EXPECT_EQ(bytes, c.bytes);
      // This is the size of the whole file, not the number of bytes read.
      EXPECT_EQ(size, 10u);
    }
  }
}

TEST_F(FilesTest, AScratchFolderHoldsTheFileUnderItsNewNameAndGoesWhole) {
  fs::create_directory(dir / "wads");
  WriteFile("wads/freedoom1.wad", "IWAD content");
  std::string failure;
  const std::string folder = MakeScratchFolderWith("doom.wad", "wads/freedoom1.wad", failure);
  // An empty folder name signals failure, and the reason is then in the last argument.
  ASSERT_NE(folder, "") << failure;
  EXPECT_EQ(failure, "");
  EXPECT_TRUE(fs::path(folder).is_absolute());
  EXPECT_NE(fs::path(folder).parent_path(), dir);
  std::string bytes;
  uint64_t size = 0;
  // 12 is the full length of the content written above.
  EXPECT_TRUE(ReadFileBytes(PathInFolder(folder, "doom.wad"), 0, 12, bytes, size));
  EXPECT_EQ(bytes, "IWAD content");
  // The folder still holds doom.wad at this point, so removal has to take its contents too.
  RemoveScratchFolder(folder);
  EXPECT_FALSE(fs::exists(folder));
  // The file it stood for stays.
  EXPECT_EQ(ReadFile("wads/freedoom1.wad"), "IWAD content");
}

TEST_F(FilesTest, PathsInFoldersAndFromTheRoot) {
  EXPECT_EQ(PathInFolder("", "doom.wad"), "doom.wad");
  // Taking the path apart again avoids depending on which separator PathInFolder puts in.
  EXPECT_EQ(LeafOfPath(PathInFolder("wads", "doom.wad")), "doom.wad");
  EXPECT_EQ(FolderOfPath(PathInFolder("wads", "doom.wad")), "wads");
  EXPECT_EQ(FolderOfPath("doom.wad"), "");
  EXPECT_EQ(LeafOfPath("doom.wad"), "doom.wad");
  EXPECT_EQ(fs::path(FullPath("doom.wad")), fs::current_path() / "doom.wad");
  const std::string full = FullPath("doom.wad");
  // A path that is already full must come back unchanged.
  EXPECT_EQ(FullPath(full), full);
}
