// Directory search on Windows: the file system's attributes decide what a search with mask
// 32 reports, and a name outside code page 437 cannot exist on the target.
#include "platform/files.h"

#include <windows.h>

#include <fstream>
#include <set>

#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

class FilesWin32Test : public LauncherTest {};

std::set<std::string> FoundWads() {
  std::set<std::string> found;
  SearchRecord search;
  for (bool more = FindFirst("*.wad", kArchiveAttribute, search); more; more = FindNext(search)) {
    found.insert(search.name);
  }
  return found;
}

TEST_F(FilesWin32Test, AttributesDecideWhatASearchReports) {
  struct Case {
    const wchar_t* name;
    DWORD attributes;
  };
  const Case cases[] = {
      {L"plain.wad", FILE_ATTRIBUTE_NORMAL},  {L"locked.wad", FILE_ATTRIBUTE_READONLY},
      {L"kept.wad", FILE_ATTRIBUTE_ARCHIVE},  {L"hidden.wad", FILE_ATTRIBUTE_HIDDEN},
      {L"system.wad", FILE_ATTRIBUTE_SYSTEM}, {L"\u00c4rger.wad", FILE_ATTRIBUTE_NORMAL},
      {L"\u4e00.wad", FILE_ATTRIBUTE_NORMAL},
  };
  for (const Case& c : cases) {
    fs::path path = dir / c.name;
    std::ofstream(path) << "x";
    SetFileAttributesW(path.c_str(), c.attributes);
  }
  fs::create_directory(dir / "folder.wad");
  // Code page 437 has an upper-case umlaut A (142); it has no CJK character.
  EXPECT_EQ(FoundWads(), (std::set<std::string>{"PLAIN.WAD", "LOCKED.WAD", "KEPT.WAD",
                                                "\x8e"
                                                "RGER.WAD"}));
  for (const Case& c : cases) SetFileAttributesW((dir / c.name).c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(FilesWin32Test, NamesKeepTheirSpellingOnDisk) {
  WriteFile("Bhrstart.bak", "29\r\n");
  EXPECT_EQ(ResolveDosName("BHRSTART.BAK"), "Bhrstart.bak");
  EXPECT_EQ(ResolveDosName("missing.cfg"), "missing.cfg");
  EXPECT_TRUE(FileExists("bhrstart.BAK"));
  SaveText("bhrstart.bak", "30\r\n");
  EXPECT_EQ(Entries(), std::set<std::string>{"Bhrstart.bak"});
  EXPECT_EQ(ReadFile("Bhrstart.bak"), "30\r\n");
}

}  // namespace
