/*
 * Lays out a small game directory for each case, runs the IWAD search on it and compares the file
 * chosen, and the one found but not played, with what the case expects. A table of cases goes
 * through Check, which calls Arrange to empty the folder, write the files and set the variables,
 * then runs FindIwad and reads the results from the shared launcher state. Arrange must come first
 * in each round, since the cases share one folder and one environment. The last test skips the
 * search: it sets the results by hand and checks the rows of text made from them.
 */
#include "actions/iwad.h"

#include <string>
#include <utility>
#include <vector>

#include "core/launcher_state.h"
#include "platform/files.h"
#include "support/host.h"
#include "support/test_support.h"
#include "support/wad_files.h"

namespace fs = std::filesystem;

namespace {

#ifdef _WIN32
const std::string kList = ";";
#else
const std::string kList = ":";
#endif

// What stands at a path of the case: an IWAD of a kind, or something else by the name.
enum class Is : uint8_t { Iwad, Pwad, CutShort, Folder };
struct Entry {
  const char* path;  // from the test's folder, which is the game directory
  IwadKind kind = IwadKind::None;
  Is is = Is::Iwad;
};
// A variable's value; "@" stands for the test's folder; nullptr leaves it unset.
using Variable = std::pair<const char*, const char*>;
// The expected paths may use "@" as the variables do. A case that names no other IWAD expects
// none: Check compares the defaults too, so one reported without reason fails it.
struct Case {
  const char* name;
  std::vector<Entry> entries;
  std::vector<Variable> variables;
  const char* chosen;  // "" none
  IwadKind kind;
  const char* other = "";
  IwadKind otherKind = IwadKind::None;
};

class IwadTest : public LauncherTest {
 protected:
  // Replaces the signs one after another until none is left, so a list such as "@/a:@/b" gets the
  // folder in both its entries.
  std::string Expand(std::string text) {
    for (size_t at; (at = text.find('@')) != std::string::npos;) {
      text.replace(at, 1, dir.string());
    }
    return text;
  }

  // The case's files and variables, on a game directory emptied first; the variables the
  // search reads start as the fixture leaves them (no DOOMWADDIR, no DOOMWADPATH, XDG folders
  // that do not exist).
  void Arrange(const Case& c) {
    for (const auto& entry : fs::directory_iterator(dir)) fs::remove_all(entry.path());
    for (const Entry& e : c.entries) {
      const fs::path path = dir / e.path;
      fs::create_directories(path.parent_path());
      const std::string iwad = IwadBytes(e.kind);
      switch (e.is) {
        case Is::Iwad:
          WriteFile(e.path, iwad);
          break;
        case Is::Pwad:
          // The lumps are those of the kind itself, so that the header alone can rule the file
          // out.
          WriteFile(e.path, WadBytes("PWAD", IwadLumps(e.kind)));
          break;
        case Is::CutShort:
          // The file loses its last 8 bytes while its start stays as it was: the name and the
          // first bytes alone would let it pass.
          WriteFile(e.path, iwad.substr(0, iwad.size() - 8));
          break;
        case Is::Folder:
          fs::create_directories(path);
          break;
      }
    }
    const std::string nowhere = (dir / "no-such-folder").string();
    // Set back before the case's own variables, or a DOOMWADDIR from the case before would still
    // count in one that sets none.
    RemoveEnvironmentValue("DOOMWADDIR");
    RemoveEnvironmentValue("DOOMWADPATH");
    SetEnvironmentValue("XDG_DATA_HOME", nowhere);
    SetEnvironmentValue("XDG_DATA_DIRS", nowhere);
    SetEnvironmentValue("HOME", nowhere);
    for (const auto& [name, value] : c.variables) {
      // A null value removes the variable and "" sets it to empty text. The two are different
      // inputs: the case of the empty DOOMWADDIR needs the second.
      if (value) {
        SetEnvironmentValue(name, Expand(value));
      } else {
        RemoveEnvironmentValue(name);
      }
    }
  }

  // The path found, compared as a path (the host's separators), or "" for none.
  std::string Normal(const std::string& path) {
    // Works on the text alone, without a look at the disk. A doubled separator, as "@/w/" and a
    // file name may give, becomes one, so the comparison does not hang on how the search joins
    // paths.
    return path.empty() ? path : fs::path(path).lexically_normal().string();
  }

  void Check(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      Arrange(c);
      FindIwad();
      EXPECT_EQ(Normal(launcher.iwadPath), Normal(Expand(c.chosen)));
      EXPECT_EQ(launcher.iwadKind, c.kind);
      EXPECT_EQ(Normal(launcher.iwadOtherPath), Normal(Expand(c.other)));
      EXPECT_EQ(launcher.iwadOtherKind, c.otherKind);
    }
  }
};

