#include "console/key_decoder.h"

#include "console/console.h"
#include "console/cp437.h"

namespace {

constexpr size_t kLongestSequence = 256;  // a longer one is cut and swallowed as garbage

// The fixed forms: xterm and VT220 (both cursor-key modes), rxvt and the Linux console.
struct KeyForm {
  const char* bytes;
  int scanCode;
};
// clang-format off
const KeyForm standardForms[] = {
    {"\x1b[A", ScanCode::Up},
    {"\x1bOA", ScanCode::Up},
    {"\x1b[a", ScanCode::Up},
    {"\x1bOa", ScanCode::Up},
    {"\x1b[B", ScanCode::Down},
    {"\x1bOB", ScanCode::Down},
    {"\x1b[b", ScanCode::Down},
    {"\x1bOb", ScanCode::Down},
    {"\x1b[C", ScanCode::Right},
    {"\x1bOC", ScanCode::Right},
    {"\x1b[c", ScanCode::Right},
    {"\x1bOc", ScanCode::Right},
    {"\x1b[D", ScanCode::Left},
    {"\x1bOD", ScanCode::Left},
    {"\x1b[d", ScanCode::Left},
    {"\x1bOd", ScanCode::Left},
    {"\x1b[H", ScanCode::Home},
    {"\x1bOH", ScanCode::Home},
    {"\x1b[1~", ScanCode::Home},
    {"\x1b[7~", ScanCode::Home},
    {"\x1b[F", ScanCode::End},
    {"\x1bOF", ScanCode::End},
    {"\x1b[4~", ScanCode::End},
    {"\x1b[8~", ScanCode::End},
    {"\x1b[2~", ScanCode::Insert},
    {"\x1b[3~", ScanCode::Delete},
    {"\x1b[5~", ScanCode::PgUp},
    {"\x1b[6~", ScanCode::PgDn},
    {"\x1bOP", ScanCode::F1},
    {"\x1bOQ", ScanCode::F2},
    {"\x1bOR", ScanCode::F3},
    {"\x1bOS", ScanCode::F4},
    {"\x1b[11~", ScanCode::F1},
    {"\x1b[12~", ScanCode::F2},
    {"\x1b[13~", ScanCode::F3},
    {"\x1b[14~", ScanCode::F4},
    {"\x1b[15~", ScanCode::F5},
    {"\x1b[17~", ScanCode::F6},
    {"\x1b[18~", ScanCode::F7},
    {"\x1b[19~", ScanCode::F8},
    {"\x1b[20~", ScanCode::F9},
    {"\x1b[21~", ScanCode::F10},
    {"\x1b[23~", ScanCode::F11},
    {"\x1b[24~", ScanCode::F12},
    {"\x1b[[A", ScanCode::F1},
    {"\x1b[[B", ScanCode::F2},
    {"\x1b[[C", ScanCode::F3},
    {"\x1b[[D", ScanCode::F4},
    {"\x1b[[E", ScanCode::F5},
};
// clang-format on

// The keypad in application mode sends its characters as SS3 sequences.
const std::pair<const char*, char> keypadForms[] = {
    {"\x1bOM", '\r'}, {"\x1bOj", '*'}, {"\x1bOk", '+'}, {"\x1bOl", ','}, {"\x1bOm", '-'},
    {"\x1bOn", '.'},  {"\x1bOo", '/'}, {"\x1bOX", '='}, {"\x1bOp", '0'}, {"\x1bOq", '1'},
    {"\x1bOr", '2'},  {"\x1bOs", '3'}, {"\x1bOt", '4'}, {"\x1bOu", '5'}, {"\x1bOv", '6'},
    {"\x1bOw", '7'},  {"\x1bOx", '8'}, {"\x1bOy", '9'},
};

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

const std::string* Lookup(const KeyDecoder& decoder, std::string_view sequence) {
  for (const auto& [bytes, codes] : decoder.sequences) {
    if (bytes == sequence) return &codes;
  }
  return nullptr;
}

// Strings a terminal sends in reply (OSC, DCS, SOS, PM, APC: Esc and ] P X ^ _), ended by
// BEL or by Esc \. A longer one is cut here and swallowed as garbage, so that a string that
// never ends cannot hold back the keys after it for more than this many bytes.
constexpr size_t kLongestControlString = 4096;
constexpr char kBel = '\a';
constexpr char kStringTerminatorEnd = '\\';
constexpr unsigned char kEightBitCsi = 0x9B;

bool StartsControlString(unsigned char second) {
  return second == ']' || second == 'P' || second == 'X' || second == '^' || second == '_';
}

size_t ControlStringLength(std::string_view bytes) {
  for (size_t i = 2; i < bytes.size(); ++i) {
    if (bytes[i] == kBel) return i + 1;
    if (bytes[i] == KeyCode::Esc) {
      if (i + 1 == bytes.size()) return 0;
      // Esc and anything but \ breaks the string off: that Esc starts afresh.
      return bytes[i + 1] == kStringTerminatorEnd ? i + 2 : i;
    }
    if (i + 1 >= kLongestControlString) return i + 1;
  }
  return 0;
}

// The length of the escape sequence at the start of `bytes`; 0 while it is incomplete.
size_t SequenceLength(std::string_view bytes) {
  if (bytes.size() < 2) return 0;
  unsigned char second = static_cast<unsigned char>(bytes[1]);
  if (second == '[' && bytes.size() >= 3 && bytes[2] == '[') {
    return bytes.size() >= 4 ? 4 : 0;  // Linux console: Esc [ [ and one letter
  }
  if (second == '[' && bytes.size() >= 3 && bytes[2] == 'M') {
    return bytes.size() >= 6 ? 6 : 0;  // an X10 mouse report: Esc [ M and three bytes
  }
  if (StartsControlString(second)) return ControlStringLength(bytes);
  if (second == '[' || second == 'O') {
    for (size_t i = 2; i < bytes.size(); ++i) {
      unsigned char c = static_cast<unsigned char>(bytes[i]);
      if (c == '$') return i + 1;  // rxvt's Shift ending
      bool parameter = c >= 0x30 && c <= 0x3F;
      bool intermediate = second == '[' && c >= 0x20 && c <= 0x2F;
      if (c >= 0x40 && c <= 0x7E) return i + 1;
      if (!parameter && !intermediate) return i;  // broken off: swallow what came so far
      if (i + 1 >= kLongestSequence) return i + 1;
    }
    return 0;
  }
  if ((second >= 0x20 && second < 0x7F) || second == 0x7F) return 2;  // Alt and a key
  return 1;                                                           // Esc on its own
}

// A complete sequence with its modifiers and rxvt endings taken off: Esc [ 1 ; 5 A is
// Esc [ A, Esc [ 5 ; 2 ~ is Esc [ 5 ~, Esc [ 2 ^ is Esc [ 2 ~, Esc O 5 P is Esc O P.
std::string PlainForm(std::string_view sequence) {
  if (sequence.size() < 3 || (sequence[1] != '[' && sequence[1] != 'O')) {
    return std::string(sequence);
  }
  if (sequence[1] == '[' && sequence[2] == '[') return std::string(sequence);
  std::string parameters(sequence.substr(2, sequence.size() - 3));
  char final = sequence.back();
  bool digits =
      !parameters.empty() && parameters.find_first_not_of("0123456789") == std::string::npos;
  if ((final == '$' || final == '^' || final == '@') && digits) final = '~';
  if (size_t semicolon = parameters.find(';'); semicolon != std::string::npos) {
    parameters.erase(semicolon);
    if (parameters == "1" && final != '~') parameters.clear();
  }
  if (sequence[1] == 'O') parameters.clear();
  return std::string("\x1b") + sequence[1] + parameters + final;
}

using KeyString = std::pair<std::string, std::string>;

// The longest key string that `bytes` starts with, or nullptr; `prefixOfOne` tells whether the
// bytes so far are the start of a longer one.
const KeyString* LongestKeyString(const KeyDecoder& decoder, std::string_view bytes,
                                  bool& prefixOfOne) {
  const KeyString* longest = nullptr;
  prefixOfOne = false;
  for (const KeyString& entry : decoder.sequences) {
    if (StartsWith(bytes, entry.first)) {
      if (!longest || entry.first.size() > longest->first.size()) longest = &entry;
    } else if (StartsWith(entry.first, bytes)) {
      prefixOfOne = true;
    }
  }
  return longest;
}

// A key is taken only once no byte still to come could change what it is, so that the keys
// never depend on how the terminal's bytes were split into reads.
void DecodeEscape(KeyDecoder& decoder, std::string& keys, size_t& used, bool& incomplete) {
  std::string_view bytes = decoder.pending;
  // The terminal's own strings and the fixed forms, matched as they come. A key string wins
  // over the general form its bytes would start (cons25's F1 is Esc [ M, the start of an X10
  // mouse report): the terminal says what its keys send.
  bool prefixOfOne = false;
  const KeyString* longest = LongestKeyString(decoder, bytes, prefixOfOne);
  if (longest && !prefixOfOne) {
    keys += longest->second;
    used = longest->first.size();
    return;
  }
  size_t length = SequenceLength(bytes);
  if (length == 0 || prefixOfOne) {
    incomplete = true;
    return;
  }
  used = length;
  if (length == 1) {
    keys.push_back(KeyCode::Esc);
    return;
  }
  std::string sequence(bytes.substr(0, length));
  const std::string* codes = Lookup(decoder, PlainForm(sequence));
  if (!codes && sequence[1] == '[') {
    std::string plain = PlainForm(sequence);
    if (plain.size() == 3) codes = Lookup(decoder, std::string("\x1bO") + plain[2]);
  }
  if (codes) keys += *codes;  // an unknown sequence is swallowed whole
}

// One UTF-8 character: its code-page-437 code when there is one.
void DecodeUtf8(std::string_view bytes, std::string& keys, size_t& used, bool& incomplete) {
  unsigned char lead = static_cast<unsigned char>(bytes[0]);
  size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                  : lead >= 0xE0 && lead <= 0xEF ? 3
                  : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                 : 0;
  used = 1;
  if (length == 0) return;  // a stray continuation byte or no UTF-8 lead at all
  char32_t character = lead & (0x3F >> (length - 1));
  for (size_t i = 1; i < length; ++i) {
    if (i >= bytes.size()) {
      incomplete = true;
      return;
    }
    unsigned char next = static_cast<unsigned char>(bytes[i]);
    if ((next & 0xC0) != 0x80) return;  // broken: drop the lead, decode the rest afresh
    character = (character << 6) | (next & 0x3F);
  }
  used = length;
  int code = UnicodeToCp437(character);
  if (code >= 0x80) keys.push_back(static_cast<char>(code));
}

}  // namespace

