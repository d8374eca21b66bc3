#include "actions/settings.h"

#include "app/main_loop.h"
#include "core/launcher_state.h"
#include "support/test_support.h"

using SettingsTest = LauncherTest;

TEST_F(SettingsTest, FirstStartWritesTheBackupAndCopiesItOnce) {
  EXPECT_EQ(Run([] { StartUp(); }), -1);
  EXPECT_EQ(ReadFile("Bhrstart.bak"), SettingsText());
  EXPECT_EQ(ReadFile("bhrstart.cfg"), SettingsText());
  EXPECT_EQ(programs, std::vector<std::string>{"/C copy bhrstart.bak bhrstart.cfg"});
  // The probe leaves its scratch file behind.
  EXPECT_TRUE(Exists("chstr"));
  EXPECT_EQ(launcher.moveMode, 1);
  EXPECT_EQ(launcher.currentWindow, Map);
}

TEST_F(SettingsTest, AnExistingSettingsFileIsLoadedWithoutACopy) {
  WriteFile("bhrstart.cfg", SettingsText({{1, "31"}, {72, "0"}, {58, "5"}}));
  EXPECT_EQ(Run([] { StartUp(); }), -1);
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
  EXPECT_EQ(Run([] { LoadSettings("saved.cfg"); }), -1);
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
  ASSERT_EQ(lines.size(), 73u);
  EXPECT_EQ(lines[19 - 1], "250");
  EXPECT_EQ(lines[21 - 1], "-70000");
  EXPECT_EQ(lines[58 - 1], "9");
  EXPECT_EQ(lines[71 - 1], "");
  EXPECT_EQ(lines[73 - 1], " A.WAD B.WAD");
}

TEST_F(SettingsTest, AnEmptyPwadListIsStoredAsZeroAndStaysZeroInMemory) {
  launcher.extraPwads.clear();
  SaveSettings("bhrstart.cfg");
  EXPECT_EQ(launcher.extraPwads, "0");
  EXPECT_EQ(ReadFile("bhrstart.cfg"), SettingsText());
}

TEST_F(SettingsTest, NumbersAreReadAsTheFileWritesThem) {
  struct Case {
    int line;
    std::string text;
    int expected;  // the field after the load
  };
  const std::vector<Case> cases = {
      {1, "$1F", 31},        // hexadecimal
      {1, "+5", 5},          // explicit sign
      {1, "-7", -7},         // negative
      {1, " 7 ", 7},         // blanks around
      {1, "65565", 29},      // a 16-bit field keeps the low 16 bits
      {19, "65565", 65565},  // a 32-bit number keeps the whole number
      {20, "-2147483648", -2147483647 - 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " on line " + std::to_string(c.line));
    GiveStartValues();
    WriteFile("test.cfg", SettingsText({{c.line, c.text}}));
    EXPECT_EQ(Run([] { LoadSettings("test.cfg"); }), -1);
    int got = c.line == 1    ? launcher.windowX[1]
              : c.line == 19 ? launcher.turboValue
                             : launcher.skillValue;
    EXPECT_EQ(got, c.expected);
    EXPECT_EQ(launcher.windowY[1], 10);  // the next line is still read in step
  }
}

TEST_F(SettingsTest, AFileWithUnixOrOldMacLineEndsLoadsEveryFieldAndSavesCrLf) {
  const std::string crlf = SettingsText(
      {{1, "41"}, {19, "250"}, {58, "7"}, {69, "3"}, {71, "ATDT 555"}, {72, "0"}, {73, " A.WAD"}});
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
    EXPECT_EQ(Run([] { LoadSettings("test.cfg"); }), -1);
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
  std::string text = SettingsText({{1, "40"}});
  text.insert(0, "\r\n");  // an empty first line
  WriteFile("test.cfg", text);
  EXPECT_EQ(Run([] { LoadSettings("test.cfg"); }), -1);
  EXPECT_EQ(launcher.windowX[1], 40);
  EXPECT_EQ(launcher.windowY[1], 10);
}

TEST_F(SettingsTest, ATruncatedFileLoadsZerosAndEmptyTexts) {
  std::string text = SettingsText();
  size_t cut = 0;
  for (int line = 0; line < 57; ++line) cut = text.find("\r\n", cut) + 2;
  WriteFile("test.cfg", text.substr(0, cut));
  EXPECT_EQ(Run([] { LoadSettings("test.cfg"); }), -1);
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
  WriteFile("bhrstart.cfg", SettingsText({{5, "abc"}}));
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
  EXPECT_EQ(Run([] { StartUp(); }), -1);
  EXPECT_NE(ScreenRow(1).find("BRASSHOLLOWRUN STARTUP"), std::string::npos) << ScreenDump();
  EXPECT_EQ(BackgroundRow(12), std::string(80, '1'));
}