TEST_F(IwadTest, TheGameDirectoryThenDoomwaddirThenDoomwadpath) {
  using enum IwadKind;
  // These strings must live as long as the cases, which keep pointers into them and no copies.
  const std::string twoFolders = "@/a" + kList + "@/b";
  // On Linux this is "::@/a::@/b:", with empty entries at the start, in the middle and at the end.
  const std::string emptyEntries = kList + kList + "@/a" + kList + kList + "@/b" + kList;
  const std::string fileEntries = "@/f/mine.wad" + kList + "@/f/DOOMU.WAD";
  // Where an IWAD that the add-on cannot play comes first, as freedoom2.wad in a, the search goes
  // on to b and still reports the first as the other one. The file mine.wad holds DOOM but is
  // passed over as a list entry, because its name is none of the IWAD names; DOOMU.WAD matches in
  // capitals.
  const std::vector<Case> cases = {
      {"nothing anywhere", {}, {}, "", None},
      {"doom.wad here", {{"doom.wad", Doom}}, {}, "doom.wad", Doom},
      {"the name in another case on disk", {{"DOOM.WAD", Doom}}, {}, "DOOM.WAD", Doom},
      {"the game directory first",
       {{"doomu.wad", UltimateDoom}, {"w/doom.wad", Doom}},
       {{"DOOMWADDIR", "@/w"}},
       "doomu.wad",
       UltimateDoom},
      {"DOOMWADDIR",
       {{"w/freedoom1.wad", FreedoomPhase1}},
       {{"DOOMWADDIR", "@/w"}},
       "@/w/freedoom1.wad",
       FreedoomPhase1},
      {"DOOMWADDIR with a separator at its end",
       {{"w/freedoom1.wad", FreedoomPhase1}},
       {{"DOOMWADDIR", "@/w/"}},
       "@/w/freedoom1.wad",
       FreedoomPhase1},
      {"DOOMWADDIR before DOOMWADPATH",
       {{"w/doomu.wad", UltimateDoom}, {"a/doom.wad", Doom}},
       {{"DOOMWADDIR", "@/w"}, {"DOOMWADPATH", "@/a"}},
       "@/w/doomu.wad",
       UltimateDoom},
      {"an empty DOOMWADDIR names no place",
       {{"doom.wad", SharewareDoom}, {"a/doom.wad", Doom}},
       {{"DOOMWADDIR", ""}, {"DOOMWADPATH", "@/a"}},
       "@/a/doom.wad",
       Doom,
       "doom.wad",
       SharewareDoom},
      {"DOOMWADPATH in its order",
       {{"a/freedoom2.wad", FreedoomPhase2}, {"b/doom.wad", Doom}},
       {{"DOOMWADPATH", twoFolders.c_str()}},
       "@/b/doom.wad",
       Doom,
       "@/a/freedoom2.wad",
       FreedoomPhase2},
      {"empty DOOMWADPATH entries name no place",
       {{"doom.wad", Doom2}, {"b/doom.wad", Doom}},
       {{"DOOMWADPATH", emptyEntries.c_str()}},
       "@/b/doom.wad",
       Doom,
       "doom.wad",
       Doom2},
      {"files as DOOMWADPATH entries, by the IWAD names only",
       {{"f/mine.wad", Doom}, {"f/DOOMU.WAD", UltimateDoom}},
       {{"DOOMWADPATH", fileEntries.c_str()}},
       "@/f/DOOMU.WAD",
       UltimateDoom},
      {"a place that is not there",
       {},
       {{"DOOMWADDIR", "@/gone"}, {"DOOMWADPATH", "@/gone.wad"}},
       "",
       None},
  };
  Check(cases);
}

