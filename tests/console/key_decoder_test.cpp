/*
 * Feeds terminal byte strings to a KeyDecoder and checks the DOS key codes it appends to a string,
 * and whether it still holds bytes back. The decoder tests start from StandardKeyDecoder(),
 * sometimes extended with AddKeySequence, then pass reads to DecodeKeyBytes in arrival order;
 * unfinished bytes stay in the decoder between calls, so one decoder has to see a whole stream.
 * DecodeKeyTimeout stands for the end of the wait and settles what is still held. The last test
 * needs no decoder and checks how EscapeWaitMs turns a setting into milliseconds.
 */
#include "console/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

// Builds the two-byte form of a key that has no character: a zero byte, then the scan code, so
// Scan(82) is "\0R". The braces make a string of exactly these two chars, where a plain literal
// would end at the zero; the cast is there because braces refuse to narrow an int.
std::string Scan(int code) {
  return std::string{'\0', static_cast<char>(code)};
}

struct DecodeCase {
  const char* name;
  std::string bytes;
  std::string keys;  // DOS codes
};

// Every form decodes whole, with nothing left pending.
const std::vector<DecodeCase> completeCases = {
    {"CSI arrows", "\x1b[A\x1b[B\x1b[C\x1b[D", Key::Up + Key::Down + Key::Right + Key::Left},
    {"SS3 arrows", "\x1bOA\x1bOB\x1bOC\x1bOD", Key::Up + Key::Down + Key::Right + Key::Left},
    {"rxvt shifted and controlled arrows", "\x1b[a\x1bOb\x1b[c\x1bOd",
     Key::Up + Key::Down + Key::Right + Key::Left},
    {"Home and End letters", "\x1b[H\x1bOH\x1b[F\x1bOF",
     Key::Home + Key::Home + Key::End + Key::End},
    {"Home and End numbers", "\x1b[1~\x1b[7~\x1b[4~\x1b[8~",
     Key::Home + Key::Home + Key::End + Key::End},
    {"Insert Delete PgUp PgDn", "\x1b[2~\x1b[3~\x1b[5~\x1b[6~",
     Scan(82) + Scan(83) + Key::PgUp + Key::PgDn},
    {"F1-F4 SS3", "\x1bOP\x1bOQ\x1bOR\x1bOS", Scan(59) + Scan(60) + Scan(61) + Scan(62)},
    {"F1-F5 VT220", "\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~",
     Scan(59) + Scan(60) + Scan(61) + Scan(62) + Scan(63)},
    {"F6-F12", "\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~",
     Scan(64) + Scan(65) + Scan(66) + Scan(67) + Key::F10 + Scan(133) + Scan(134)},
    {"Linux console F1-F5", "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E",
     Key::F1 + Scan(60) + Scan(61) + Scan(62) + Scan(63)},
    {"rxvt $ ^ @ endings", "\x1b[2$\x1b[3^\x1b[5@\x1b[7$\x1b[8^",
     Scan(82) + Scan(83) + Key::PgUp + Key::Home + Key::End},
    {"modifiers on letters", "\x1b[1;5A\x1b[1;2B\x1b[1;3H\x1b[1;5F",
     Key::Up + Key::Down + Key::Home + Key::End},
    {"modifiers on F1-F4", "\x1b[1;2P\x1b[1;5S\x1bO5Q", Key::F1 + Scan(62) + Scan(60)},
    {"modifiers on tilde forms", "\x1b[5;5~\x1b[3;2~\x1b[15;2~\x1b[24;5~",
     Key::PgUp + Scan(83) + Scan(63) + Scan(134)},
    {"keypad in application mode", "\x1bOq\x1bOy\x1bOk\x1bOM", "19+\r"},
    {"Enter as CR and LF", "\r\n", "\r\r"},
    {"Backspace as DEL and BS", "\x7f\b", "\b\b"},
    {"Ctrl-C is byte 3", "\x03", "\x03"},
    {"printable and Tab", "aZ 9\t~", "aZ 9\t~"},
    {"byte 0 never starts a false scan code", std::string("a\0b", 3), "ab"},
    {"Alt and a key swallowed",
     "\x1bxa\x1b\x7f"
     "b",
     "ab"},
    {"Esc before a sequence", "\x1b\x1b[A", Key::Esc + Key::Up},
    {"unknown CSI swallowed", "\x1b[99~a\x1b[Zb\x1b[?1;2cc", "abc"},
    {"unknown SS3 swallowed", "\x1bOzq", "q"},
    {"bracketed paste marks swallowed", "\x1b[200~hi\x1b[201~", "hi"},
    {"sequence broken by a control byte", "\x1b[12\r", "\r"},
    {"OSC reply ended by BEL",
     "\x1b]11;rgb:0000/0000/0000\x07"
     "a",
     "a"},
    {"OSC reply ended by Esc \\",
     "\x1b]10;rgb:ffff/ffff/ffff\x1b\\"
     "b",
     "b"},
    {"DCS reply",
     "\x1bP1+r544e=787465726d\x1b\\"
     "c",
     "c"},
    {"APC, PM and SOS strings",
     "\x1b_Gi=1;e\x1b\\\x1b^pm;r\x07\x1bXsos;e\x1b\\"
     "d",
     "d"},
    {"a reply broken off by a key sequence", "\x1b]11;rgb:0\x1b[A", Key::Up},
    {"X10 mouse reports, any bytes after Esc [ M", "\x1b[M !!a\x1b[M#re\x1b[M\x1b\x7f\xff", "a"},
    {"SGR mouse reports", "\x1b[<0;10;5M\x1b[<0;10;5mx", "x"},
    {"8-bit CSI keys",
     "\x9b"
     "A\x9b"
     "6~\x9b"
     "1;5D",
     Key::Up + Key::PgDn + Key::Left},
    {"8-bit CSI replies swallowed",
     "\x9b"
     "5;1R\x9b?1;2c"
     "e",
     "e"},
    {"UTF-8 with a code-page-437 code", "\xc3\xa9\xc3\xbc\xe2\x94\x80\xc2\xa0", "\x82\x81\xc4\xff"},
    {"UTF-8 without one is ignored",
     "\xe2\x82\xac"
     "a\xf0\x9f\x98\x80"
     "b",
     "ab"},
    {"stray and broken UTF-8 bytes dropped",
     "\x80"
     "a\xc3"
     "b\xff",
     "ab"},
};

