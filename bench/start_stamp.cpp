// A stand-in game for the start figure, built under a port's name: its first act reads the
// monotonic clock, then it appends that time (nanoseconds) as one line to the file named by
// BHR_START_STAMPS and ends with exit code 0, so the launcher comes back at once.

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

int main() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  const char* stamps = std::getenv("BHR_START_STAMPS");
  if (!stamps) return 2;
  char line[32];
  int length = std::snprintf(line, sizeof line, "%lld\n",
                             static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
  int fd = open(stamps, O_WRONLY | O_APPEND | O_CREAT, 0644);
  if (fd < 0 || write(fd, line, static_cast<size_t>(length)) != length) return 2;
  return close(fd) == 0 ? 0 : 2;
}
