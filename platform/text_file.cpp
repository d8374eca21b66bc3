#include "platform/text_file.h"

#include <cstdint>
#include <cstring>
#include <utility>

#include "console/whole_number.h"
#include "platform/fatal.h"
#include "platform/files.h"
#include "platform/text_file_host.h"

namespace {

// The runtime's own numbers for a file used in the wrong state.
constexpr int kFileNotOpen = 103, kNotOpenForInput = 104, kNotOpenForOutput = 105;
constexpr size_t kWriteBuffer = 4096;
constexpr size_t kTextLimit = 255;
constexpr char kEndOfText = 26;

void ForgetOpenFile(TextFile& file) {
  ForgetUnfinishedFile(file.unfinishedSlot);
  file.unfinishedSlot = -1;
  file.handle = -1;
  file.writing = false;
  file.tempPath.clear();
  file.out.clear();
  file.inPos = file.inLen = 0;
  file.ended = false;
}

void RequireReading(TextFile& file) {
  if (file.handle < 0) FailTextFile(file, kFileNotOpen, FailPlace::Read);
  if (file.writing) FailTextFile(file, kNotOpenForInput, FailPlace::Read);
}

void RequireWriting(TextFile& file) {
  if (file.handle < 0) FailTextFile(file, kFileNotOpen, FailPlace::Write);
  if (!file.writing) FailTextFile(file, kNotOpenForOutput, FailPlace::Write);
}

// The next byte of the text without taking it, or -1 once byte 26 or the physical end has
// been reached. Reads the file on demand, one buffer at a time.
int PeekByte(TextFile& file) {
  if (file.ended) return -1;
  if (file.inPos == file.inLen) {
    file.inPos = 0;
    file.inLen = HostRead(file, file.in, sizeof file.in);
    if (file.inLen == 0) {
      file.ended = true;
      return -1;
    }
  }
  unsigned char c = static_cast<unsigned char>(file.in[file.inPos]);
  if (c == kEndOfText) {
    file.ended = true;
    return -1;
  }
  return c;
}

// The first `wanted` byte in [start, end), or end when there is none.
const char* FirstOf(const char* start, const char* end, char wanted) {
  const void* found = std::memchr(start, wanted, static_cast<size_t>(end - start));
  return found ? static_cast<const char*>(found) : end;
}

void WriteOut(TextFile& file) {
  if (!file.out.empty()) HostWrite(file, file.out.data(), file.out.size());
  file.out.clear();
}

}  // namespace

void FailTextFile(TextFile& file, int errorNumber, unsigned place) {
  HostDiscard(file);
  ForgetOpenFile(file);
  if (file.failsSoftly) throw FileFailed{errorNumber};
  FatalIoStop(errorNumber, place);
}

void RefuseTextFile(TextFile& file, std::string reason) {
  HostDiscard(file);
  ForgetOpenFile(file);
  throw FileRefused{std::move(reason)};
}

std::string NotAFileReason(std::string_view name, std::string_view kind, bool throughLink) {
  std::string reason(name);
  reason += throughLink ? " leads to " : " is ";
  reason += kind;
  reason += ", not a regular file";
  return reason;
}

void AssignFile(TextFile& file, std::string_view name) {
  file.name = std::string(name);
  file.durable = false;
  file.failsSoftly = false;
}

void ResetFile(TextFile& file) {
  if (file.handle >= 0) CloseFile(file);
  HostOpenForReading(file);
  file.writing = false;
  file.inPos = file.inLen = 0;
  file.ended = false;
}

void RewriteFile(TextFile& file) {
  if (file.handle >= 0) CloseFile(file);
  HostCreateForWriting(file);
  file.writing = true;
  file.out.clear();
}

void WriteString(TextFile& file, std::string_view text) {
  RequireWriting(file);
  file.out.append(text);
  if (file.out.size() >= kWriteBuffer) WriteOut(file);
}

void WriteNumber(TextFile& file, int64_t value) {
  WriteString(file, std::to_string(value));
}

void WriteLineEnd(TextFile& file) {
  WriteString(file, "\r\n");
}

std::string ReadText(TextFile& file) {
  RequireReading(file);
  std::string text;
  int c;
  while (text.size() < kTextLimit && (c = PeekByte(file)) >= 0 && c != '\r' && c != '\n') {
    text += static_cast<char>(c);
    ++file.inPos;
  }
  return text;
}

void SkipLine(TextFile& file) {
  RequireReading(file);
  // A whole buffer at a time: a very long line costs one pass over its bytes.
  while (PeekByte(file) >= 0) {
    const char* start = file.in + file.inPos;
    const char* end = file.in + file.inLen;
    // The line end or the end of the text, whichever comes first.
    const char* stop = FirstOf(start, end, '\r');
    stop = FirstOf(start, stop, '\n');
    stop = FirstOf(start, stop, kEndOfText);
    file.inPos += static_cast<size_t>(stop - start);
    if (stop == end) continue;
    if (*stop == kEndOfText) {
      file.ended = true;
      return;
    }
    ++file.inPos;
    // A CR LF pair is one line end, also when the pair straddles two buffers.
    if (*stop == '\r' && PeekByte(file) == '\n') ++file.inPos;
    return;
  }
}

std::string ReadLineText(TextFile& file) {
  std::string text = ReadText(file);
  SkipLine(file);
  return text;
}

int32_t ReadNumber(TextFile& file) {
  RequireReading(file);
  // Blanks and line ends are passed over a whole buffer at a time: a file of nothing else
  // (however large) costs one quick pass.
  int c;
  while ((c = PeekByte(file)) >= 0 && c <= ' ') {
    const char* at = file.in + file.inPos;
    const char* end = file.in + file.inLen;
    while (at < end && static_cast<unsigned char>(*at) <= ' ' && *at != kEndOfText) ++at;
    file.inPos = static_cast<size_t>(at - file.in);
  }
  if (c < 0) return 0;
  std::string text;
  while ((c = PeekByte(file)) > ' ') {
    if (text.size() < kNumberTextLimit) text += static_cast<char>(c);
    ++file.inPos;
  }
  int32_t value;
  if (!ParseWholeNumber(text, value)) {
    FailTextFile(file, DosError::InvalidNumericFormat, FailPlace::Number);
  }
  return value;
}

void CloseFile(TextFile& file) {
  if (file.handle < 0) FailTextFile(file, kFileNotOpen, FailPlace::Close);
  if (!file.writing) {
    HostCloseReading(file);
    ForgetOpenFile(file);
    return;
  }
  WriteOut(file);
  // A new file may take its name in the working directory.
  DirectoryListingChanged();
  HostCommit(file);
  ForgetOpenFile(file);
}