std::string DecodeWhole(KeyDecoder& decoder, const std::string& bytes) {
  std::string keys;
  DecodeKeyBytes(decoder, bytes, keys);
  return keys;
}

TEST(KeyDecoder, DecodesEveryFormWholeAndSplitIntoSingleBytes) {
  for (const DecodeCase& c : completeCases) {
    SCOPED_TRACE(c.name);
    KeyDecoder whole = StandardKeyDecoder();
    EXPECT_EQ(DecodeWhole(whole, c.bytes), c.keys);
    EXPECT_FALSE(KeyBytesPending(whole));

    // A second decoder gets the same bytes one per call, so each sequence is interrupted at every
    // possible place. No timeout comes between the calls, which is why Esc, [ and A still give Up
    // and not Esc followed by two characters.
    KeyDecoder split = StandardKeyDecoder();
    std::string keys;
    for (char byte : c.bytes) DecodeKeyBytes(split, std::string(1, byte), keys);
    EXPECT_EQ(keys, c.keys);
    EXPECT_FALSE(KeyBytesPending(split));
  }
}

TEST(KeyDecoder, SequenceArrivingInTwoReadsWaitsForItsRest) {
  struct Split {
    // keys is the total after both reads, so keys completed by the first one count too: "a\x1b[2"
    // yields a at once, and "4~b" then adds F12 and b.
    std::string first, second, keys;
  };
  const std::vector<Split> splits = {
      {"\x1b", "[A", Key::Up},
      {"\x1b[", "1;5A", Key::Up},
      {"\x1b[1", "5~", Scan(63)},
      {"\x1bO", "P", Key::F1},
      {"\x1b[[", "A", Key::F1},
      {"a\x1b[2", "4~b", "a" + Scan(134) + "b"},
      {"\xe2\x94", "\x80", "\xc4"},
      {"\x1b[99", ";3~x", "x"},
      {"\x1b]11;rgb:0", "/0/0\x07x", "x"},
      {"\x1b]0;title\x1b", "\\y", "y"},
      {"\x1bP", "1$r0m\x1b\\z", "z"},
      {"\x1b[M", " !!z", "z"},
      {"\x1b[M !", "!", ""},
      {"\x9b", "B", Key::Down},
  };
  for (const Split& s : splits) {
    SCOPED_TRACE(s.first + "|" + s.second);
    KeyDecoder decoder = StandardKeyDecoder();
    std::string keys;
    DecodeKeyBytes(decoder, s.first, keys);
    // Each first part stops inside a form, even the title string cut between its closing Esc and
    // backslash, so something has to be held here.
    EXPECT_TRUE(KeyBytesPending(decoder));
    DecodeKeyBytes(decoder, s.second, keys);
    EXPECT_EQ(keys, s.keys);
    EXPECT_FALSE(KeyBytesPending(decoder));
  }
}