TEST_F(IwadTest, EachCandidateIsKnownByItsContents) {
  using enum IwadKind;
  // The contents decide the kind, the name only whether a file is looked at: freedoom2.wad holding
  // DOOM is chosen, while doom.wad holding Phase 2 is not. Among those not played the first found
  // is reported, but the shareware DOOM goes before a DOOM II found earlier. A file that is no
  // whole IWAD is neither chosen nor reported, and the search goes on to the next name.
  const std::vector<Case> cases = {
      // In one place the names in their order: doom.wad, doomu.wad, freedoom1.wad, ...
      {"the names' order in one place",
       {{"freedoom1.wad", FreedoomPhase1}, {"doomu.wad", UltimateDoom}, {"doom.wad", Doom}},
       {},
       "doom.wad",
       Doom},
      {"doom.wad holding Freedoom: Phase 2",
       {{"doom.wad", FreedoomPhase2}},
       {},
       "",
       None,
       "doom.wad",
       FreedoomPhase2},
      {"freedoom2.wad holding DOOM", {{"freedoom2.wad", Doom}}, {}, "freedoom2.wad", Doom},
      {"only DOOM II", {{"doom2.wad", Doom2}}, {}, "", None, "doom2.wad", Doom2},
      {"only the shareware DOOM",
       {{"DOOM1.WAD", SharewareDoom}},
       {},
       "",
       None,
       "DOOM1.WAD",
       SharewareDoom},
      {"Final DOOM", {{"tnt.wad", Doom2}, {"plutonia.wad", Doom2}}, {}, "", None, "tnt.wad", Doom2},
      {"the shareware DOOM named before DOOM II found earlier",
       {{"doom2.wad", Doom2}, {"w/doom1.wad", SharewareDoom}},
       {{"DOOMWADDIR", "@/w"}},
       "",
       None,
       "@/w/doom1.wad",
       SharewareDoom},
      {"one that plays the add-on wins wherever it is",
       {{"doom.wad", Doom2},
        {"freedoom2.wad", FreedoomPhase2},
        {"w/freedoom1.wad", FreedoomPhase1}},
       {{"DOOMWADDIR", "@/w"}},
       "@/w/freedoom1.wad",
       FreedoomPhase1,
       "doom.wad",
       Doom2},
      {"a PWAD by the name",
       {{"doom.wad", Doom, Is::Pwad}, {"doomu.wad", UltimateDoom}},
       {},
       "doomu.wad",
       UltimateDoom},
      {"a file cut short",
       {{"doom.wad", Doom, Is::CutShort}, {"doomu.wad", UltimateDoom}},
       {},
       "doomu.wad",
       UltimateDoom},
      {"a folder by the name",
       {{"doom.wad", None, Is::Folder}, {"doomu.wad", UltimateDoom}},
       {},
       "doomu.wad",
       UltimateDoom},
      {"a folder as a DOOMWADPATH entry's file",
       {{"w/doom.wad", None, Is::Folder}},
       {{"DOOMWADPATH", "@/w/doom.wad"}},
       "",
       None},
      {"another name is no candidate",
       {{"mydoom.wad", Doom}, {"doom.wad.bak", Doom}},
       {},
       "",
       None},
  };
  Check(cases);
}

TEST_F(IwadTest, TheRowsSayWhatWasFoundAndWhatTheAddOnNeeds) {
  struct Case {
    const char* name;
    std::string path;
    IwadKind kind;
    std::string other;
    IwadKind otherKind;
    std::string row;
    std::vector<std::string> missing;  // only when none was chosen
  };
  const std::string needs = "BHR needs DOOM, The Ultimate DOOM or Freedoom: Phase 1.";
  const std::string put = "Put doom.wad in this directory, or name its folder in DOOMWADDIR.";
  // 19 characters and 60 more make a folder of 79, so the row that names it is longer still and
  // must yet come back as one string.
  const std::string deep = "/home/player/games/" + std::string(60, 'd');
  const std::vector<Case> cases = {
      {"chosen",
       "/usr/share/games/doom/freedoom1.wad",
       IwadKind::FreedoomPhase1,
       "",
       IwadKind::None,
       "IWAD: /usr/share/games/doom/freedoom1.wad, Freedoom: Phase 1",
       {}},
      {"chosen here", "DOOM.WAD", IwadKind::Doom, "", IwadKind::None, "IWAD: DOOM.WAD, DOOM", {}},
      {"another found elsewhere",
       "",
       IwadKind::None,
       "/usr/share/games/doom/freedoom2.wad",
       IwadKind::FreedoomPhase2,
       "IWAD: none found that BHR plays on; the port chooses one itself",
       {"Only freedoom2.wad (Freedoom: Phase 2) was found, in /usr/share/games/doom.", needs, put}},
      {"another found here",
       "",
       IwadKind::None,
       "DOOM1.WAD",
       IwadKind::SharewareDoom,
       "IWAD: none found that BHR plays on; the port chooses one itself",
       {"Only DOOM1.WAD (shareware DOOM) was found, in this directory.", needs, put}},
      // One row however long: the notice wraps it at its blanks.
      {"another found deep down",
       "",
       IwadKind::None,
       deep + "/doom2.wad",
       IwadKind::Doom2,
       "IWAD: none found that BHR plays on; the port chooses one itself",
       {"Only doom2.wad (DOOM II) was found, in " + deep + ".", needs, put}},
      {"nothing found",
       "",
       IwadKind::None,
       "",
       IwadKind::None,
       "IWAD: none found that BHR plays on; the port chooses one itself",
       {"No IWAD was found here or where the source ports look for one.", needs, put}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All four fields are set each time, or a path from the case before would slip into the rows
    // of the next.
    launcher.iwadPath = c.path;
    launcher.iwadKind = c.kind;
    launcher.iwadOtherPath = c.other;
    launcher.iwadOtherKind = c.otherKind;
    EXPECT_EQ(IwadRowText(), c.row);
    if (c.kind == IwadKind::None) {
      EXPECT_EQ(IwadMissingRows(), c.missing);
    }
  }
}

}  // namespace
