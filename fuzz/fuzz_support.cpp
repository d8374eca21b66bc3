/*
 * Gives fuzz targets a private working directory, whole-file helpers and an independent model of
 * text reading. Arguments are made absolute at initialisation, before EnterScratchDirectory
 * changes the working directory. ModelReader walks its text with one position that its methods
 * share, and leaves the judgement of a number's text to ModelWholeNumber. Broken checks and failed
 * setup or writes end in FuzzFailure, which aborts.
 */
#include "fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Empty until EnterScratchDirectory has made the directory; the exit handler then has nothing to
// remove.
fs::path scratchDirectory;

void RemoveScratchDirectory() {
  // Takes the error so that a failed removal does not throw during exit.
  std::error_code ignored;
  if (!scratchDirectory.empty()) fs::remove_all(scratchDirectory, ignored);
}

}  // namespace

void MakeArgumentsAbsolute(int* argc, char*** argv) {
  // Static because *argv points into both vectors after the return.
  static std::vector<std::string> storage;
  static std::vector<char*> pointers;
  const char* pathFlags[] = {"-artifact_prefix=",    "-exact_artifact_path=", "-dict=",
                             "-merge_control_file=", "-features_dir=",        "-data_flow_trace=",
                             "-mutation_graph_file="};
  storage.clear();
  for (int i = 0; i < *argc; ++i) {
    std::string arg = (*argv)[i];
    if (i == 0) {
      // libFuzzer insists on its own argv[0].
    } else if (arg.empty() || arg[0] != '-') {
      arg = fs::absolute(arg).string();
    } else {
      for (const char* flag : pathFlags) {
        std::string prefix = flag;
        // A flag with nothing after its "=" stays as it is, since there is no path to make
        // absolute.
        if (arg.rfind(prefix, 0) == 0 && arg.size() > prefix.size()) {
          arg = prefix + fs::absolute(arg.substr(prefix.size())).string();
        }
      }
    }
    storage.push_back(arg);
  }
  // The pointers are taken only once storage is complete: a growing vector moves its strings,
  // which can leave earlier pointers dangling.
  pointers.clear();
  pointers.push_back((*argv)[0]);
  for (size_t i = 1; i < storage.size(); ++i) pointers.push_back(storage[i].data());
  // Keeps argv ending in a null pointer, as C programs expect; the count in *argc does not change.
  pointers.push_back(nullptr);
  *argv = pointers.data();
}

void EnterScratchDirectory(const char* tag) {
  fs::path base = access("/dev/shm", W_OK) == 0 ? fs::path("/dev/shm") : fs::temp_directory_path();
  // mkdtemp replaces the six X's in place, so pattern then holds the real name.
  std::string pattern = (base / (std::string("bhrfuzz-") + tag + "-XXXXXX")).string();
  if (!mkdtemp(pattern.data())) FuzzFailure("cannot create a scratch directory");
  scratchDirectory = pattern;
  std::atexit(RemoveScratchDirectory);
  fs::current_path(scratchDirectory);
}

void EmptyWorkingDirectory() {
  // Works on whatever directory is current, so it belongs after EnterScratchDirectory.
  for (const fs::directory_entry& entry : fs::directory_iterator(".")) {
    fs::remove_all(entry.path());
  }
}

void WriteWholeFile(const std::string& name, std::string_view bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) FuzzFailure("cannot write " + name);
}

std::string ReadWholeFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  // A file that cannot be opened reads as an empty string.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void FuzzFailure(const std::string& message) {
  std::fprintf(stderr, "FUZZ CHECK FAILED: %s\n", message.c_str());
  // abort runs no exit handlers, so the scratch directory stays behind after a failure.
  std::abort();
}

// Without a byte 26, find gives npos and substr keeps the whole text.
ModelReader::ModelReader(std::string_view bytes) : text(bytes.substr(0, bytes.find('\x1a'))) {}

std::string ModelReader::ReadText() {
  size_t end = text.find_first_of("\r\n", pos);
  if (end == std::string::npos) end = text.size();
  // Only the characters returned are consumed: of a 300-character line, the next call gives the
  // remaining 45 unless SkipLine comes between.
  std::string line = text.substr(pos, std::min<size_t>(end - pos, 255));
  pos += line.size();
  return line;
}

void ModelReader::SkipLine() {
  size_t end = text.find_first_of("\r\n", pos);
  if (end == std::string::npos) {
    pos = text.size();
    return;
  }
  pos = end + 1;
  // CR LF counts as one line end, but LF CR as two.
  if (text[end] == '\r' && pos < text.size() && text[pos] == '\n') ++pos;
}

std::string ModelReader::ReadLineText() {
  std::string line = ReadText();
  SkipLine();
  return line;
}

std::optional<int32_t> ModelReader::ReadNumber() {
  auto blank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
  while (pos < text.size() && blank(text[pos])) ++pos;
  // Nothing but blanks up to the end reads as 0, not as an error.
  if (pos == text.size()) return 0;
  size_t start = pos;
  while (pos < text.size() && !blank(text[pos])) ++pos;
  // The position has already passed the whole run, including what lies beyond the first 32 bytes.
  return ModelWholeNumber(std::string_view(text).substr(start, std::min<size_t>(pos - start, 32)));
}

std::optional<int32_t> ModelWholeNumber(std::string_view text) {
  // Drops leading zeros, so that the length limits below count only digits that matter; all zeros
  // become an empty view, handled as 0.
  auto significant = [](std::string_view digits) {
    size_t first = digits.find_first_not_of('0');
    return first == std::string_view::npos ? std::string_view() : digits.substr(first);
  };
  if (!text.empty() && text[0] == '$') {
    std::string_view digits = text.substr(1);
    if (digits.empty() ||
        digits.find_first_not_of("0123456789abcdefABCDEF") != std::string_view::npos) {
      return std::nullopt;
    }
    std::string_view value = significant(digits);
    if (value.size() > 8) return std::nullopt;
    uint32_t pattern =
        value.empty() ? 0 : static_cast<uint32_t>(std::stoul(std::string(value), nullptr, 16));
    // The digits are a bit pattern, so "$FFFFFFFF" gives -1.
    return static_cast<int32_t>(pattern);
  }
  bool negative = !text.empty() && text[0] == '-';
  std::string_view digits =
      (!text.empty() && (text[0] == '-' || text[0] == '+')) ? text.substr(1) : text;
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) {
    return std::nullopt;
  }
  std::string_view value = significant(digits);
  // Ten digits are enough for 2147483647, and any ten fit in 64 bits, so stoll cannot overflow.
  if (value.size() > 10) return std::nullopt;
  int64_t number = value.empty() ? 0 : std::stoll(std::string(value));
  // Negated in 64 bits before the range check, so that -2147483648 is accepted while 2147483648 is
  // not.
  if (negative) number = -number;
  if (number < INT32_MIN || number > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(number);
}

// Every target that works in a scratch directory takes its corpus paths from the directory
// it was started in.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  MakeArgumentsAbsolute(argc, argv);
  return 0;
}