TEST(KeyDecoder, TimeoutMakesLoneEscAKeyAndDropsCutSequences) {
  struct Cut {
    std::string bytes, keys;
  };
  // Only a lone Esc is a key by itself. A cut CSI, SS3, UTF-8, reply or mouse form yields nothing,
  // while keys before the cut stay: a followed by Esc gives both.
  const std::vector<Cut> cuts = {
      {"\x1b", Key::Esc},      {"a\x1b", "a" + Key::Esc},
      {"\x1b[", ""},           {"\x1b[1;", ""},
      {"\x1bO", ""},           {"\xe2\x94", ""},
      {"\x1b]11;rgb:0/0", ""}, {"\x1bP1+r", ""},
      {"\x1b[M ", ""},         {"\x9b", ""},
  };
  for (const Cut& c : cuts) {
    SCOPED_TRACE(c.bytes);
    KeyDecoder decoder = StandardKeyDecoder();
    std::string keys;
    DecodeKeyBytes(decoder, c.bytes, keys);
    DecodeKeyTimeout(decoder, keys);
    EXPECT_EQ(keys, c.keys);
    EXPECT_FALSE(KeyBytesPending(decoder));
    // What comes after the wait is a fresh start.
    DecodeKeyBytes(decoder, "[A", keys);
    // With the Esc used up or dropped, [ and A are two plain characters. Had the Esc of the first
    // case survived the timeout, they would add Up instead.
    EXPECT_EQ(keys, c.keys + "[A");
  }
}

TEST(KeyDecoder, TerminalKeyStringsAddToTheFixedForms) {
  KeyDecoder decoder = StandardKeyDecoder();
  AddKeySequence(decoder, "\x1b[25~", ScanCode::F12);
  AddKeySequence(decoder, "\x1bOw", ScanCode::Home);  // replaces the keypad 7
  AddKeySequence(decoder, "\x1b*", ScanCode::Insert);
  AddKeySequence(decoder, "\x7f", ScanCode::Delete);  // single bytes keep their meaning
  AddKeySequence(decoder, "", ScanCode::Delete);
  // The input holds five keys in a row: F12, Home, Insert, Backspace and Up. \x7f still gives
  // Backspace although it was registered as Delete, and the closing arrow shows that a fixed form
  // survives the additions.
  EXPECT_EQ(DecodeWhole(decoder, "\x1b[25~\x1bOw\x1b*\x7f\x1b[A"),
            Scan(134) + Key::Home + Scan(82) + "\b" + Key::Up);
  std::string keys;
  // Esc and an ordinary character are otherwise swallowed as Alt and a key. A registered Esc * has
  // to win over that rule even when its two bytes come in separate reads.
  DecodeKeyBytes(decoder, "\x1b", keys);
  DecodeKeyBytes(decoder, "*", keys);
  EXPECT_EQ(keys, Scan(82));
}

// FreeBSD's cons25 sends Esc [ M for F1, which is also how an X10 mouse report starts: the
// terminal's own key string is that key however its bytes arrive, and whatever follows it.
TEST(KeyDecoder, AKeyStringThatStartsALongerFormIsThatKey) {
  KeyDecoder base = StandardKeyDecoder();
  AddKeySequence(base, "\x1b[M", ScanCode::F1);
  AddKeySequence(base, "\x1b[N", ScanCode::F2);
  // Read as a mouse report, the first Esc [ M would take the next three bytes with it and the
  // second F1 would be lost. The keys expected are F1, F1, a, b, F2, F1.
  const std::string stream = "\x1b[M\x1b[Mab\x1b[N\x1b[M";
  const std::string expected = Key::F1 + Key::F1 + "ab" + Scan(60) + Key::F1;
  for (size_t cut = 0; cut <= stream.size(); ++cut) {
    SCOPED_TRACE(cut);
    KeyDecoder decoder = base;
    std::string keys;
    DecodeKeyBytes(decoder, stream.substr(0, cut), keys);
    DecodeKeyBytes(decoder, stream.substr(cut), keys);
    EXPECT_FALSE(KeyBytesPending(decoder));
    EXPECT_EQ(keys, expected);
  }
  // A key string that a longer one could still continue waits, and is that key when the wait
  // runs out.
  AddKeySequence(base, "\x1b[Mz", ScanCode::F12);
  // With Esc [ M z added, Esc [ M is a key and also the start of a longer one. In the third case
  // the second Esc rules out z, so F1 stands, and that Esc becomes a key of its own at the
  // timeout.
  for (const auto& [bytes, keys] : std::vector<std::pair<std::string, std::string>>{
           {"\x1b[Mz", Scan(134)}, {"\x1b[M", Key::F1}, {"\x1b[M\x1b", Key::F1 + Key::Esc}}) {
    SCOPED_TRACE(bytes);
    KeyDecoder decoder = base;
    std::string got;
    DecodeKeyBytes(decoder, bytes, got);
    DecodeKeyTimeout(decoder, got);
    EXPECT_EQ(got, keys);
    EXPECT_FALSE(KeyBytesPending(decoder));
  }
}

