#pragma once
// What the fuzz targets share: a scratch working directory per process, whole-file helpers,
// and a plain model of the text-file reading rules to compare the real reader against.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// For LLVMFuzzerInitialize: corpus directories and file flags made absolute, so that they
// keep naming what they named once the working directory has changed.
void MakeArgumentsAbsolute(int* argc, char*** argv);
// Creates a fresh directory for this process (in memory when /dev/shm is there, since the
// settings saves flush to the disk) and makes it the working directory; removed at exit.
// Called on the first input, not at initialisation: the fork and merge modes start the
// program again by its own, possibly relative, name and never run an input themselves.
void EnterScratchDirectory(const char* tag);
// Removes every entry of the working directory.
void EmptyWorkingDirectory();
void WriteWholeFile(const std::string& name, std::string_view bytes);
std::string ReadWholeFile(const std::string& name);

// Ends the process with a message: a broken rule, reported like a crash.
[[noreturn]] void FuzzFailure(const std::string& message);
#define FUZZ_CHECK(condition, message)                                       \
  do {                                                                       \
    if (!(condition)) FuzzFailure(std::string(#condition ": ") + (message)); \
  } while (0)

// The reading rules written out plainly: byte 26 or the end ends the text; a line ends at CR,
// an LF right after it belongs to the line end, or at an LF alone; a text is cut at 255 characters;
// a number passes over bytes up to 32 and takes the next run above 32, of which the first 32 count.
struct ModelReader {
  std::string text;  // the bytes before the first 26
  size_t pos = 0;
  explicit ModelReader(std::string_view bytes);
  std::string ReadText();
  void SkipLine();
  std::string ReadLineText();
  // Nothing when the number's text is not a whole number (error 106).
  std::optional<int32_t> ReadNumber();
};

// Optional sign and decimal digits, or "$" and hexadecimal digits, within 32 bits.
std::optional<int32_t> ModelWholeNumber(std::string_view text);
