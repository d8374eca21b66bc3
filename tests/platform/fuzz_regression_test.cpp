// Inputs from the fuzz targets (fuzz/), kept as ordinary tests: a hand-edited settings file
// with values far out of range drives the whole launcher, and key bytes split anywhere decode
// to the same keys.

#include <string>
#include <vector>

#include "core/launcher_state.h"
#include "app/main_loop.h"
#include "platform/key_decoder.h"
#include "support/test_support.h"

namespace {

class FuzzRegressionTest : public LauncherTest {};

std::string Repeat(const std::string& key, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += key;
  return out;
}

// Out-of-range values are loaded as they are; the loop must cope with every one of them,
// with the cursor and marks off the screen or on rows no window has.
TEST_F(FuzzRegressionTest, HandEditedSettingsFarOutOfRange) {
  struct Case {
    const char* name;
    std::vector<std::pair<SettingsLine, std::string>> changes;
    std::string keys;
  };
  const std::string walk = Key::Down + Repeat(Key::Right, 3) + Repeat(Key::Left, 5) + Key::Up +
                           Key::Space + Key::Right + Key::Down + Key::Left + Key::Space + Key::F1 +
                           Key::Down;
  const std::vector<Case> cases = {
      {"active window 10", {{SettingsLine::CurrentWindow, "10"}, {SettingsLine::MoveMode, "0"}}, walk},
      {"active window 0", {{SettingsLine::CurrentWindow, "0"}, {SettingsLine::MoveMode, "0"}}, walk},
      {"active window -300 in Window-Move mode", {{SettingsLine::CurrentWindow, "-300"}}, walk},
      {"active window 32767", {{SettingsLine::CurrentWindow, "32767"}, {SettingsLine::MoveMode, "0"}}, walk},
      {"places far off the screen",
       {{SettingsLine::WindowX1, "30000"}, {SettingsLine::WindowY1, "-5"}, {SettingsLine::WindowX2, "-32768"}, {SettingsLine::WindowY2, "32767"}, {SettingsLine::WindowX9, "80"}, {SettingsLine::WindowY9, "25"}, {SettingsLine::MoveMode, "0"}},
       Key::Enter + "12" + Repeat(Key::Right, 9) + Key::Enter + walk},
      {"remembered items far out of range",
       {{SettingsLine::CurrentWindow, "3"}, {SettingsLine::WindowItem1, "30000"}, {SettingsLine::WindowItem2, "-3"}, {SettingsLine::WindowItem3, "9"}, {SettingsLine::CurrentItem, "30000"}, {SettingsLine::MoveMode, "0"}},
       Key::Enter + Key::Down + Key::Enter + Key::Left + Key::Enter + walk},
      {"mode 5", {{SettingsLine::MoveMode, "5"}}, walk},
      {"flags other than 0 and 1",
       {{SettingsLine::MapPick1, "2"}, {SettingsLine::MapPick2, "1"}, {SettingsLine::MapPick3, "1"}, {SettingsLine::ModemConnected, "5"}, {SettingsLine::Players1, "-1"}, {SettingsLine::GameDeathMatch, "7"}, {SettingsLine::TimerOn, "3"}, {SettingsLine::TurboValue, "-7"},
        {SettingsLine::SkillValue, "70000"}, {SettingsLine::TimerValue, "1000000"}, {SettingsLine::MoveMode, "0"}},
       Key::Enter + Key::Enter + Key::F10 + Repeat(Key::Down, 9) + Key::Enter + walk},
      {"long texts",
       {{SettingsLine::EpisodeText, std::string(200, 'x')}, {SettingsLine::MapText, ""}, {SettingsLine::PhoneNumber, std::string(255, '9')},
        {SettingsLine::ExtraPwads, Repeat(" A.WAD", 40)}, {SettingsLine::MoveMode, "0"}, {SettingsLine::ConnectModem, "1"}, {SettingsLine::ModemCall, "1"}},
       Key::F10 + Repeat(Key::Right, 8) + Key::Down + Key::Enter + Key::Esc + walk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile("bhrstart.cfg", SettingsText(c.changes));
    WriteFile("bhr.txt", "notes\r\n");
    Keys(c.keys + "e");
    EXPECT_EQ(Run([] { RunLauncher(); }), 0) << ScreenDump();
    std::string saved = ReadFile("bhrstart.cfg");
    EXPECT_EQ(std::count(saved.begin(), saved.end(), '\n'), 73);
  }
}

// A terminal may deliver a key's bytes in any number of reads: the keys do not change.
TEST_F(FuzzRegressionTest, KeyBytesSplitAnywhereDecodeAlike) {
  const std::string stream =
      "\x1b[A\x1bOB\x1b[1;5C\x1b[21~\x1b[[E\x1bOP\x1b[5;2~\x1b[99;9z\x1b[2$\x1bOM"
      "a\r\n\x7f\xc3\xa9\xe2\x94\x82\x1bx\x1b[?25h\x1b[6~";
  KeyDecoder whole = StandardKeyDecoder();
  std::string expected;
  DecodeKeyBytes(whole, stream, expected);
  DecodeKeyTimeout(whole, expected);
  for (size_t first = 0; first <= stream.size(); ++first) {
    for (size_t second = first; second <= stream.size(); second += 3) {
      KeyDecoder split = StandardKeyDecoder();
      std::string keys;
      DecodeKeyBytes(split, stream.substr(0, first), keys);
      DecodeKeyBytes(split, stream.substr(first, second - first), keys);
      DecodeKeyBytes(split, stream.substr(second), keys);
      DecodeKeyTimeout(split, keys);
      ASSERT_EQ(keys, expected) << "split at " << first << " and " << second;
    }
  }
  // Up, Down, Right, F10, F5, F1, PgUp, Insert, Enter from the keypad, then the plain bytes.
  EXPECT_EQ(expected.substr(0, 17), std::string("\0H\0P\0M\0D\0?\0;\0I\0R\r", 17));
}

}  // namespace
