#pragma once
// Devices for the cases that point a game file at one. As the superuser a launcher that
// wrongly replaced what a link leads to would replace the machine's own /dev/null, so there the
// cases get twins made in the test's folder (same device numbers); other users cannot
// replace anything in /dev and get the real ones.

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

inline std::string DeviceForTest(const std::filesystem::path& folder, const std::string& name) {
  const std::string real = "/dev/" + name;
  if (geteuid() != 0) return real;
  struct stat st;
  if (stat(real.c_str(), &st) != 0 || !S_ISCHR(st.st_mode)) return real;
  std::filesystem::create_directories(folder);
  const std::string twin = (folder / name).string();
  if (mknod(twin.c_str(), S_IFCHR | 0666, st.st_rdev) != 0 && errno != EEXIST) return real;
  return twin;
}
