/*
 * Presses Enter on menu items through a scripted headless console and checks what
 * SelectCurrentItem does to the global launcher state, the screen, the cursor and the list of
 * started programs. Steps usually go through the fixture's Enter, which highlights an item, loads
 * a key script and runs the selection; the count of unread keys then shows whether the item asked
 * for input. Many table rows begin with GiveStartValues, because launcher would otherwise carry
 * the choices of one row into the next. The skill and phone number tests keep the state between
 * steps, since their later steps depend on what earlier ones stored.
 */
#include "actions/selection.h"

#include <string>
#include <utility>
#include <vector>

#include "console/console.h"
#include "core/launcher_state.h"
#include "core/start_values.h"
#include "core/window_table.h"
#include "support/host.h"
#include "support/test_support.h"

namespace {

// Ties a label to a flag inside the global launcher. The pointer owns nothing, and reading through
// it gives the value at that moment, not the one from when the list was built.
struct NamedFlag {
  std::string name;
  Flag* flag;
};

// Every flag Enter can change, to check that an item touches only its own.
std::vector<NamedFlag> ChoiceFlags() {
  LauncherState& s = launcher;
  std::vector<NamedFlag> flags;
  // Index 0 is left out of all three arrays. mapPick[1] is the item that asks for an episode and a
  // map digit; the higher ones are used here as levels that ask nothing.
  for (int k = 1; k <= 10; ++k) flags.push_back({"mapPick" + std::to_string(k), &s.mapPick[k]});
  for (int k = 1; k <= 4; ++k) flags.push_back({"comPort" + std::to_string(k), &s.comPort[k]});
  for (int k = 1; k <= 4; ++k) flags.push_back({"players" + std::to_string(k), &s.players[k]});
  std::vector<NamedFlag> rest = {
      {"pwadRequest", &s.pwadRequest},
      {"modemConnected", &s.modemConnected},
      {"modemWait", &s.modemWait},
      {"modemCall", &s.modemCall},
      {"patchSprites", &s.patchSprites},
      {"patchSounds", &s.patchSounds},
      {"patchLevels", &s.patchLevels},
      {"patchExtras", &s.patchExtras},
      {"connectModem", &s.connectModem},
      {"connectIpx", &s.connectIpx},
      {"connectSerial", &s.connectSerial},
      {"gameDeathMatch", &s.gameDeathMatch},
      {"gameCooperative", &s.gameCooperative},
      {"gameOldDeathMatch", &s.gameOldDeathMatch},
      {"noMonsters", &s.noMonsters},
      {"timerOn", &s.timerOn},
      {"skillOn", &s.skillOn},
      {"respawn", &s.respawn},
      {"turboOn", &s.turboOn},
  };
  flags.insert(flags.end(), rest.begin(), rest.end());
  return flags;
}

// Copies the values in the fixed order of ChoiceFlags, so two snapshots compare position by
// position. A flag missing from ChoiceFlags is missing here as well, and a stray change to it
// would pass unnoticed.
std::vector<Flag> FlagValues() {
  std::vector<Flag> values;
  for (const NamedFlag& f : ChoiceFlags()) values.push_back(*f.flag);
  return values;
}

// Gives one character per pick as long as each is 0 or 1: with only mapPick[3] set the result is
// "0010000000". A value such as -1 would take two characters and shift the rest.
std::string StartMapFlags() {
  std::string out;
  for (int k = 1; k <= 10; ++k) out += std::to_string(launcher.mapPick[k]);
  return out;
}

}  // namespace

class SelectionTest : public LauncherTest {
 protected:
  void SetUp() override {
    // The base set-up goes first, so that the 0 in moveMode is not overwritten by anything it
    // stores in launcher.
    LauncherTest::SetUp();
    launcher.moveMode = 0;
  }

