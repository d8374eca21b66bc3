// Starts a program directly, as a shell would (posix_spawn, then wait), once for each line
// read from standard input, and answers each with the monotonic time just before that start
// (nanoseconds, one line): the start figure's comparison for the launcher's F10, asked for
// between the launcher's starts so that both see the same machine.

#include <spawn.h>
#include <sys/wait.h>
#include <time.h>

#include <cstdio>

extern char** environ;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: bhr_start_direct PROGRAM\n");
    return 2;
  }
  char* words[] = {argv[1], nullptr};
  char request[16];
  while (std::fgets(request, sizeof request, stdin)) {
    timespec before;
    clock_gettime(CLOCK_MONOTONIC, &before);
    pid_t child;
    if (posix_spawn(&child, argv[1], nullptr, nullptr, words, environ) != 0) return 2;
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      return 2;
    }
    std::printf("%lld\n", static_cast<long long>(before.tv_sec) * 1000000000LL + before.tv_nsec);
    std::fflush(stdout);
  }
  return 0;
}
