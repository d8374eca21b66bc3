// Any bytes as a text file (behind a long line when the input asks), read by a sequence of
// ReadText, SkipLine, ReadLineText, ReadNumber and reopenings that the input's first bytes choose.
// Every result is compared with a plain model of the reading rules; a text never exceeds 255
// characters and never holds CR, LF or byte 26; past the end every text is empty and every number
// 0.

#include <cstddef>
#include <cstdint>
#include <string>

#include "console/headless_console.h"
#include "fuzz_support.h"
#include "platform/fatal.h"
#include "platform/text_file.h"

namespace {

TextFile file;
constexpr size_t kReadBuffer = sizeof file.in;

void CheckText(const std::string& text, const std::string& expected, bool atEnd) {
  FUZZ_CHECK(text.size() <= 255, "a text holds at most 255 characters");
  FUZZ_CHECK(text.find('\x1a') == std::string::npos, "no byte 26 inside a text");
  FUZZ_CHECK(text.find('\r') == std::string::npos, "no CR inside a text");
  FUZZ_CHECK(text.find('\n') == std::string::npos, "no LF inside a text");
  if (atEnd) FUZZ_CHECK(text.empty(), "a text read after the end is empty");
  FUZZ_CHECK(text == expected, "read \"" + text + "\", the rules read \"" + expected + "\"");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool entered = false;
  if (!entered) EnterScratchDirectory("text");
  entered = true;
  if (size == 0) return 0;
  // First byte: the number of operations (low six bits); 64 set puts one long line of about
  // 64 KB in front, its length from the next byte, so that what follows straddles the end of
  // the reader's buffer.
  std::string filler;
  if (data[0] & 0x40 && size >= 2) {
    filler = std::string(kReadBuffer - 2 - (data[1] & 0x7F), 'x') + "\r\n";
    ++data;
    --size;
  }
  size_t opCount = std::min<size_t>(data[0] % 64, size - 1);
  const uint8_t* ops = data + 1;
  std::string bytes =
      filler + std::string(reinterpret_cast<const char*>(data + 1 + opCount), size - 1 - opCount);
  WriteWholeFile("sample.txt", bytes);
  StartHeadlessConsole();

  AssignFile(file, "SAMPLE.TXT");
  ResetFile(file);
  ModelReader model(bytes);
  for (size_t i = 0; i < opCount; ++i) {
    bool atEnd = model.pos == model.text.size();
    switch (ops[i] % 5) {
      case 0:
        CheckText(ReadText(file), model.ReadText(), atEnd);
        break;
      case 1:
        SkipLine(file);
        model.SkipLine();
        break;
      case 2:
        CheckText(ReadLineText(file), model.ReadLineText(), atEnd);
        break;
      case 3: {
        std::optional<int32_t> expected = model.ReadNumber();
        int exitCode = -1;
        int32_t value = 0;
        try {
          value = ReadNumber(file);
        } catch (const ProgramEnd& end) {
          exitCode = end.exitCode;
        }
        if (!expected) {
          FUZZ_CHECK(exitCode == 106,
                     "a number text that is none is error 106, got " + std::to_string(exitCode));
          FUZZ_CHECK(file.handle == -1, "the fatal stop closes the file");
          return 0;
        }
        FUZZ_CHECK(exitCode == -1, "a whole number reads without failure");
        if (atEnd) FUZZ_CHECK(value == 0, "a number read after the end is 0");
        FUZZ_CHECK(value == *expected, "read " + std::to_string(value) + ", the rules read " +
                                           std::to_string(*expected));
        break;
      }
      case 4:
        CloseFile(file);
        ResetFile(file);
        model.pos = 0;
        break;
    }
  }
  CloseFile(file);
  FUZZ_CHECK(file.handle == -1, "the file is closed");
  return 0;
}
