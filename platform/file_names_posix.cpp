// file_names_posix.cpp -- UTF-8 file names where the system takes any bytes as a name.
#include "platform/file_names.h"

namespace platform {

std::FILE* OpenFile(const std::string& utf8Path, const char* mode) {
  return std::fopen(utf8Path.c_str(), mode);
}

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

int WriteErrno(int errnoValue) { return errnoValue; }

void BinaryStderr() {}

}  // namespace platform
