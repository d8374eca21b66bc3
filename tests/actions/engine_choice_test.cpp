// The engine chosen with F8 as bhrstart.eng keeps it: read at start, written when it changes,
// and never a stop, whatever the file holds or is.

#include "actions/engine_choice.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/main_loop.h"
#include "console/console.h"
#include "core/launcher_state.h"
#include "core/start_values.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

// Runs the code that reads and stores the engine choice against a real bhrstart.eng in the test's
// own directory, with scripted keys and a headless screen. Each test sets up the file and the
// launcher state, gives the keys, then calls ReadEngineChoice or TakeEngineChoice through Run and
// compares the result, the state, the screen and the file. Keys must be set before Run: a call
// that asks for more than were given ends as kWaitedForKey instead of kReturned, so an unexpected
// notice fails the test.
const char* const kFile = "bhrstart.eng";
const std::string kKnown = "One of: Automatic, doom, chocolate-doom, crispy-doom, woof, dsda-doom.";
const std::string kAutomaticPlays =
    "Automatic plays; choosing an engine with F8 writes the file anew.";

// Whether the screen shows the framed notice of these rows where the notice box puts it.
::testing::AssertionResult NoticeShows(const std::vector<std::string>& rows) {
  size_t longest = 0;
  for (const std::string& row : rows) longest = std::max(longest, row.size());
  const int inner = static_cast<int>(longest) + 2;
  const int column = (kScreenColumns - inner - 2) / 2 + 1;
  const int top = (kScreenRows - static_cast<int>(rows.size()) - 2) / 2 + 1;
  // The two upper corners pin the width: a box sized for a longer or shorter text has them in
  // other columns.
  if (ScreenText(column, top, 1) != "┌" || ScreenText(column + inner + 1, top, 1) != "╖") {
    return ::testing::AssertionFailure() << "no notice of that size on\n" << ScreenDump();
  }
  for (size_t i = 0; i < rows.size(); ++i) {
    // Text starts two columns in, past the border and its blank. What follows a shorter row must
    // be blank, so a longer text that merely begins with the expected one fails.
    const std::string shown = ScreenText(column + 2, top + 1 + static_cast<int>(i), inner - 2);
    if (shown.substr(0, rows[i].size()) != rows[i] ||
        shown.find_first_not_of(' ', rows[i].size()) != std::string::npos) {
      return ::testing::AssertionFailure() << "row " << i + 1 << " shows \"" << shown << "\"\n"
                                           << ScreenDump();
    }
  }
  return ::testing::AssertionSuccess();
}

using EngineChoiceFileTest = LauncherTest;

