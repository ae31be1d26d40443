// scenario_file.cpp -- reading a scenario file from any offset, with the system's reason on
// failure.
#include "tools/replay/scenario_file.h"

#include <sys/stat.h>

#ifdef _WIN32
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstring>

#include "platform/file_names.h"

namespace replay {

namespace {

// 64-bit offsets on every system (a long is 32 bits on Windows).
int SeekTo(std::FILE* file, std::uint64_t offset) {
#ifdef _WIN32
  return _fseeki64(file, static_cast<__int64>(offset), SEEK_SET);
#else
  return fseeko(file, static_cast<off_t>(offset), SEEK_SET);
#endif
}

// Only a regular file can be read again from any offset. A pipe may still take a seek without
// an error (the web build's node file system does), so success at seeking does not tell.
bool IsRegularFile(std::FILE* file) {
  struct stat status;
  return fstat(fileno(file), &status) == 0 && (status.st_mode & S_IFMT) == S_IFREG;
}

}  // namespace

std::string SystemReason(int errnoValue) {
  return errnoValue ? std::strerror(errnoValue) : "unknown error";
}

bool StandardStreamClosed(int fd) {
#if defined(__EMSCRIPTEN__)
  // node puts /dev/null where a standard stream was closed before it started, open for reading
  // and writing, so the runner sees a stream that takes everything. A shell's redirection to
  // /dev/null opens it one way only, which tells the two apart (on a Linux host, which shows
  // node's descriptors under /proc).
  const std::string fdPath = "/proc/self/fd/" + std::to_string(fd);
  char target[16] = {};
  if (readlink(fdPath.c_str(), target, sizeof target - 1) != 9 ||
      std::strcmp(target, "/dev/null") != 0) {
    return false;
  }
  std::FILE* info = std::fopen(("/proc/self/fdinfo/" + std::to_string(fd)).c_str(), "r");
  if (!info) return false;
  unsigned long flags = 0;
  bool found = false;
  char line[128];
  while (!found && std::fgets(line, sizeof line, info)) {
    found = std::sscanf(line, "flags: %lo", &flags) == 1;
  }
  std::fclose(info);
  return found && (flags & 3) == 2;  // O_RDWR in O_ACCMODE
#elif defined(_WIN32)
  return _get_osfhandle(fd) < 0;
#else
  return fcntl(fd, F_GETFD) == -1 && errno == EBADF;
#endif
}

std::variant<std::unique_ptr<ScenarioFile>, std::string> ScenarioFile::Open(
    const std::string& path) {
  if (path == "-" && StandardStreamClosed(0)) return std::string("standard input is closed");
  errno = 0;
  std::FILE* file = path == "-" ? stdin : platform::OpenFile(path, "rb");
  // Elsewhere a directory opens and only its first read fails; Windows refuses to open it. Both
  // read as a file that cannot be read, with the same words.
  if (!file && errno == EISDIR) {
    return std::unique_ptr<ScenarioFile>(new ScenarioFile(nullptr, nullptr, EISDIR));
  }
  if (!file) return SystemReason(errno);
  // Every read comes in large pieces at an offset of its own: stdio's buffer would only copy.
  std::setvbuf(file, nullptr, _IONBF, 0);
  std::FILE* copy = nullptr;
  if (!IsRegularFile(file) || SeekTo(file, 0) != 0) {
    errno = 0;
    copy = std::tmpfile();
    if (!copy) {
      const int error = errno;
      std::fclose(file);
      return "cannot make a temporary copy of the piped file: " + SystemReason(error);
    }
  }
  return std::unique_ptr<ScenarioFile>(new ScenarioFile(file, copy));
}

ScenarioFile::~ScenarioFile() {
  if (file_) std::fclose(file_);
  if (copy_) std::fclose(copy_);
}

std::optional<std::size_t> ScenarioFile::ReadFrom(std::FILE* file, std::uint64_t offset,
                                                  char* buffer, std::size_t size,
                                                  std::string& reason) {
  errno = 0;
  if (SeekTo(file, offset) != 0) {
    reason = SystemReason(errno);
    return std::nullopt;
  }
  errno = 0;
  const std::size_t count = std::fread(buffer, 1, size, file);
  if (count == 0 && std::ferror(file)) {
    reason = SystemReason(errno);
    return std::nullopt;
  }
  return count;
}

std::optional<std::size_t> ScenarioFile::ReadAt(std::uint64_t offset, char* buffer,
                                                std::size_t size, std::string& reason) {
  if (!file_) {
    reason = SystemReason(readErrno_);
    return std::nullopt;
  }
  if (!copy_) return ReadFrom(file_, offset, buffer, size, reason);
  if (pipeEnded_ || offset < copiedBytes_) {
    return ReadFrom(copy_, offset, buffer, offset < copiedBytes_ ? size : 0, reason);
  }
  if (offset > copiedBytes_) {
    reason = "a pipe can only be read in order";
    return std::nullopt;
  }
  // The first reader through a pipe: what it reads is kept for the readers after it.
  errno = 0;
  const std::size_t count = std::fread(buffer, 1, size, file_);
  if (count == 0) {
    if (std::ferror(file_)) {
      reason = SystemReason(errno);
      return std::nullopt;
    }
    pipeEnded_ = true;
    return 0;
  }
  errno = 0;
  if (SeekTo(copy_, copiedBytes_) != 0 || std::fwrite(buffer, 1, count, copy_) != count) {
    reason = "cannot keep a temporary copy of the piped file: " + SystemReason(errno);
    return std::nullopt;
  }
  copiedBytes_ += count;
  return count;
}

}  // namespace replay
