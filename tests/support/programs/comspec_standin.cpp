// Stand-in command interpreter of the Windows tests, as standins/comspec_standin.sh is on
// POSIX: appends its parameter text (its command line after its own name, as an interpreter
// reads it) to comspec.log in the working directory; when BHR_STANDIN_MAKES names a file and
// the text contains BHR_STANDIN_WHEN (any text when that is empty), creates that file.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main() {
  const char* line = GetCommandLineA();
  // Past the program's own name, quoted or not, and the blank after it.
  bool quoted = false;
  for (; *line && (quoted || (*line != ' ' && *line != '\t')); ++line) {
    if (*line == '"') quoted = !quoted;
  }
  if (*line) ++line;
  if (std::FILE* log = std::fopen("comspec.log", "ab")) {
    std::fprintf(log, "%s\n", line);
    std::fclose(log);
  }
  const char* makes = std::getenv("BHR_STANDIN_MAKES");
  const char* when = std::getenv("BHR_STANDIN_WHEN");
  if (makes && *makes && std::strstr(line, when ? when : "")) {
    if (std::FILE* product = std::fopen(makes, "wb")) std::fclose(product);
  }
  return 0;
}
