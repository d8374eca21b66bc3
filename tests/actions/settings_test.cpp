#include "actions/settings.h"

#include <map>
#include <string>
#include <type_traits>
#include <variant>

#include "app/main_loop.h"
#include "core/launcher_state.h"
#include "core/start_values.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

using SettingsTest = LauncherTest;

TEST_F(SettingsTest, FirstStartWritesTheBackupAndCopiesItOnce) {
  EXPECT_EQ(Run([] { StartUp(); }), kReturned);
  EXPECT_EQ(ReadFile("Bhrstart.bak"), SettingsText());
  EXPECT_EQ(ReadFile("bhrstart.cfg"), SettingsText());
  EXPECT_EQ(programs, std::vector<std::string>{"/C copy bhrstart.bak bhrstart.cfg"});
  // The probe leaves its scratch file behind.
  EXPECT_TRUE(Exists("chstr"));
  EXPECT_EQ(launcher.moveMode, 1);
  EXPECT_EQ(launcher.currentWindow, Map);
}

TEST_F(SettingsTest, AnExistingSettingsFileIsLoadedWithoutACopy) {
  WriteFile("bhrstart.cfg", SettingsText({{SettingsLine::WindowX1, "31"},
                                          {SettingsLine::MoveMode, "0"},
                                          {SettingsLine::CurrentWindow, "5"}}));
  EXPECT_EQ(Run([] { StartUp(); }), kReturned);
  EXPECT_TRUE(programs.empty());
  EXPECT_EQ(launcher.windowX[Map], 31);
  EXPECT_EQ(launcher.moveMode, 0);
  EXPECT_EQ(launcher.currentWindow, ConnectType);
  // The backup still holds the start values, whatever the settings file says.
  EXPECT_EQ(ReadFile("Bhrstart.bak"), SettingsText());
}

TEST_F(SettingsTest, SaveThenLoadGivesEveryFieldBack) {
  LauncherState& s = launcher;
  for (int w = 1; w <= kWindowCount; ++w) {
    s.windowX[w] = static_cast<SmallInt>(10 + w);
    s.windowY[w] = static_cast<SmallInt>(w);
    s.windowItem[w] = static_cast<SmallInt>(w % 4 + 1);
  }
  s.turboValue = 250;
  s.skillValue = 4;
  s.timerValue = -70000;
  s.mapPick[7] = 1;
  s.modemCall = 1;
  s.comPort[3] = 1;
  s.patchSounds = 1;
  s.connectSerial = 1;
  s.players[2] = 1;
  s.gameOldDeathMatch = 1;
  s.respawn = 1;
  s.turboOn = 1;
  s.currentWindow = 9;
  s.currentItem = 3;
  s.episodeText = "3";
  s.mapText = "9";
  s.phoneNumber = "";
  s.moveMode = 0;
  s.extraPwads = " A.WAD B.WAD";
  SaveSettings("saved.cfg");
  std::string saved = ReadFile("saved.cfg");

  GiveStartValues();
  EXPECT_EQ(Run([] { LoadSettings("saved.cfg"); }), kReturned);
  EXPECT_EQ(s.windowX[4], 14);
  EXPECT_EQ(s.windowItem[3], 4);
  EXPECT_EQ(s.timerValue, -70000);
  EXPECT_EQ(s.mapPick[7], 1);
  EXPECT_EQ(s.comPort[3], 1);
  EXPECT_EQ(s.extraPwads, " A.WAD B.WAD");
  EXPECT_EQ(s.phoneNumber, "");
  SaveSettings("again.cfg");
  EXPECT_EQ(ReadFile("again.cfg"), saved);

  // The lines as the user would find them in the file.
  std::vector<std::string> lines;
  for (size_t start = 0, end; (end = saved.find("\r\n", start)) != std::string::npos;
       start = end + 2) {
    lines.push_back(saved.substr(start, end - start));
  }
  ASSERT_EQ(lines.size(), static_cast<size_t>(kSettingsLines));
  auto line = [&](SettingsLine name) { return lines[LineNumber(name) - 1]; };
  EXPECT_EQ(line(SettingsLine::TurboValue), "250");
  EXPECT_EQ(line(SettingsLine::TimerValue), "-70000");
  EXPECT_EQ(line(SettingsLine::CurrentWindow), "9");
  EXPECT_EQ(line(SettingsLine::PhoneNumber), "");
  EXPECT_EQ(line(SettingsLine::ExtraPwads), " A.WAD B.WAD");
}