TEST(KeyDecoder, OverlongSequenceIsSwallowedWithoutGrowingForever) {
  KeyDecoder decoder = StandardKeyDecoder();
  std::string keys;
  DecodeKeyBytes(decoder, "\x1b[" + std::string(200, '1') + "~z", keys);
  EXPECT_FALSE(KeyBytesPending(decoder));
  EXPECT_EQ(keys, "z");

  // A reply string that never ends holds back at most 4096 bytes; what follows is read.
  for (size_t length : {4000u, 5000u, 100000u}) {
    SCOPED_TRACE(length);
    KeyDecoder strings = StandardKeyDecoder();
    std::string got;
    std::string endless = "\x1b]" + std::string(length, 'x');
    for (size_t at = 0; at < endless.size(); at += 100) {
      DecodeKeyBytes(strings, endless.substr(at, 100), got);
      ASSERT_LE(strings.pending.size(), 4096u);
    }
    // The Esc and ] count toward the 4096 bytes. With 5000 the input is 5002 bytes and 906 x's
    // come out as keys; with 4000 it is 4002 bytes, all held. The comparison comes first because
    // the unsigned subtraction would wrap around in the short case.
    EXPECT_EQ(got, std::string(length + 2 > 4096 ? length + 2 - 4096 : 0, 'x'));
  }
}

// A terminal may deliver a key's bytes in any number of reads: the keys do not change.
TEST(KeyDecoder, KeyBytesSplitAnywhereDecodeAlike) {
  // Mixes known keys with forms that yield nothing, such as Esc [ 99;9z and Esc x. The first nine
  // keys take 17 bytes: eight two-byte codes and the single \r.
  const std::string stream =
      "\x1b[A\x1bOB\x1b[1;5C\x1b[21~\x1b[[E\x1bOP\x1b[5;2~\x1b[99;9z\x1b[2$\x1bOM"
      "a\r\n\x7f\xc3\xa9\xe2\x94\x82\x1bx\x1b[?25h\x1b[6~";
  KeyDecoder whole = StandardKeyDecoder();
  std::string expected;
  DecodeKeyBytes(whole, stream, expected);
  DecodeKeyTimeout(whole, expected);
  for (size_t first = 0; first <= stream.size(); ++first) {
    // first tries every byte position; second moves on from there in steps of three, which keeps
    // the number of rounds down and still gives an empty middle read when the two are equal.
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

// ESCDELAY, as terminals and curses programs read it: a plain number of milliseconds up to
// 2000, or the default wait.
TEST(KeyDecoder, EscapeWaitComesFromEscDelayWhenItIsANumberInRange) {
  struct Setting {
    const char* name;
    const char* value;  // nullptr: unset
    int waitMs;
  };
  // The whole string has to be digits, so 50ms gives the default and not 50. 0 is a valid setting,
  // distinct from unset, and 2000 is the last value accepted. The 20-digit value lies beyond the
  // 64-bit range, so a plain conversion would overflow before the limit could be compared.
  const Setting settings[] = {
      {"unset", nullptr, kDefaultEscapeWaitMs},
      {"empty", "", kDefaultEscapeWaitMs},
      {"no wait", "0", 0},
      {"a slow link's", "250", 250},
      {"the longest", "2000", 2000},
      {"leading zeros", "0050", 50},
      {"over the longest", "2001", kDefaultEscapeWaitMs},
      {"far over, no overflow", "99999999999999999999", kDefaultEscapeWaitMs},
      {"negative", "-1", kDefaultEscapeWaitMs},
      {"plus sign", "+100", kDefaultEscapeWaitMs},
      {"a word", "abc", kDefaultEscapeWaitMs},
      {"with a unit", "50ms", kDefaultEscapeWaitMs},
      {"leading blank", " 100", kDefaultEscapeWaitMs},
      {"trailing blank", "100 ", kDefaultEscapeWaitMs},
      {"fraction", "1.5", kDefaultEscapeWaitMs},
  };
  for (const Setting& s : settings) {
    SCOPED_TRACE(s.name);
    EXPECT_EQ(EscapeWaitMs(s.value), s.waitMs);
  }
}

}  // namespace
