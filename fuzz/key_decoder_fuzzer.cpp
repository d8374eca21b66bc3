// Any byte stream through the key decoder, split into several DecodeKeyBytes calls at points
// the input chooses, with DecodeKeyTimeout between some of them. The DOS codes that come out
// are always valid (every 0 is followed by a known scan code), without timeouts the result
// does not depend on where the stream was split, and a terminal's reply string in front of
// the stream (OSC, DCS, SOS, PM or APC up to BEL or Esc \) changes nothing.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "console/key_decoder.h"
#include "fuzz_support.h"

namespace {

const int kScanCodes[] = {59, 60, 61, 62, 63, 64, 65, 66, 67, 68,  71,
                          72, 73, 75, 77, 79, 80, 81, 82, 83, 133, 134};

bool KnownScanCode(unsigned char code) {
  for (int known : kScanCodes) {
    if (code == known) return true;
  }
  return false;
}

std::string Printable(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    out += c >= 32 && c < 127
               ? std::string(1, static_cast<char>(c))
               : "\\x" + std::string(1, "0123456789abcdef"[c >> 4]) + "0123456789abcdef"[c & 15];
  }
  return out;
}

void CheckCodes(const std::string& keys, const std::string& stream) {
  for (size_t i = 0; i < keys.size(); ++i) {
    if (keys[i] != 0) continue;
    FUZZ_CHECK(i + 1 < keys.size(), "a 0 is followed by its scan code, from " + Printable(stream));
    FUZZ_CHECK(KnownScanCode(static_cast<unsigned char>(keys[i + 1])),
               "the scan code after 0 is a known one: " + Printable(keys));
    ++i;
  }
}

// What the decoder makes of bytes that hold no escape sequence and no UTF-8.
std::string PlainKeys(const std::string& stream) {
  std::string keys;
  for (char c : stream) {
    if (c == '\n' || c == '\r') {
      keys += '\r';
    } else if (c == '\x7f' || c == '\b') {
      keys += '\b';
    } else if (c != 0) {
      keys += c;
    }
  }
  return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  size_t at = 0;
  auto next = [&]() -> uint8_t { return at < size ? data[at++] : 0; };

  // Up to two key strings of a terminal's own, in the forms terminfo gives them: Esc, "[" or
  // "O", up to three parameter bytes and a final byte, or the Linux console's Esc [ [ letter.
  KeyDecoder base = StandardKeyDecoder();
  uint8_t flags = next();
  for (int k = 0; k < 2; ++k) {
    if (!(flags & (1 << k))) continue;
    uint8_t form = next();
    std::string bytes = form & 1 ? "\x1bO" : "\x1b[";
    if (form & 2) {
      bytes += '[';
    } else {
      for (int n = (form >> 2) % 4; n > 0; --n) bytes += "0123456789;"[next() % 11];
    }
    char final = static_cast<char>(0x40 + next() % 0x3F);
    bytes += final == '[' ? '~' : final;  // Esc [ [ opens the Linux console's forms
    AddKeySequence(base, bytes, kScanCodes[next() % std::size(kScanCodes)]);
  }

  // The stream in chunks: a header byte gives the length (0-31) and, in its top bit, a timeout
  // after the chunk.
  std::vector<std::string> chunks;
  std::vector<bool> timeouts;
  std::string stream;
  while (at < size) {
    uint8_t header = next();
    size_t length = std::min<size_t>(header & 0x1F, size - at);
    chunks.emplace_back(reinterpret_cast<const char*>(data + at), length);
    timeouts.push_back(header & 0x80);
    stream += chunks.back();
    at += length;
  }

  // With the timeouts: valid codes, nothing left pending.
  KeyDecoder decoder = base;
  std::string keys;
  for (size_t i = 0; i < chunks.size(); ++i) {
    DecodeKeyBytes(decoder, chunks[i], keys);
    CheckCodes(keys, stream);
    if (timeouts[i]) {
      DecodeKeyTimeout(decoder, keys);
      FUZZ_CHECK(!KeyBytesPending(decoder), "a timeout leaves nothing pending");
    }
  }
  DecodeKeyTimeout(decoder, keys);
  CheckCodes(keys, stream);
  FUZZ_CHECK(!KeyBytesPending(decoder), "a timeout leaves nothing pending");

  // Without them: the same keys as the whole stream decoded at once.
  KeyDecoder split = base;
  std::string splitKeys;
  for (const std::string& chunk : chunks) DecodeKeyBytes(split, chunk, splitKeys);
  DecodeKeyTimeout(split, splitKeys);
  KeyDecoder whole = base;
  std::string wholeKeys;
  DecodeKeyBytes(whole, stream, wholeKeys);
  DecodeKeyTimeout(whole, wholeKeys);
  CheckCodes(wholeKeys, stream);
  FUZZ_CHECK(splitKeys == wholeKeys, "split decoding gives " + Printable(splitKeys) +
                                         ", whole decoding " + Printable(wholeKeys) + " for " +
                                         Printable(stream));

  // A reply string made of the stream's own bytes (Esc and BEL left out), in front of it.
  std::string body;
  for (char c : stream) {
    if (c != '\x1b' && c != '\a' && body.size() < 4000) body += c;
  }
  const char introducers[] = {']', 'P', 'X', '^', '_'};
  std::string reply =
      std::string("\x1b") + introducers[(flags >> 2) % 5] + body + (flags & 0x80 ? "\x1b\\" : "\a");
  KeyDecoder replied = base;
  std::string repliedKeys;
  DecodeKeyBytes(replied, reply + stream, repliedKeys);
  DecodeKeyTimeout(replied, repliedKeys);
  FUZZ_CHECK(repliedKeys == wholeKeys, "a reply string in front gives " + Printable(repliedKeys) +
                                           " instead of " + Printable(wholeKeys) + " for " +
                                           Printable(stream));

  bool plain = true;
  for (unsigned char c : stream) plain = plain && c != 0x1b && c < 0x80;
  if (plain) {
    FUZZ_CHECK(wholeKeys == PlainKeys(stream),
               "plain bytes map one to one: " + Printable(wholeKeys) + " for " + Printable(stream));
  }
  return 0;
}
