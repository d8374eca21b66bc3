// Stand-in program of the Windows tests, as standins/record_args is on POSIX: writes each
// argument it receives, as the C runtime splits its command line, on a line of its own into
// "args.txt" in the working directory, and counts its runs in "runs.txt".
#include <cstdio>

int main(int argc, char** argv) {
  if (std::FILE* args = std::fopen("args.txt", "wb")) {
    for (int i = 1; i < argc; ++i) std::fprintf(args, "%s\n", argv[i]);
    std::fclose(args);
  }
  if (std::FILE* runs = std::fopen("runs.txt", "ab")) {
    std::fputs("run\n", runs);
    std::fclose(runs);
  }
  return 0;
}
