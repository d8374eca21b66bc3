#include "actions/settings.h"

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
  ASSERT_EQ(lines.size(), 73u);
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
    int line;
    SettingsLine name;
    const char* fieldName;
    const char* text;
    Field field;
  };
  LauncherState& s = launcher;
  // clang-format off
  const Row rows[] = {
      {1, SettingsLine::WindowX1, "windowX[1]", "101", &s.windowX[1]},
      {2, SettingsLine::WindowY1, "windowY[1]", "102", &s.windowY[1]},
      {3, SettingsLine::WindowX2, "windowX[2]", "103", &s.windowX[2]},
      {4, SettingsLine::WindowY2, "windowY[2]", "104", &s.windowY[2]},
      {5, SettingsLine::WindowX3, "windowX[3]", "105", &s.windowX[3]},
      {6, SettingsLine::WindowY3, "windowY[3]", "106", &s.windowY[3]},
      {7, SettingsLine::WindowX4, "windowX[4]", "107", &s.windowX[4]},
      {8, SettingsLine::WindowY4, "windowY[4]", "108", &s.windowY[4]},
      {9, SettingsLine::WindowX5, "windowX[5]", "109", &s.windowX[5]},
      {10, SettingsLine::WindowY5, "windowY[5]", "110", &s.windowY[5]},
      {11, SettingsLine::WindowX6, "windowX[6]", "111", &s.windowX[6]},
      {12, SettingsLine::WindowY6, "windowY[6]", "112", &s.windowY[6]},
      {13, SettingsLine::WindowX7, "windowX[7]", "113", &s.windowX[7]},
      {14, SettingsLine::WindowY7, "windowY[7]", "114", &s.windowY[7]},
      {15, SettingsLine::WindowX8, "windowX[8]", "115", &s.windowX[8]},
      {16, SettingsLine::WindowY8, "windowY[8]", "116", &s.windowY[8]},
      {17, SettingsLine::WindowX9, "windowX[9]", "117", &s.windowX[9]},
      {18, SettingsLine::WindowY9, "windowY[9]", "118", &s.windowY[9]},
      {19, SettingsLine::TurboValue, "turboValue", "70019", &s.turboValue},
      {20, SettingsLine::SkillValue, "skillValue", "-70020", &s.skillValue},
      {21, SettingsLine::TimerValue, "timerValue", "-2147483648", &s.timerValue},
      {22, SettingsLine::MapPick1, "mapPick[1]", "122", &s.mapPick[1]},
      {23, SettingsLine::MapPick2, "mapPick[2]", "123", &s.mapPick[2]},
      {24, SettingsLine::MapPick3, "mapPick[3]", "124", &s.mapPick[3]},
      {25, SettingsLine::MapPick4, "mapPick[4]", "125", &s.mapPick[4]},
      {26, SettingsLine::MapPick5, "mapPick[5]", "126", &s.mapPick[5]},
      {27, SettingsLine::MapPick6, "mapPick[6]", "127", &s.mapPick[6]},
      {28, SettingsLine::MapPick7, "mapPick[7]", "128", &s.mapPick[7]},
      {29, SettingsLine::MapPick8, "mapPick[8]", "129", &s.mapPick[8]},
      {30, SettingsLine::MapPick9, "mapPick[9]", "130", &s.mapPick[9]},
      {31, SettingsLine::MapPick10, "mapPick[10]", "131", &s.mapPick[10]},
      {32, SettingsLine::ModemConnected, "modemConnected", "132", &s.modemConnected},
      {33, SettingsLine::ModemWait, "modemWait", "133", &s.modemWait},
      {34, SettingsLine::ModemCall, "modemCall", "134", &s.modemCall},
      {35, SettingsLine::ComPort1, "comPort[1]", "135", &s.comPort[1]},
      {36, SettingsLine::ComPort2, "comPort[2]", "136", &s.comPort[2]},
      {37, SettingsLine::ComPort3, "comPort[3]", "137", &s.comPort[3]},
      {38, SettingsLine::ComPort4, "comPort[4]", "138", &s.comPort[4]},
      {39, SettingsLine::PatchSprites, "patchSprites", "139", &s.patchSprites},
      {40, SettingsLine::PatchSounds, "patchSounds", "140", &s.patchSounds},
      {41, SettingsLine::PatchLevels, "patchLevels", "141", &s.patchLevels},
      {42, SettingsLine::PatchExtras, "patchExtras", "142", &s.patchExtras},
      {43, SettingsLine::ConnectModem, "connectModem", "143", &s.connectModem},
      {44, SettingsLine::ConnectIpx, "connectIpx", "144", &s.connectIpx},
      {45, SettingsLine::ConnectSerial, "connectSerial", "145", &s.connectSerial},
      {46, SettingsLine::Players1, "players[1]", "146", &s.players[1]},
      {47, SettingsLine::Players2, "players[2]", "147", &s.players[2]},
      {48, SettingsLine::Players3, "players[3]", "148", &s.players[3]},
      {49, SettingsLine::Players4, "players[4]", "149", &s.players[4]},
      {50, SettingsLine::GameDeathMatch, "gameDeathMatch", "150", &s.gameDeathMatch},
      {51, SettingsLine::GameCooperative, "gameCooperative", "151", &s.gameCooperative},
      {52, SettingsLine::GameOldDeathMatch, "gameOldDeathMatch", "152", &s.gameOldDeathMatch},
      {53, SettingsLine::NoMonsters, "noMonsters", "153", &s.noMonsters},
      {54, SettingsLine::TimerOn, "timerOn", "154", &s.timerOn},
      {55, SettingsLine::SkillOn, "skillOn", "155", &s.skillOn},
      {56, SettingsLine::Respawn, "respawn", "156", &s.respawn},
      {57, SettingsLine::TurboOn, "turboOn", "157", &s.turboOn},
      {58, SettingsLine::CurrentWindow, "currentWindow", "158", &s.currentWindow},
      {59, SettingsLine::WindowItem1, "windowItem[1]", "159", &s.windowItem[1]},
      {60, SettingsLine::WindowItem2, "windowItem[2]", "160", &s.windowItem[2]},
      {61, SettingsLine::WindowItem3, "windowItem[3]", "161", &s.windowItem[3]},
      {62, SettingsLine::WindowItem4, "windowItem[4]", "162", &s.windowItem[4]},
      {63, SettingsLine::WindowItem5, "windowItem[5]", "163", &s.windowItem[5]},
      {64, SettingsLine::WindowItem6, "windowItem[6]", "164", &s.windowItem[6]},
      {65, SettingsLine::WindowItem7, "windowItem[7]", "165", &s.windowItem[7]},
      {66, SettingsLine::WindowItem8, "windowItem[8]", "166", &s.windowItem[8]},
      {67, SettingsLine::WindowItem9, "windowItem[9]", "167", &s.windowItem[9]},
      {68, SettingsLine::CurrentItem, "currentItem", "-168", &s.currentItem},
      {69, SettingsLine::EpisodeText, "episodeText", "E69", &s.episodeText},
      {70, SettingsLine::MapText, "mapText", "M70", &s.mapText},
      {71, SettingsLine::PhoneNumber, "phoneNumber", "555 0171", &s.phoneNumber},
      {72, SettingsLine::MoveMode, "moveMode", "172", &s.moveMode},
      {73, SettingsLine::ExtraPwads, "extraPwads", " L73A.WAD L73B.WAD", &s.extraPwads},
  };
  // clang-format on
  std::string file;
  for (const Row& row : rows) file += std::string(row.text) + "\r\n";
  WriteFile("hand.cfg", file);

  GiveStartValues();
  EXPECT_EQ(Run([] { LoadSettings("hand.cfg"); }), kReturned);
  ASSERT_EQ(std::size(rows), static_cast<size_t>(kSettingsLines));
  for (size_t i = 0; i < std::size(rows); ++i) {
    const Row& row = rows[i];
    SCOPED_TRACE("line " + std::to_string(row.line) + ", " + row.fieldName);
    EXPECT_EQ(row.line, static_cast<int>(i) + 1);
    EXPECT_EQ(LineNumber(row.name), row.line);
    std::string loaded = std::visit(
        [](auto* field) {
          if constexpr (std::is_same_v<decltype(field), std::string*>) {
            return *field;
          } else {
            return std::to_string(*field);
          }
        },
        row.field);
    EXPECT_EQ(loaded, row.text);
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