// The whole file by hand: every line holds a value that no other line holds, so a load that
// puts a line into another field, or a save that writes the fields in another order, fails
// here even where load and save agree with each other.
TEST_F(SettingsTest, EveryLineHoldsItsOwnField) {
  using Field = std::variant<SmallInt*, Number*, std::string*>;
  struct Row {
    SettingsLine name;
    const char* fieldName;
    Field field;
  };
  LauncherState& s = launcher;
  const Row rows[] = {
#define SETTINGS_LINE(name, kind, field, start) {SettingsLine::name, #field, &s.field},
#include "support/settings-lines.txt"
#undef SETTINGS_LINE
  };
  // Each line's own value: a 16-bit line 100 and its number, a 32-bit one 70000 and its number,
  // a text "T" and its number; and the lines that hold the edges.
  const std::map<SettingsLine, std::string> edges = {
      {SettingsLine::SkillValue, "-70020"},
      {SettingsLine::TimerValue, "-2147483648"},
      {SettingsLine::CurrentItem, "-168"},
      {SettingsLine::PhoneNumber, "555 0171"},
      {SettingsLine::ExtraPwads, " L73A.WAD L73B.WAD"},
  };
  auto textOf = [&](SettingsLine name) {
    const int line = LineNumber(name);
    if (auto edge = edges.find(name); edge != edges.end()) return edge->second;
    switch (KindOf(name)) {
      case LineKind::Small:
        return std::to_string(100 + line);
      case LineKind::Number:
        return std::to_string(70000 + line);
      case LineKind::Text:
        break;
    }
    return "T" + std::to_string(line);
  };
  std::string file;
  for (const Row& row : rows) file += textOf(row.name) + "\r\n";
  WriteFile("hand.cfg", file);

  GiveStartValues();
  EXPECT_EQ(Run([] { LoadSettings("hand.cfg"); }), kReturned);
  for (const Row& row : rows) {
    SCOPED_TRACE("line " + std::to_string(LineNumber(row.name)) + ", " + row.fieldName);
    // The row's kind is the field's: a 16-bit field, a 32-bit number, a text.
    EXPECT_EQ(row.field.index(), static_cast<size_t>(KindOf(row.name)));
    std::string loaded = std::visit(
        [](auto* field) {
          if constexpr (std::is_same_v<decltype(field), std::string*>) {
            return *field;
          } else {
            return std::to_string(*field);
          }
        },
        row.field);
    EXPECT_EQ(loaded, textOf(row.name));
  }

  SaveSettings("again.cfg");
  EXPECT_EQ(ReadFile("again.cfg"), file);
}

TEST_F(SettingsTest, AnEmptyPwadListIsStoredAsZeroAndStaysZeroInMemory) {
  launcher.extraPwads.clear();
  SaveSettings("bhrstart.cfg");
  EXPECT_EQ(launcher.extraPwads, "0");
  EXPECT_EQ(ReadFile("bhrstart.cfg"), SettingsText());
}

TEST_F(SettingsTest, NumbersAreReadAsTheFileWritesThem) {
  struct Case {
    SettingsLine line;
    std::string text;
    int expected;  // the field after the load
  };
  const std::vector<Case> cases = {
      {SettingsLine::WindowX1, "$1F", 31},         // hexadecimal
      {SettingsLine::WindowX1, "+5", 5},           // explicit sign
      {SettingsLine::WindowX1, "-7", -7},          // negative
      {SettingsLine::WindowX1, " 7 ", 7},          // blanks around
      {SettingsLine::WindowX1, "65565", 29},       // a 16-bit field keeps the low 16 bits
      {SettingsLine::TurboValue, "65565", 65565},  // a 32-bit number keeps the whole number
      {SettingsLine::SkillValue, "-2147483648", -2147483647 - 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " on line " + std::to_string(LineNumber(c.line)));
    GiveStartValues();
    WriteFile("test.cfg", SettingsText({{c.line, c.text}}));
    EXPECT_EQ(Run([] { LoadSettings("test.cfg"); }), kReturned);
    int got = c.line == SettingsLine::WindowX1     ? launcher.windowX[1]
              : c.line == SettingsLine::TurboValue ? launcher.turboValue
                                                   : launcher.skillValue;
    EXPECT_EQ(got, c.expected);
    EXPECT_EQ(launcher.windowY[1], 10);  // the next line is still read in step
  }
}

