// recording_files.cpp -- the trace and the recording of zolvar-live-trace on disk, and how they
// are left when the program is cut short.
#include "tests/live/recording_files.h"

#include <sys/stat.h>

#ifdef _WIN32
#include <io.h>
#else
#include <signal.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/file_names.h"

namespace live {

namespace {

namespace fs = std::filesystem;

// Why `path` cannot be written to (the system's words), or nothing when it can: an existing file
// that may be written, or a new name in a folder that may be written to.
std::optional<std::string> CannotWrite(const std::string& path) {
  std::error_code error;
  const fs::path name = platform::FilePath(path);
  const fs::file_status status = fs::status(name, error);
  if (fs::exists(status)) {
    if (fs::is_directory(status)) return std::strerror(EISDIR);
    if (const int refusal = platform::WriteAccessErrno(path)) return std::strerror(refusal);
    return std::nullopt;
  }
  // The errno's words on every system, not Windows' own sentences.
  if (error && error != std::errc::no_such_file_or_directory) {
    return std::strerror(error.default_error_condition().value());
  }
  fs::path folder = name.parent_path();
  if (folder.empty()) folder = ".";
  if (!fs::is_directory(folder, error)) return std::strerror(ENOENT);
  if (const int refusal = platform::WriteAccessErrno(folder.u8string())) {
    return std::strerror(refusal);
  }
  return std::nullopt;
}

// The file a name leads to once its links are followed, a link to a file not yet made included:
// that file's absolute name, the links among its folders resolved too.
fs::path Destination(const fs::path& name) {
  std::error_code error;
  fs::path path = fs::absolute(name, error);
  constexpr int kMostLinks = 40;  // as many as Linux follows before it gives up (ELOOP)
  for (int links = 0; links < kMostLinks && fs::is_symlink(fs::symlink_status(path, error));
       ++links) {
    const fs::path target = fs::read_symlink(path, error);
    if (error) break;
    path = target.is_absolute() ? target : path.parent_path() / target;
  }
  const fs::path resolved = fs::weakly_canonical(path, error);
  return error ? path.lexically_normal() : resolved;
}

// Whether two names are one file: the same existing file by any name or link, or names that lead
// to the same file not yet made.
bool OneFile(const std::string& a, const std::string& b) {
  std::error_code error;
  const fs::path first = platform::FilePath(a), second = platform::FilePath(b);
  if (fs::exists(first, error) && fs::exists(second, error)) {
    return fs::equivalent(first, second, error);
  }
  return Destination(first) == Destination(second);
}

std::string Refusal(const std::string& path, int errnoValue) {
  return "cannot write " + path + ": " + std::strerror(errnoValue);
}

// The calls below are all a signal handler may make (write, ftruncate), on every system the same.
bool CutTo(int fd, std::uint64_t sizeBytes) {
#ifdef _WIN32
  return _chsize_s(fd, static_cast<__int64>(sizeBytes)) == 0;
#else
  return ftruncate(fd, static_cast<off_t>(sizeBytes)) == 0;
#endif
}

bool WriteAll(int fd, const char* text, std::size_t bytes) {
  while (bytes > 0) {
#ifdef _WIN32
    const int written = _write(fd, text, static_cast<unsigned>(bytes));
#else
    const ssize_t written = write(fd, text, bytes);
#endif
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    text += written;
    bytes -= static_cast<std::size_t>(written);
  }
  return true;
}

bool WriteText(int fd, const char* text) { return WriteAll(fd, text, std::strlen(text)); }

bool IsRegularFile(int fd) {
  struct stat status;
  return fstat(fd, &status) == 0 && (status.st_mode & S_IFMT) == S_IFREG;
}

// One commit as a handler needs it: what each file held, the recording's ending, and its
// 'until' line for the message.
constexpr std::size_t kEndingCapacity = 64;  // "\nuntil 1000000000000.000\n" is 26 bytes
struct Cut {
  std::uint64_t traceBytes = 0;
  std::uint64_t recordBytes = 0;  // without the ending
  char ending[kEndingCapacity] = {};
  std::size_t endingBytes = 0;
  char untilLine[kEndingCapacity] = {};
};

// What the signal and exit handlers read. Only the program's one thread writes it, and a handler
// that interrupts it sees a whole commit: the one under way fills the slot `current` does not
// name, and names it once its writes are done. The handlers' own work is idempotent (cut back,
// write the ending again), so it is right whichever of the two slots it finds.
struct Guarded {
  int traceFd = -1;
  int recordFd = -1;
  bool traceCuttable = false;
  bool recordCuttable = false;
  Cut cuts[2];
  volatile std::sig_atomic_t current = -1;  // the slot of the last commit that has an ending
  volatile std::sig_atomic_t writing = 0;   // a commit's writes are under way
  volatile std::sig_atomic_t guarding = 0;  // play is on: a signal or an exit must end the files
#ifndef _WIN32
  // The recorder's own process: a child it forks (SDL's message box on X11) inherits the
  // handlers and the files, and must leave both alone.
  pid_t pid = 0;
#endif
};
Guarded guarded;

enum class Ended { kKept, kNothingYet, kUnended };

// Leaves both files as the last commit left them. Called by the signal and exit handlers.
Ended EndFiles() {
  const int current = guarded.current;
  if (current < 0) return Ended::kNothingYet;
  const Cut& cut = guarded.cuts[current];
  if (guarded.writing) {
    if (guarded.traceCuttable) CutTo(guarded.traceFd, cut.traceBytes);
    // A pipe holds part of a commit already: nothing can end it any more.
    if (!guarded.recordCuttable) return Ended::kUnended;
    if (!CutTo(guarded.recordFd, cut.recordBytes)) return Ended::kUnended;
    return WriteAll(guarded.recordFd, cut.ending, cut.endingBytes) ? Ended::kKept : Ended::kUnended;
  }
  // A regular file ends in its ending already; only a pipe or a device is given it now.
  if (guarded.recordCuttable) return Ended::kKept;
  return WriteAll(guarded.recordFd, cut.ending, cut.endingBytes) ? Ended::kKept : Ended::kUnended;
}

// Ends the files and says how, in one line: "zolvar-live-trace: WHY; ...".
void EndFilesAndSay(const char* why) {
  const Ended ended = EndFiles();
  guarded.guarding = 0;
  WriteText(2, "zolvar-live-trace: ");
  WriteText(2, why);
  if (ended == Ended::kKept) {
    WriteText(2, "; the recording replays up to '");
    WriteText(2, guarded.cuts[guarded.current].untilLine);
    WriteText(2, "'\n");
  } else if (ended == Ended::kNothingYet) {
    WriteText(2, " before play began; nothing was recorded\n");
  } else {
    WriteText(2, " in the middle of a write; the recording has no end\n");
  }
}

// An exit while play is on comes from inside the backend (Xlib exits when its display goes).
void EndFilesAtExit() {
#ifndef _WIN32
  if (getpid() != guarded.pid) return;
#endif
  if (guarded.guarding) EndFilesAndSay("the game was cut short");
}

#ifndef _WIN32
const char* SignalWords(int signal) {
  switch (signal) {
    case SIGINT:
      return "ended by SIGINT";
    case SIGTERM:
      return "ended by SIGTERM";
    default:
      return "ended by SIGHUP";
  }
}

void EndFilesOnSignal(int signal) {
  if (guarded.guarding && getpid() == guarded.pid) EndFilesAndSay(SignalWords(signal));
  // Then dies of the signal, as the game does.
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  sigset_t unblocked;
  sigemptyset(&unblocked);
  sigaddset(&unblocked, signal);
  sigprocmask(SIG_UNBLOCK, &unblocked, nullptr);
  raise(signal);
}
#endif

// The 'until' line of an ending, without the line ends around it.
std::string UntilLine(const std::string& ending) {
  const std::size_t first = ending.find_first_not_of('\n');
  if (first == std::string::npos) return "";
  return ending.substr(first, ending.find_last_not_of('\n') - first + 1);
}

void CopyText(char (&to)[kEndingCapacity], std::size_t& bytes, const std::string& text) {
  bytes = std::min(text.size(), kEndingCapacity - 1);
  std::memcpy(to, text.data(), bytes);
  to[bytes] = '\0';
}

}  // namespace

RecordingFiles::~RecordingFiles() {
  guarded.guarding = 0;
  for (File* file : {&trace_, &record_}) {
    if (file->file != nullptr) std::fclose(file->file);
  }
}

std::optional<std::string> RecordingFiles::Check(const std::string& tracePath,
                                                 const std::string& recordPath) {
  for (const std::string* path : {&tracePath, &recordPath}) {
    if (const std::optional<std::string> reason = CannotWrite(*path)) {
      return "cannot write " + *path + ": " + *reason;
    }
  }
  if (OneFile(tracePath, recordPath)) {
    return "the trace " + tracePath + " and the recording " + recordPath + " are the same file";
  }
  return std::nullopt;
}

std::optional<std::string> RecordingFiles::Open(const std::string& tracePath,
                                                const std::string& recordPath) {
  trace_.path = tracePath;
  record_.path = recordPath;
  // Appending empties nothing; both are emptied once both are known to be open and two files.
  // Binary: the lines end in LF on every system, as the replay runner's do.
  for (File* file : {&trace_, &record_}) {
    errno = 0;
    file->file = platform::OpenFile(file->path, "ab");
    if (file->file == nullptr) return Refusal(file->path, errno);
  }
  // Names checked before the display opened may have changed since; the open files cannot.
  if (platform::SameFile(trace_.file, record_.file)) {
    return "the trace " + tracePath + " and the recording " + recordPath + " are the same file";
  }
  for (File* file : {&trace_, &record_}) {
    file->fd = fileno(file->file);
    file->cuttable = IsRegularFile(file->fd);
    errno = 0;
    if (file->cuttable && !CutTo(file->fd, 0)) return Refusal(file->path, errno);
  }
  return std::nullopt;
}

void RecordingFiles::GuardEnds() {
  guarded.traceFd = trace_.fd;
  guarded.recordFd = record_.fd;
  guarded.traceCuttable = trace_.cuttable;
  guarded.recordCuttable = record_.cuttable;
  guarded.current = -1;
#ifndef _WIN32
  guarded.pid = getpid();
#endif
  guarded.guarding = 1;
  static const bool atExit = std::atexit(EndFilesAtExit) == 0;
  (void)atExit;
#ifndef _WIN32
  // A write to a reader that has gone, or past a file size limit, fails and is said instead.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction action {};
    sigaction(signal, nullptr, &action);
    // An ignored signal stays ignored, as the game leaves it (nohup, a background job).
    if (action.sa_handler == SIG_IGN) continue;
    action = {};
    action.sa_handler = EndFilesOnSignal;
    sigemptyset(&action.sa_mask);
    // One handler at a time: the others wait until it has ended the files.
    sigaddset(&action.sa_mask, SIGINT);
    sigaddset(&action.sa_mask, SIGTERM);
    sigaddset(&action.sa_mask, SIGHUP);
    sigaction(signal, &action, nullptr);
  }
#endif
}

