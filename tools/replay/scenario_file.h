// scenario_file.h -- the replay runner's scenario file on disk, or a pipe kept in a temporary file
// so that it can be read more than once.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <variant>

#include "tools/replay/scenario.h"

namespace replay {

// The system's words for an errno value ("unknown error" for 0).
std::string SystemReason(int errnoValue);

// True when the standard stream with this descriptor (0, 1 or 2) was closed when the program
// started, so that nothing can be read from it or written to it.
bool StandardStreamClosed(int fd);

class ScenarioFile : public ByteSource {
 public:
  // Opens the file at `path` (UTF-8) for reading; on failure, the system's reason. A file that
  // cannot be read from any offset (a pipe, a terminal) is copied to a temporary file as it is
  // first read through, which must then be to its end.
  // "-" is the standard input.
  static std::variant<std::unique_ptr<ScenarioFile>, std::string> Open(const std::string& path);
  ~ScenarioFile() override;
  ScenarioFile(const ScenarioFile&) = delete;
  ScenarioFile& operator=(const ScenarioFile&) = delete;

  std::optional<std::size_t> ReadAt(std::uint64_t offset, char* buffer, std::size_t size,
                                    std::string& reason) override;

 private:
  ScenarioFile(std::FILE* file, std::FILE* copy, int readErrno = 0)
      : file_(file), copy_(copy), readErrno_(readErrno) {}
  std::optional<std::size_t> ReadFrom(std::FILE* file, std::uint64_t offset, char* buffer,
                                      std::size_t size, std::string& reason);

  std::FILE* file_;  // nullptr for a file that cannot be read at all (readErrno_ says why)
  std::FILE* copy_;  // the temporary copy of a pipe, or nullptr
  int readErrno_;
  std::uint64_t copiedBytes_ = 0;
  bool pipeEnded_ = false;
};

}  // namespace replay