  // Enter on the item at `at` with the keys the entry may read; returns what Run gives: the
  // exit code, kReturned, or kWaitedForKey when the entry still waits for a key.
  int Enter(ItemPosition at, std::string_view keys = {}) {
    // SelectCurrentItem takes no argument, so the item has to be highlighted before the run. Keys
    // must start a fresh script each time: the toggle test leaves one "x" unread on each of three
    // presses and still expects a count of 1.
    Highlight(at);
    Keys(keys);
    return Run([] { SelectCurrentItem(); });
  }
  // Enter on the item that sets `flag`.
  int Enter(Flag* flag, std::string_view keys = {}) { return Enter(ItemOf(flag), keys); }
  // Keys of the script that Enter did not read.
  size_t KeysLeft() const { return headless->script.size() - headless->next; }
};

// Runs the steps of a case one after another and checks the group only at the end. For example,
// mapPick[5] goes on first, then mapPick[1] with "13" clears it, sets itself and stores episode
// "1". Cases that type no digits expect the start value "2", so choosing a level must not touch
// the episode.
TEST_F(SelectionTest, StartMapGroupHoldsAtMostOneChoice) {
  struct Step {
    Flag* flag;  // of the item Enter is pressed on
    std::string keys;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::string mapPicks;  // mapPick[1..10] afterwards
    Flag pwadRequest;
    std::string episode;
  };
  // The array decays to a pointer to index 0, so map + 2 in the table is the address of
  // mapPick[2].
  Flag* const map = launcher.mapPick;
  Flag* const pwad = &launcher.pwadRequest;
  const std::vector<Case> cases = {
      {"a fixed level twice leaves none", {{map + 2, ""}, {map + 2, ""}}, "0000000000", 0, "2"},
      {"a second level moves the choice", {{map + 2, ""}, {map + 3, ""}}, "0010000000", 0, "2"},
      {"the bonus level", {{map + 10, ""}}, "0000000001", 0, "2"},
      {"the typed map after a level", {{map + 5, ""}, {map + 1, "13"}}, "1000000000", 0, "1"},
      {"a level after the typed map", {{map + 1, "13"}, {map + 9, ""}}, "0000000010", 0, "1"},
      {"the typed map turned off without a prompt",
       {{map + 1, "31"}, {map + 1, ""}},
       "0000000000",
       0,
       "3"},
      {"PWAD leaves the start map alone", {{map + 4, ""}, {pwad, ""}}, "0001000000", 1, "2"},
      {"PWAD twice", {{pwad, ""}, {pwad, ""}}, "0000000000", 0, "2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Called once per case and not per step, because the second step of a case must find the
    // choice made by the first.
    GiveStartValues();
    for (const Step& step : c.steps) {
      // A prompt that opens with no key in the script would end the run with kWaitedForKey. This
      // is how turning the typed map off is shown to ask nothing.
      EXPECT_EQ(Enter(step.flag, step.keys), kReturned);
      EXPECT_EQ(KeysLeft(), 0u);
    }
    EXPECT_EQ(StartMapFlags(), c.mapPicks);
    EXPECT_EQ(launcher.pwadRequest, c.pwadRequest);
    EXPECT_EQ(launcher.episodeText, c.episode);
  }
}

// Each prompt takes a single key and needs no Enter. The episode takes 1 and 3 but refuses 0 and
// 4, the map takes 9 but refuses 0, and a refused key leaves the start value, "2" or "8". An arrow
// or function key arrives as a zero followed by a scan code, so it counts as two reads: at the
// episode prompt it uses up both prompts, at the map prompt its second half stays in the queue.
TEST_F(SelectionTest, EpisodeAndMapPromptsTakeOnlyTheirDigits) {
  struct Case {
    const char* name;
    std::string keys;
    std::string episode;
    std::string map;
    std::string left;  // keys still waiting for the main loop
  };
  const std::vector<Case> cases = {
      {"both digits", "13", "1", "3", ""},
      {"highest digits", "39", "3", "9", ""},
      {"episode 4 and map 0 are ignored", "40", "2", "8", ""},
      {"episode 0 is ignored", "05", "2", "5", ""},
      {"a letter at both", "ab", "2", "8", ""},
      {"an arrow at the episode gives its scan code to the map", Key::Up, "2", "8", ""},
      {"an arrow at the map leaves its scan code", "1" + Key::Down, "1", "8", "P"},
      {"a function key at the map", "3" + Key::F10, "3", "8", "D"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GiveStartValues();
    // With the window at 5, 4 the last prompt has to stand at column 23, row 5. A prompt that
    // ignored the window's position would miss it.
    launcher.windowX[Map] = 5;
    launcher.windowY[Map] = 4;
    EXPECT_EQ(Enter(&launcher.mapPick[1], c.keys), kReturned);
    EXPECT_EQ(launcher.episodeText, c.episode);
    EXPECT_EQ(launcher.mapText, c.map);
    EXPECT_EQ(StartMapFlags(), "1000000000");
    // The prompts stand where the window shows the digits; the map one is read last.
    EXPECT_EQ(console.cursorColumn, 5 + 18);
    EXPECT_EQ(console.cursorRow, 4 + 1);
    // The second byte of the script is what the map prompt read: the scan code when an arrow came
    // at the episode, the leading zero when it came at the map. The cast keeps a byte above 127
    // from turning negative where char is signed.
    EXPECT_EQ(launcher.lastKey, static_cast<unsigned char>(c.keys[1]));
    // The rest is read back through the console, as the next reader would get it: "3" and F10
    // leave "D".
    std::string left;
    while (KeyWaiting()) left += static_cast<char>(GetKey());
    EXPECT_EQ(left, c.left);
  }
}

// In these windows Enter on the item already chosen keeps it on, unlike the start map group, where
// a second Enter leaves nothing chosen.
TEST_F(SelectionTest, SelectOneWindowsKeepExactlyOneChoice) {
  struct Case {
    int window;
    std::vector<Flag*> flags;  // its items' flags, in the window's order
  };
  const std::vector<Case> cases = {
      {Modem, {&launcher.modemConnected, &launcher.modemWait, &launcher.modemCall}},
      {ComPort,
       {&launcher.comPort[1], &launcher.comPort[2], &launcher.comPort[3], &launcher.comPort[4]}},
      {ConnectType, {&launcher.connectModem, &launcher.connectIpx, &launcher.connectSerial}},
      {Players,
       {&launcher.players[1], &launcher.players[2], &launcher.players[3], &launcher.players[4]}},
      {GameType,
       {&launcher.gameDeathMatch, &launcher.gameCooperative, &launcher.gameOldDeathMatch}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(windowTable[c.window].title);
    GiveStartValues();
    const int count = static_cast<int>(c.flags.size());
    // The same item twice stays on; every item in turn takes the choice over.
    for (int chosen : {2, 2, 1, count, 1}) {
      SCOPED_TRACE(chosen);
      // Choices count from 1 like the items, the vector from 0. With four items the presses go 2,
      // 2, 1, 4, 1.
      Flag* const flag = c.flags[chosen - 1];
      EXPECT_EQ(ItemOf(flag).window, c.window);
      // Call is the only item in the table that asks for text. A lone Enter answers it with an
      // empty number; without that key the run would stop waiting and not return.
      std::string keys = flag == &launcher.modemCall ? "\r" : "";
      EXPECT_EQ(Enter(flag, keys), kReturned);
      for (int i = 1; i <= count; ++i) EXPECT_EQ(*c.flags[i - 1], i == chosen ? 1 : 0) << i;
    }
    // An item beyond the window's items still clears the window.
    for (Flag* flag : c.flags) *flag = 1;
    // All flags were set just before, so a window left untouched would fail here. After the loop
    // alone only the first flag is on, and zeros in the others would prove nothing.
    EXPECT_EQ(Enter({c.window, ItemCount(c.window) + 1}), kReturned);
    for (Flag* flag : c.flags) EXPECT_EQ(*flag, 0);
  }
}

// Call asks again even when it is already on, and each entry replaces the stored number as a
// whole. An empty line therefore clears it.
TEST_F(SelectionTest, CallAsksForThePhoneNumberEveryTime) {
  launcher.windowX[Modem] = 40;
  launcher.windowY[Modem] = 12;
  Flag* const call = &launcher.modemCall;
  EXPECT_EQ(Enter(call, "555-1234\r"), kReturned);
  EXPECT_EQ(launcher.phoneNumber, "555-1234");
  // The window's corner at 40, 12 plus the field's offset of 9, 3 gives column 49, row 15.
  EXPECT_EQ(ScreenText(49, 15, 8), "555-1234");
  EXPECT_EQ(launcher.modemCall, 1);

  // Backspace takes the 9 away again, leaving "77". The old number is not offered for editing, or
  // part of "555-1234" would still be in the result.
  EXPECT_EQ(Enter(call, "9" + Key::Backspace + "77\r"), kReturned);
  EXPECT_EQ(launcher.phoneNumber, "77");
  EXPECT_EQ(Enter(call, "\r"), kReturned);
  EXPECT_EQ(launcher.phoneNumber, "");

  // Wait for call keeps the number without asking.
  launcher.phoneNumber = "123";
  EXPECT_EQ(Enter(&launcher.modemWait, "x"), kReturned);
  EXPECT_EQ(KeysLeft(), 1u);
  EXPECT_EQ(launcher.phoneNumber, "123");
  EXPECT_EQ(launcher.modemCall, 0);
  EXPECT_EQ(launcher.modemWait, 1);
}

TEST_F(SelectionTest, TogglesInvertOnlyTheirOwnFlag) {
  const std::vector<NamedFlag> toggles = {
      {"Sprites", &launcher.patchSprites},   {"Sounds", &launcher.patchSounds},
      {"Levels", &launcher.patchLevels},     {"Extras", &launcher.patchExtras},
      {"No Monsters", &launcher.noMonsters}, {"Respawn", &launcher.respawn},
      {"PWAD", &launcher.pwadRequest},
  };
  for (const NamedFlag& c : toggles) {
    SCOPED_TRACE(c.name);
    GiveStartValues();
    // A player count and a level are switched on before the snapshot, so that a toggle which
    // wrongly cleared another group would show up as a difference.
    launcher.players[2] = 1;
    launcher.mapPick[3] = 1;
    std::vector<Flag> before = FlagValues();
    for (Flag want : {1, 0, 1}) {
      EXPECT_EQ(Enter(c.flag, "x"), kReturned);
      EXPECT_EQ(KeysLeft(), 1u);  // nothing is read
      EXPECT_EQ(*c.flag, want);
    }
    *c.flag = 0;
    // The presses leave the toggle on, so it was put back to the 0 it had in the snapshot. Any
    // difference that remains belongs to some other flag.
    EXPECT_EQ(FlagValues(), before);
  }
}

// Stored values other than 0 and 1 are read in two ways. The start map picks count them as off, so
// 2 and -1 become 1 on Enter; the other items here count them as on, so 2, -3 or 9 become 0.
// Either way a plain 0 or 1 is written back. The timer and skill rows give no keys, so an entry
// that took the 3 as off would be caught waiting for input.
TEST_F(SelectionTest, HandEditedFlagValues) {
  struct Case {
    const char* name;
    Flag* flag;
    Flag stored;
    std::string keys;
    Flag want;
  };
  const std::vector<Case> cases = {
      {"a fixed level taken as off", &launcher.mapPick[6], 2, "", 1},
      {"a negative fixed level taken as off", &launcher.mapPick[10], -1, "", 1},
      {"the typed map taken as off asks", &launcher.mapPick[1], 7, "31", 1},
      {"a patch taken as on", &launcher.patchSounds, 2, "", 0},
      {"no monsters taken as on", &launcher.noMonsters, -3, "", 0},
      {"respawn taken as on", &launcher.respawn, 5, "", 0},
      {"PWAD taken as on", &launcher.pwadRequest, 9, "", 0},
      {"a timer taken as on", &launcher.timerOn, 3, "", 0},
      {"a skill taken as on", &launcher.skillOn, 3, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GiveStartValues();
    *c.flag = c.stored;
    EXPECT_EQ(Enter(c.flag, c.keys), kReturned);
    EXPECT_EQ(KeysLeft(), 0u);
    EXPECT_EQ(*c.flag, c.want);
  }
}

// Enter on an item that is off reads a number, limits it to 0 to 99 for the timer or 0 to 255 for
// the turbo, and turns the flag on only if the result is not 0. Text that is no number keeps the
// old value, and the flag then follows that value. Enter on an item that is on reads nothing,
// turns it off and keeps the value.
TEST_F(SelectionTest, TimerAndTurboEntries) {
  struct Case {
    const char* name;
    Flag* item;  // the timer's or the turbo's flag
    Flag on;
    Number value;
    std::string keys;
    Flag wantOn;
    Number wantValue;
  };
  Flag* const timer = &launcher.timerOn;
  Flag* const turbo = &launcher.turboOn;
  // In hexadecimal $1F is 16 + 15 = 31. 99999999999 does not fit in 32 bits and counts as no
  // number, so the old 3 stays and turns the timer on. A turbo flag of 2 is neither asked about
  // nor turned off: its stored 300 is cut to 255, and the flag becomes 1 because that value is not
  // 0. With a stored 0 the flag of -1 becomes 0.
  const std::vector<Case> cases = {
      {"timer 150 is held at 99", timer, 0, 0, "150\r", 1, 99},
      {"timer 0 stays off", timer, 0, 5, "0\r", 0, 0},
      {"timer -5 gives 0 and off", timer, 0, 0, "-5\r", 0, 0},
      {"timer in hexadecimal", timer, 0, 0, "$1F\r", 1, 31},
      {"timer after a blank line, rest of the line dropped", timer, 0, 0, "\r  12 more\r", 1, 12},
      {"timer on goes off without asking", timer, 1, 42, "", 0, 42},
      {"timer bad word keeps nothing chosen off", timer, 0, 0, "abc\r", 0, 0},
      {"timer bad word turns the old value on", timer, 0, 7, "x7\r", 1, 7},
      {"timer sign without digits", timer, 0, 0, "-\r", 0, 0},
      {"timer beyond 32 bits", timer, 0, 3, "99999999999\r", 1, 3},
      {"turbo 300 is held at 255", turbo, 0, 0, "300\r", 1, 255},
      {"turbo 250 stays", turbo, 0, 0, "250\r", 1, 250},
      {"turbo negative", turbo, 0, 9, "-1\r", 0, 0},
      {"turbo on goes off without asking", turbo, 1, 150, "", 0, 150},
      {"turbo bad word keeps the old value", turbo, 0, 120, "fast\r", 1, 120},
      {"turbo hand-edited flag is not asked", turbo, 2, 300, "", 1, 255},
      {"turbo hand-edited flag with no value", turbo, -1, 0, "", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GiveStartValues();
    Flag& on = *c.item;
    // One table serves both items, so the item decides which number belongs to the row. Being a
    // reference, it shows the new value after Enter.
    Number& value = c.item == timer ? launcher.timerValue : launcher.turboValue;
    on = c.on;
    value = c.value;
    EXPECT_EQ(Enter(c.item, c.keys), kReturned);
    EXPECT_EQ(KeysLeft(), 0u);
    EXPECT_EQ(on, c.wantOn);
    EXPECT_EQ(value, c.wantValue);
  }
}

TEST_F(SelectionTest, TypedNumbersEchoInYellowOnBlueAtTheirRow) {
  launcher.windowX[MiscOptions] = 10;
  launcher.windowY[MiscOptions] = 6;
  struct Case {
    const char* name;
    Flag* flag;
    std::string keys;
    std::string echo;
  };
  for (const Case& c : std::vector<Case>{{"timer", &launcher.timerOn, "15\r", "15"},
                                         {"turbo", &launcher.turboOn, "200\r", "200"}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Enter(c.flag, c.keys), kReturned);
    // An item's number is also its row offset inside the window: the timer is item 2, so its echo
    // stands on row 6 + 2 = 8. The field starts 11 columns in, at 10 + 11 = 21, which is index 20
    // in the colour strings.
    int row = 6 + ItemOf(c.flag).item;
    int width = static_cast<int>(c.echo.size());
    EXPECT_EQ(ScreenText(21, row, width), c.echo);
    EXPECT_EQ(ForegroundRow(row).substr(20, width), std::string(width, 'E'));
    EXPECT_EQ(BackgroundRow(row).substr(20, width), std::string(width, '1'));
  }
}

// One place is expected per key read, the closing Enter included: "55" and Enter make three reads,
// at columns 9, 10 and 11. The skill ends after one key and so has one place.
TEST_F(SelectionTest, TheCursorShowsAtTheValueBeingTyped) {
  struct Place {
    int column, row;  // from the window's top left corner
  };
  struct Case {
    const char* name;
    Flag* item;
    std::string keys;
    std::vector<Place> places;  // where the cursor shows at each key read
  };
  const std::vector<Case> cases = {
      {"episode and map digits", &launcher.mapPick[1], "13", {{12, 1}, {18, 1}}},
      {"phone number", &launcher.modemCall, "55\r", {{9, 3}, {10, 3}, {11, 3}}},
      {"timer", &launcher.timerOn, "42\r", {{11, 2}, {12, 2}, {13, 2}}},
      {"skill", &launcher.skillOn, "3", {{11, 3}}},
      {"turbo", &launcher.turboOn, "7\r", {{11, 5}, {12, 5}}},
      {"a toggle reads no key", &launcher.patchSprites, "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GiveStartValues();
    const int window = ItemOf(c.item).window;
    launcher.windowX[window] = 20;
    launcher.windowY[window] = 4;
    // The record grows with each key read, so places from the previous case would otherwise stand
    // in front of this one's.
    headless->cursorAtKeys.clear();
    EXPECT_EQ(Enter(c.item, c.keys), kReturned);
    std::vector<std::string> expected;
    for (const Place& p : c.places) {
      // A place is written in screen coordinates. With the window at 20, 4 the timer's first read
      // at 11, 2 becomes "+31,6".
      std::string place = "+";
      place += std::to_string(20 + p.column) + ',' + std::to_string(4 + p.row);
      expected.push_back(place);
    }
    EXPECT_EQ(headless->cursorAtKeys, expected);
    EXPECT_FALSE(console.cursorShown);  // the main loop's next key read hides it again
  }
}

// Fills the screen with dots, so that a line feed, a scroll or a cleared cell caused by the early
// Enter keys would be visible anywhere.
TEST_F(SelectionTest, EnterBeforeANumberKeepsTheEntryAtItsField) {
  launcher.windowX[MiscOptions] = 10;
  launcher.windowY[MiscOptions] = 6;
  for (Flag* flag : {&launcher.timerOn, &launcher.turboOn}) {
    const int item = ItemOf(flag).item;
    SCOPED_TRACE(item);
    SetBackColour(Blue);
    SetTextColour(LightGrey);
    for (int row = 1; row <= kScreenRows; ++row) {
      MoveCursor(1, row);
      // The bottom row gets only 79 dots, because writing its last cell would carry the cursor
      // past the end of the screen and could scroll it.
      WriteText(std::string(row == kScreenRows ? 79 : 80, '.'));
    }
    std::vector<std::string> before = ScreenRows();
    // Three lines without a number come before the 15: an empty one, one of two blanks and another
    // empty one. The entry must skip them all and keep waiting in the same field.
    EXPECT_EQ(Enter(flag, "\r  \r\r15\r"), kReturned);
    EXPECT_EQ(flag == &launcher.timerOn ? launcher.timerValue : launcher.turboValue, 15);
    // Only the field shows the number; every other cell is as it was.
    int row = 6 + item;
    // Column 21 is index 20. The row holds only dots, one byte per cell, so a byte offset can
    // stand for a column here.
    before[row - 1].replace(20, 2, "15");
    EXPECT_EQ(ScreenRows(), before) << ScreenDump();
  }
}

// The steps share one state, and each starts from what the last one left. "6" is refused while "3"
// is taken and stored; the empty step turns the skill off but keeps the 3, so the wrong key "x"
// then brings it back as on.
TEST_F(SelectionTest, SkillTakesOneKeyAndRemembersItsValue) {
  struct Step {
    std::string keys;
    Flag on;
    Number value;
  };
  const std::vector<Step> steps = {
      {"x", 0, 0},                           // no value chosen yet: stays off
      {"6", 0, 0}, {"3", 1, 3}, {"", 0, 3},  // Enter again turns it off
      {"x", 1, 3},                           // a wrong key brings the old value back
      {"", 0, 3},  {"5", 1, 5},
  };
  for (size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Enter(&launcher.skillOn, steps[i].keys), kReturned);
    EXPECT_EQ(KeysLeft(), 0u);
    EXPECT_EQ(launcher.skillOn, steps[i].on);
    EXPECT_EQ(launcher.skillValue, steps[i].value);
  }
  // An extended key leaves its scan code for the main loop.
  launcher.skillOn = 0;
  EXPECT_EQ(Enter(&launcher.skillOn, Key::Left), kReturned);
  // The leading zero of the arrow counts as a wrong key, so the 5 from the last step stays.
  EXPECT_EQ(launcher.skillValue, 5);
  EXPECT_EQ(launcher.lastKey, 0);
  EXPECT_EQ(KeysLeft(), 1u);
}

TEST_F(SelectionTest, ANumberEntryLeavesNothingPendingForTheNextEntry) {
  // Runs the selection directly, because both entries must read from one script. Going through
  // Enter would load new keys for the second and hide anything the first had left.
  Highlight(ItemOf(&launcher.timerOn));
  Keys(
      "12 34\r"
      "555\r");
  EXPECT_EQ(Run([] { SelectCurrentItem(); }), kReturned);
  // The number ends at the blank, so 12 is stored and " 34" is dropped with its line. Exactly the
  // four keys of "555" and its Enter remain, and the phone entry gets them whole.
  EXPECT_EQ(launcher.timerValue, 12);
  EXPECT_EQ(KeysLeft(), 4u);
  Highlight(ItemOf(&launcher.modemCall));
  EXPECT_EQ(Run([] { SelectCurrentItem(); }), kReturned);
  EXPECT_EQ(launcher.phoneNumber, "555");
  EXPECT_EQ(KeysLeft(), 0u);
}

// These windows leave everything as it is for an item number out of range, whereas the select-one
// windows clear their group.
TEST_F(SelectionTest, ItemsOutsideTheWindowActOnNothing) {
  struct Case {
    int window;
    int item;
  };
  // Past the last item of each window, whatever rows it has, and before the first.
  const std::vector<Case> cases = {{Map, ItemCount(Map) + 1},
                                   {Map, 0},
                                   {Patches, ItemCount(Patches) + 1},
                                   {Patches, -1},
                                   {MiscOptions, ItemCount(MiscOptions) + 1},
                                   {MiscOptions, 0},
                                   {Extras, ItemCount(Extras) + 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(windowTable[c.window].title) + " " + std::to_string(c.item));
    GiveStartValues();
    // Flags in three windows are set first, so that an unwanted clearing would show as well as an
    // unwanted setting.
    launcher.mapPick[2] = 1;
    launcher.patchSounds = 1;
    launcher.respawn = 1;
    std::vector<Flag> before = FlagValues();
    // "1" would be a valid answer to the episode prompt or a number entry, so finding it unread
    // shows that no prompt was opened.
    EXPECT_EQ(Enter({c.window, c.item}, "1"), kReturned);
    EXPECT_EQ(KeysLeft(), 1u);
    EXPECT_EQ(FlagValues(), before);
    EXPECT_TRUE(programs.empty());
  }
}

// The active values start out deliberately different from the window's own: 1, 1 against 33, 7 for
// the position, and 11 for the item count. They can only come out right if the selection loads
// them again from the window.
TEST_F(SelectionTest, EnterReloadsTheActiveWindowAfterwards) {
  const ItemPosition com4 = ItemOf(&launcher.comPort[4]);
  ASSERT_EQ(com4.window, ComPort);
  launcher.windowItem[ComPort] = static_cast<SmallInt>(com4.item);
  launcher.windowX[ComPort] = 33;
  launcher.windowY[ComPort] = 7;
  launcher.currentWindow = ComPort;
  launcher.currentItem = static_cast<SmallInt>(com4.item);
  launcher.itemCount = 11;
  launcher.activeX = 1;
  launcher.activeY = 1;
  // Runs without the Enter helper, so that no highlighting comes between the stale values above
  // and the selection.
  Keys("");
  EXPECT_EQ(Run([] { SelectCurrentItem(); }), kReturned);
  EXPECT_EQ(launcher.comPort[4], 1);
  EXPECT_EQ(launcher.itemCount, 2);
  EXPECT_EQ(launcher.currentItem, com4.item);
  EXPECT_EQ(launcher.activeX, 33);
  EXPECT_EQ(launcher.activeY, 7);
}

TEST_F(SelectionTest, ExtrasStartTheirActions) {
  // Build BHR.BAT writes the batch file and waits for a key on its notice.
  launcher.noMonsters = 1;
  EXPECT_EQ(Enter(ItemOf("Build BHR.BAT"), "x"), kReturned);
  // Compared byte for byte, so the two blanks after "doom", the closing "-file" and the CR LF line
  // ends all count.
  EXPECT_EQ(ReadFile("bhr.bat"), "@echo off\r\ndoom  -nomonsters -file\r\n");
  EXPECT_EQ(KeysLeft(), 0u);
  EXPECT_TRUE(programs.empty());

  // The two merge steps run their tools with the commands exactly as written, where the
  // tool is there.
  WriteProgram(ProgramFileName("deusf"));
  struct Case {
    const char* item;
    std::string command;
  };
  for (const Case& c :
       std::vector<Case>{{"Build Graphics", "/C deuSF -sprite -add BHRSPRT0.WAD DSP.WAD"},
                         {"Build Floor Tiles", "/C deusf -flat -add bhrflat0.wad dfl.wad"}}) {
    SCOPED_TRACE(c.item);
    // Commands pile up in this list, so it is emptied to let each row see only the one it started.
    programs.clear();
    EXPECT_EQ(Enter(ItemOf(c.item), "x"), kReturned);
    EXPECT_EQ(programs, std::vector<std::string>{c.command});
  }

  // Read BHR.TXT returns to the title frame once the viewer is left.
  WriteFile("bhr.txt", "first line\r\n");
  EXPECT_EQ(Enter(ItemOf("Read BHR.TXT"), Key::Esc), kReturned);
  EXPECT_EQ(KeysLeft(), 0u);
  // Document lines count from 1 and are kept without their line end.
  EXPECT_EQ(launcher.docLines[1], "first line");
  EXPECT_NE(ScreenRow(1).find("*BRASSHOLLOWRUN STARTUP*"), std::string::npos) << ScreenDump();

  // The executable step asks for the game version first.
  EXPECT_EQ(Enter(ItemOf("Build Executable"), ""), kWaitedForKey);
  EXPECT_EQ(ScreenText(30, 11, 21), "What version of DOOM?");
}
