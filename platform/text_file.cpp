#include "platform/text_file.h"
#include "platform/fatal.h"

void AssignFile(TextFile& file, std::string_view name) { file.name = std::string(name); }
void ResetFile(TextFile&) {}
void RewriteFile(TextFile&) {}
void WriteString(TextFile&, std::string_view) {}
void WriteNumber(TextFile&, int64_t) {}
void WriteLineEnd(TextFile&) {}
std::string ReadText(TextFile&) { return {}; }
void SkipLine(TextFile&) {}
std::string ReadLineText(TextFile&) { return {}; }
int32_t ReadNumber(TextFile&) { return 0; }
void CloseFile(TextFile&) {}
bool ParseWholeNumber(std::string_view, int32_t& value) { value = 0; return false; }
int DosErrorFromErrno(int, bool) { return 5; }