TEST_F(SettingsTest, AFileWithUnixOrOldMacLineEndsLoadsEveryFieldAndSavesCrLf) {
  const std::string crlf = SettingsText({{SettingsLine::WindowX1, "41"},
                                         {SettingsLine::TurboValue, "250"},
                                         {SettingsLine::CurrentWindow, "7"},
                                         {SettingsLine::EpisodeText, "3"},
                                         {SettingsLine::PhoneNumber, "ATDT 555"},
                                         {SettingsLine::MoveMode, "0"},
                                         {SettingsLine::ExtraPwads, " A.WAD"}});
  struct Case {
    const char* name;
    std::string lineEnd;
  };
  for (const Case& c : std::vector<Case>{{"LF", "\n"}, {"CR", "\r"}, {"mixed", ""}}) {
    SCOPED_TRACE(c.name);
    std::string text;
    int line = 0;
    for (size_t start = 0, end; (end = crlf.find("\r\n", start)) != std::string::npos;
         start = end + 2) {
      // "mixed": every third line LF, the others CR LF or CR.
      std::string lineEnd = !c.lineEnd.empty() ? c.lineEnd
                            : ++line % 3 == 0  ? "\n"
                            : line % 3 == 1    ? "\r\n"
                                               : "\r";
      text += crlf.substr(start, end - start) + lineEnd;
    }
    WriteFile("test.cfg", text);
    GiveStartValues();
    EXPECT_EQ(Run([] { LoadSettings("test.cfg"); }), kReturned);
    EXPECT_EQ(launcher.windowX[Map], 41);
    EXPECT_EQ(launcher.turboValue, 250);
    EXPECT_EQ(launcher.currentWindow, 7);
    EXPECT_EQ(launcher.phoneNumber, "ATDT 555");
    EXPECT_EQ(launcher.extraPwads, " A.WAD");
    SaveSettings("again.cfg");
    EXPECT_EQ(ReadFile("again.cfg"), crlf);
  }
}

TEST_F(SettingsTest, AnEmptyLineWhereANumberBelongsShiftsTheRestDown) {
  std::string text = SettingsText({{SettingsLine::WindowX1, "40"}});
  text.insert(0, "\r\n");  // an empty first line
  WriteFile("test.cfg", text);
  EXPECT_EQ(Run([] { LoadSettings("test.cfg"); }), kReturned);
  EXPECT_EQ(launcher.windowX[1], 40);
  EXPECT_EQ(launcher.windowY[1], 10);
}

TEST_F(SettingsTest, ATruncatedFileLoadsZerosAndEmptyTexts) {
  std::string text = SettingsText();
  size_t cut = 0;
  // Cut after the last option switch, before the active window.
  for (int line = 1; line < LineNumber(SettingsLine::CurrentWindow); ++line) {
    cut = text.find("\r\n", cut) + 2;
  }
  WriteFile("test.cfg", text.substr(0, cut));
  EXPECT_EQ(Run([] { LoadSettings("test.cfg"); }), kReturned);
  EXPECT_EQ(launcher.windowX[9], 3);
  EXPECT_EQ(launcher.currentWindow, 0);
  EXPECT_EQ(launcher.windowItem[5], 0);
  EXPECT_EQ(launcher.currentItem, 0);
  EXPECT_EQ(launcher.moveMode, 0);
  EXPECT_EQ(launcher.episodeText, "");
  EXPECT_EQ(launcher.phoneNumber, "");
  EXPECT_EQ(launcher.extraPwads, "");
}

TEST_F(SettingsTest, LettersWhereANumberBelongsStopStartUpWithError106) {
  WriteFile("bhrstart.cfg", SettingsText({{SettingsLine::WindowX3, "abc"}}));
  EXPECT_EQ(Run([] { StartUp(); }), 106);
  bool reported = false;
  for (const std::string& row : ScreenRows()) {
    if (row.rfind("Runtime error 106 at ", 0) == 0) reported = true;
  }
  EXPECT_TRUE(reported) << ScreenDump();
}

TEST_F(SettingsTest, AMissingSettingsFileStopsWithError2) {
  EXPECT_EQ(Run([] { LoadSettings("bhrstart.cfg"); }), 2);
}

TEST_F(SettingsTest, LoadingRedrawsTheTitleFrameOnBlue) {
  EXPECT_EQ(Run([] { StartUp(); }), kReturned);
  EXPECT_NE(ScreenRow(1).find("BRASSHOLLOWRUN STARTUP"), std::string::npos) << ScreenDump();
  EXPECT_EQ(BackgroundRow(12), std::string(80, '1'));
}

// The settings file turns into a directory while the launcher runs: save, load and the
// exit's save all stop with error 5.
TEST_F(SettingsTest, SettingsFileReplacedByADirectoryLater) {
  // The key, and the file it uses (the reset key loads the backup).
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"s", "bhrstart.cfg"},      {"l", "bhrstart.cfg"}, {"r", "Bhrstart.bak"},
      {Key::Esc, "bhrstart.cfg"}, {"e", "bhrstart.cfg"}, {Key::F10, "bhrstart.cfg"}};
  for (const auto& [key, name] : cases) {
    SCOPED_TRACE(key);
    for (const auto& entry : fs::directory_iterator(dir)) fs::remove_all(entry.path());
    WriteFile("bhrstart.cfg", SettingsText());
    EXPECT_EQ(Run([] { StartUp(); }), kReturned);
    fs::remove(dir / name);
    fs::create_directory(dir / name);
    Keys(key);
    EXPECT_EQ(Run([] { RunMainLoop(); }), 5) << ScreenDump();
    EXPECT_TRUE(fs::is_directory(dir / name));
    EXPECT_TRUE(HiddenEntries().empty());
    EXPECT_TRUE(programs.empty());  // F10 launched nothing
  }
}