KeyDecoder StandardKeyDecoder() {
  KeyDecoder decoder;
  for (const KeyForm& form : standardForms) AddKeySequence(decoder, form.bytes, form.scanCode);
  for (const auto& [bytes, character] : keypadForms) {
    decoder.sequences.emplace_back(bytes, std::string(1, character));
  }
  return decoder;
}

void AddKeySequence(KeyDecoder& decoder, std::string_view bytes, int scanCode) {
  if (bytes.size() < 2 || bytes[0] != KeyCode::Esc) return;
  std::string codes{'\0', static_cast<char>(scanCode)};
  for (auto& entry : decoder.sequences) {
    if (entry.first == bytes) {
      entry.second = codes;
      return;
    }
  }
  decoder.sequences.emplace_back(std::string(bytes), codes);
}

void DecodeKeyBytes(KeyDecoder& decoder, std::string_view bytes, std::string& keys) {
  decoder.pending.append(bytes);
  while (!decoder.pending.empty()) {
    unsigned char first = static_cast<unsigned char>(decoder.pending[0]);
    size_t used = 1;
    bool incomplete = false;
    if (first == kEightBitCsi) {
      // The one-byte CSI of a terminal in 8-bit mode: read as Esc [, the same sequences.
      decoder.pending.replace(0, 1, "\x1b[");
      continue;
    }
    if (first == KeyCode::Esc) {
      DecodeEscape(decoder, keys, used, incomplete);
    } else if (first >= 0x80) {
      DecodeUtf8(decoder.pending, keys, used, incomplete);
    } else if (first == '\r' || first == '\n') {
      keys.push_back(KeyCode::Enter);
    } else if (first == 0x7F || first == '\b') {
      keys.push_back(KeyCode::Backspace);
    } else if (first != 0) {  // a 0 would start a scan code that never comes
      keys.push_back(static_cast<char>(first));
    }
    if (incomplete) return;
    decoder.pending.erase(0, used);
  }
}

void DecodeKeyTimeout(KeyDecoder& decoder, std::string& keys) {
  // A key string that waited for a longer one is that key after all; what follows it is read
  // afresh.
  bool prefixOfOne = false;
  while (const KeyString* key = LongestKeyString(decoder, decoder.pending, prefixOfOne)) {
    keys += key->second;
    std::string rest = decoder.pending.substr(key->first.size());
    decoder.pending.clear();
    DecodeKeyBytes(decoder, rest, keys);
  }
  if (decoder.pending == "\x1b") keys.push_back(KeyCode::Esc);
  decoder.pending.clear();
}

bool KeyBytesPending(const KeyDecoder& decoder) {
  return !decoder.pending.empty();
}

int EscapeWaitMs(const char* escDelay) {
  if (escDelay == nullptr || *escDelay == '\0') return kDefaultEscapeWaitMs;
  int wait = 0;
  for (const char* digit = escDelay; *digit != '\0'; ++digit) {
    if (*digit < '0' || *digit > '9') return kDefaultEscapeWaitMs;
    wait = wait * 10 + (*digit - '0');
    if (wait > kLongestEscapeWaitMs) return kDefaultEscapeWaitMs;
  }
  return wait;
}