bool RecordingFiles::WritePending(File& file, const std::string& ending) {
  // A cuttable recording loses its old ending first; the new one follows what was added.
  if (file.cuttable && &file == &record_ && !CutTo(file.fd, file.committedBytes)) return false;
  const std::string text = file.cuttable ? file.pending + ending : file.pending;
  return WriteAll(file.fd, text.data(), text.size());
}

std::optional<std::string> RecordingFiles::Commit(const std::string& ending) {
  const int nextSlot = guarded.current == 0 ? 1 : 0;
  Cut& next = guarded.cuts[nextSlot];
  next.traceBytes = trace_.committedBytes + trace_.pending.size();
  next.recordBytes = record_.committedBytes + record_.pending.size();
  CopyText(next.ending, next.endingBytes, ending);
  std::size_t untilBytes = 0;
  CopyText(next.untilLine, untilBytes, UntilLine(ending));

  guarded.writing = 1;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  // The recording first: where it cannot be written, the trace has not moved on either.
  File* failed = nullptr;
  errno = 0;
  if (!WritePending(record_, ending)) {
    failed = &record_;
  } else if (!WritePending(trace_, "")) {
    failed = &trace_;
  }
  if (failed != nullptr) {
    const int error = platform::WriteErrno(errno);
    guarded.guarding = 0;
    guarded.writing = 0;
    // Back to the last commit where a file can be cut. A recording that cannot be cut (a pipe)
    // ends where it stands if it holds this commit whole.
    std::string kept = ending_;  // the ending the recording is left with
    if (trace_.cuttable) CutTo(trace_.fd, trace_.committedBytes);
    if (record_.cuttable) {
      if (!CutTo(record_.fd, record_.committedBytes) ||
          !WriteAll(record_.fd, ending_.data(), ending_.size())) {
        kept.clear();
      }
    } else if (failed == &trace_ && WriteAll(record_.fd, ending.data(), ending.size())) {
      kept = ending;
    } else {
      kept.clear();
    }
    std::string message = Refusal(failed->path, error);
    if (!kept.empty()) {
      message += "; the recording replays up to '" + UntilLine(kept) + "'";
    } else if (!ending_.empty()) {
      message += "; the recording has no end";
    }
    return message;
  }
  if (!ending.empty()) guarded.current = nextSlot;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  guarded.writing = 0;

  for (File* file : {&trace_, &record_}) {
    file->committedBytes += file->pending.size();
    file->pending.clear();
  }
  ending_ = ending;
  return std::nullopt;
}

std::optional<std::string> RecordingFiles::Close() {
  guarded.guarding = 0;
  std::optional<std::string> failure;
  errno = 0;
  if (!record_.cuttable && !WriteAll(record_.fd, ending_.data(), ending_.size())) {
    failure = Refusal(record_.path, platform::WriteErrno(errno));
  }
  for (File* file : {&trace_, &record_}) {
    errno = 0;
    if (std::fclose(file->file) != 0 && !failure) {
      failure = Refusal(file->path, platform::WriteErrno(errno));
    }
    file->file = nullptr;
  }
  return failure;
}

}  // namespace live
