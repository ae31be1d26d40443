// file_names_posix.cpp -- UTF-8 file names where the system takes any bytes as a name.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_names.h"

namespace platform {

// Hands names, arguments and error codes through unchanged, since POSIX calls take the UTF-8 bytes
// directly.
std::FILE* OpenFile(const std::string& utf8Path, const char* mode) {
  return std::fopen(utf8Path.c_str(), mode);
}

std::filesystem::path FilePath(const std::string& utf8Path) { return utf8Path; }

int WriteAccessErrno(const std::string& utf8Path) {
  // access judges by the real user ID, not the effective one.
  return access(utf8Path.c_str(), W_OK) == 0 ? 0 : errno;
}

bool SameFile(std::FILE* a, std::FILE* b) {
  struct stat first, second;
  // Inode numbers repeat across devices, so both must match.
  return fstat(fileno(a), &first) == 0 && fstat(fileno(b), &second) == 0 &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  // With argc 0 the range is empty instead of starting past its end.
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

int WriteErrno(int errnoValue) { return errnoValue; }

void BinaryStderr() {}

}  // namespace platform