TEST_F(EngineChoiceFileTest, ReadAtStart) {
  struct Case {
    const char* name;
    const char* bytes;  // nullptr: no file
    std::string choice;
    std::vector<std::string> notice;  // none when the file is in order
  };
  // Must outlive the cases, which keep only a pointer to its characters. Its notice quotes 28 of
  // the 300: 20 characters before them, the three dots and 25 after make a row of 76.
  const std::string longLine(300, 'x');
  const std::vector<Case> cases = {
      {"no file yet", nullptr, "Automatic", {}},
      {"Automatic", "Automatic\r\n", "Automatic", {}},
      {"doom, the DOS game", "doom\r\n", "doom", {}},
      {"chocolate-doom", "chocolate-doom\r\n", "chocolate-doom", {}},
      {"crispy-doom", "crispy-doom\r\n", "crispy-doom", {}},
      {"woof", "woof\r\n", "woof", {}},
      {"dsda-doom", "dsda-doom\r\n", "dsda-doom", {}},
      {"a line feed alone, as Unix editors write it", "crispy-doom\n", "crispy-doom", {}},
      {"no line end at all", "woof", "woof", {}},
      {"a name in capitals, as DOS names go", "DSDA-DOOM\r\n", "dsda-doom", {}},
      {"empty", "", "Automatic", {"bhrstart.eng is empty.", kKnown, kAutomaticPlays}},
      {"a port the launcher does not know",
       "prboom-plus\r\n",
       "Automatic",
       {"bhrstart.eng holds \"prboom-plus\", which names no engine.", kKnown, kAutomaticPlays}},
      {"a blank after the name",
       "woof \r\n",
       "Automatic",
       {"bhrstart.eng holds \"woof \", which names no engine.", kKnown, kAutomaticPlays}},
      {"a second line",
       "woof\r\ndoom\r\n",
       "Automatic",
       {"bhrstart.eng holds more than one line.", kKnown, kAutomaticPlays}},
      {"an empty second line",
       "woof\r\n\r\n",
       "Automatic",
       {"bhrstart.eng holds more than one line.", kKnown, kAutomaticPlays}},
      {"a long line, quoted by its start",
       longLine.c_str(),
       "Automatic",
       {"bhrstart.eng holds \"" + longLine.substr(0, 28) + "...\", which names no engine.", kKnown,
        kAutomaticPlays}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A case without bytes needs the file of the case before gone.
    fs::remove(dir / kFile);
    if (c.bytes) WriteFile(kFile, c.bytes);
    GiveStartValues();
    StartHeadlessConsole();
    // The notice takes one key; a file in order is read without one.
    Keys(c.notice.empty() ? "" : "x");
    EXPECT_EQ(Run([] { ReadEngineChoice(); }), kReturned) << ScreenDump();
    EXPECT_EQ(launcher.engineChoice, c.choice);
    // The mark is set just when the file was refused; it is what later lets an unchanged Automatic
    // be written.
    EXPECT_EQ(launcher.engineChoiceUnsaved, c.notice.empty() ? 0 : 1);
    if (!c.notice.empty()) {
      EXPECT_TRUE(NoticeShows(c.notice));
    }
    // The file is left as it was.
    EXPECT_EQ(Exists(kFile), c.bytes != nullptr);
    if (c.bytes) {
      EXPECT_EQ(ReadFile(kFile), c.bytes);
    }
  }
}

TEST_F(EngineChoiceFileTest, AFolderOfTheNameIsNamedAndLeftAsItIs) {
  fs::create_directory(dir / kFile);
  WriteFile("bhrstart.eng/inside", "kept");
  Keys("x");
  // The folder holds an entry, so the check at the end also shows that neither the read nor the
  // write emptied or replaced it.
  EXPECT_EQ(Run([] { ReadEngineChoice(); }), kReturned);
  EXPECT_EQ(launcher.engineChoice, "Automatic");
  EXPECT_TRUE(NoticeShows(
      {"bhrstart.eng is a directory, not a regular file; it was left as it is.", kAutomaticPlays}));
  // Choosing tries to write it, says why it cannot, and keeps the choice for this run.
  StartHeadlessConsole();
  Keys("x");
  EXPECT_EQ(Run([] { TakeEngineChoice("crispy-doom"); }), kReturned);
  EXPECT_TRUE(NoticeShows({"bhrstart.eng is a directory, not a regular file; it was left as it is.",
                           "crispy-doom is chosen for this run only."}));
  EXPECT_EQ(launcher.engineChoice, "crispy-doom");
  EXPECT_EQ(ReadFile("bhrstart.eng/inside"), "kept");
  // The refused write leaves no hidden entry behind either.
  EXPECT_EQ(HiddenEntries(), std::set<std::string>());
}

TEST_F(EngineChoiceFileTest, WrittenWhenTheChoiceChanges) {
  // No keys at all: a write that succeeds must not show a notice that waits.
  Keys("");
  EXPECT_EQ(Run([] { TakeEngineChoice("woof"); }), kReturned);
  EXPECT_EQ(ReadFile(kFile), "woof\r\n");
  EXPECT_EQ(HiddenEntries(), std::set<std::string>());
  // The same choice again writes nothing.
  fs::remove(dir / kFile);
  // With the file deleted first, a needless write would show by bringing it back.
  EXPECT_EQ(Run([] { TakeEngineChoice("woof"); }), kReturned);
  EXPECT_FALSE(Exists(kFile));
  EXPECT_EQ(Run([] { TakeEngineChoice("Automatic"); }), kReturned);
  EXPECT_EQ(ReadFile(kFile), "Automatic\r\n");
  // The next start reads what was written.
  EXPECT_EQ(Run([] { TakeEngineChoice("dsda-doom"); }), kReturned);
  // Puts the state back to its start values, so dsda-doom can only come from the file.
  GiveStartValues();
  EXPECT_EQ(Run([] { ReadEngineChoice(); }), kReturned);
  EXPECT_EQ(launcher.engineChoice, "dsda-doom");
  // A garbled file is written anew even when the choice stays Automatic.
  WriteFile(kFile, "garbled");
  // The key answers the notice of the read; the choice after it needs none.
  Keys("x");
  EXPECT_EQ(Run([] { ReadEngineChoice(); }), kReturned);
  EXPECT_EQ(Run([] { TakeEngineChoice("Automatic"); }), kReturned);
  EXPECT_EQ(ReadFile(kFile), "Automatic\r\n");
  // Once written, the mark is cleared, so choosing Automatic again has nothing left to save.
  EXPECT_EQ(launcher.engineChoiceUnsaved, 0);
}

TEST_F(EngineChoiceFileTest, AChoiceReplacesTheEngineGivenForThisRun) {
  launcher.engineProgram = "/opt/doom/mygame";
  Keys("");
  // Even the choice that stands already: it is made, so it plays.
  EXPECT_EQ(Run([] { TakeEngineChoice("Automatic"); }), kReturned);
  // The program given for the run is dropped although the choice is unchanged, and as nothing
  // changed, no file appears.
  EXPECT_EQ(launcher.engineProgram, "");
  EXPECT_FALSE(Exists(kFile));
}

TEST_F(EngineChoiceFileTest, SaveLoadAndResetLeaveTheEngineAlone) {
  WriteFile(kFile, "woof\r\n");
  // The loop has no key left after these three and asks for another, so kWaitedForKey is the
  // expected end here.
  Keys("slr");
  EXPECT_EQ(Run([] {
              StartUp();
              ReadEngineChoice();
              RunMainLoop();
            }),
            kWaitedForKey);
  EXPECT_EQ(launcher.engineChoice, "woof");
  EXPECT_EQ(ReadFile(kFile), "woof\r\n");
  EXPECT_EQ(ReadFile("bhrstart.cfg"), SettingsText({}));
}

}  // namespace
