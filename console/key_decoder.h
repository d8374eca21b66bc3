#pragma once
// Turns the bytes a terminal sends into DOS key codes: one character, or 0 and a scan code
// for a key without a character. Escape sequences are decoded whole; one that is not known
// is swallowed whole, and so are strings the terminal sends in reply (OSC, DCS, SOS, PM and
// APC, up to BEL or Esc \, at most 4096 bytes), mouse reports and the 8-bit CSI's sequences.
// Pure: the terminal backend feeds it bytes and tells it when the wait for the rest of a
// sequence has run out.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct KeyDecoder {
  // Escape sequences and the DOS codes they stand for; the standard forms first, then the
  // terminal's own key strings.
  std::vector<std::pair<std::string, std::string>> sequences;
  std::string pending;  // bytes of a sequence or character not yet complete
};

// A decoder that knows the xterm, VT220, rxvt and Linux-console forms of the keys.
KeyDecoder StandardKeyDecoder();

// Adds a terminal's key string (from terminfo) for a key with this scan code. Strings that do
// not start with Esc are left out: single bytes keep their own meaning.
void AddKeySequence(KeyDecoder& decoder, std::string_view bytes, int scanCode);

// Decodes `bytes` after what is pending and appends the DOS codes of the complete keys to
// `keys`; an incomplete sequence stays pending for the next call.
void DecodeKeyBytes(KeyDecoder& decoder, std::string_view bytes, std::string& keys);

// No more bytes came in time: a lone Esc becomes 27, any other incomplete sequence or
// character is dropped.
void DecodeKeyTimeout(KeyDecoder& decoder, std::string& keys);

// Whether bytes are pending, so that the reader should wait briefly for the rest.
bool KeyBytesPending(const KeyDecoder& decoder);

// How long the reader waits for the rest of a key's bytes before a lone Esc is a key, in
// milliseconds. Over a slow link (SSH) one key's bytes can arrive tens of milliseconds apart;
// 100 ms covers that and still feels at once to someone who presses Esc alone.
constexpr int kDefaultEscapeWaitMs = 100;
constexpr int kLongestEscapeWaitMs = 2000;

// The wait as the terminal convention sets it: the value of ESCDELAY (nullptr when it is
// unset) when it is a number of milliseconds from 0 to 2000, written in plain digits; the
// default otherwise.
int EscapeWaitMs(const char* escDelay);
