// main.cpp -- zolvar-replay: plays a scenario file on the headless backend and prints its trace.
//
//   zolvar-replay SCENARIO [--no-trace] [--png FILE]
//
// SCENARIO "-" is the standard input, named "stdin" in messages.
// Exit codes: 0 played; 2 a command line it cannot act on (the reason and the usage line), or a
// malformed or unreadable scenario (FILE:LINE: message on stderr, and no trace: the whole file
// is checked before the run starts); 1 the trace or the frame could not be written (a message
// with the system's reason).
//
// Memory does not grow with the file: it is read twice, a line at a time, first to check it and
// then as the run gets to each line (a pipe is copied to a temporary file on the first reading).
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <streambuf>
#include <string>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "platform/file_names.h"
#include "tools/replay/replay.h"
#include "tools/replay/scenario_file.h"

namespace {

// The trace's way to standard output: stdio underneath, so that a failed write leaves its
// reason in errno, which this keeps.
class StdoutBuffer : public std::streambuf {
 public:
  int error = 0;  // the errno of the first failed write, 0 if none failed
  bool failed = false;

  // Standard output was closed: every write fails, as a write to a closed descriptor does.
  void Closed() {
    failed = true;
    error = EBADF;
  }

  // Pushes out what stdio still holds; false if it could not.
  bool Flush() {
    if (!failed && std::fflush(stdout) != 0) Failed();
    return !failed;
  }

 protected:
  int_type overflow(int_type c) override {
    if (c == traits_type::eof()) return traits_type::not_eof(c);
    const char byte = traits_type::to_char_type(c);
    return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
  }
  std::streamsize xsputn(const char* text, std::streamsize count) override {
    if (failed) return 0;
    errno = 0;
    const std::size_t written = std::fwrite(text, 1, static_cast<std::size_t>(count), stdout);
    if (written != static_cast<std::size_t>(count)) Failed();
    return static_cast<std::streamsize>(written);
  }
  int sync() override { return Flush() ? 0 : -1; }

 private:
  void Failed() {
    failed = true;
    error = platform::WriteErrno(errno);
  }
};

constexpr const char* kUsage = "usage: zolvar-replay SCENARIO [--no-trace] [--png FILE]";

// The command line, or what is wrong with it.
struct Arguments {
  std::string path;
  replay::RunOptions options;
  std::string error;  // empty when the line is fine
};

// words: the command line without the program's name.
Arguments ReadArguments(const std::vector<std::string>& words) {
  Arguments args;
  bool noTrace = false;
  bool png = false;
  for (std::size_t i = 0; i < words.size() && args.error.empty(); ++i) {
    const std::string& arg = words[i];
    if (arg == "--no-trace") {
      if (noTrace) args.error = "--no-trace is given twice";
      noTrace = true;
      args.options.trace = false;
    } else if (arg == "--png") {
      // A missing name must not take the next option for one ("--png --no-trace").
      const std::string file = i + 1 < words.size() ? words[i + 1] : "";
      if (png) {
        args.error = "--png is given twice";
      } else if (file.empty() || file[0] == '-') {
        args.error = "--png needs a file name";
      } else {
        args.options.pngPath = file;
        ++i;
      }
      png = true;
    } else if (arg.empty() || (arg[0] == '-' && arg != "-")) {
      args.error = "unknown option " + replay::Excerpt(arg);
    } else if (!args.path.empty()) {
      args.error = "one scenario at a time";
    } else {
      args.path = arg;
    }
  }
  if (args.error.empty() && args.path.empty()) args.error = "no scenario file";
  return args;
}

}  // namespace

int main(int argc, char** argv) {
  // Asked first: a file opened later takes the lowest free descriptor, a closed stream's.
  const bool stdoutClosed = replay::StandardStreamClosed(1);
  // Messages and names as on every other system: UTF-8, and no CR before a line end.
  platform::BinaryStderr();
  const Arguments args = ReadArguments(platform::CommandLineArguments(argc, argv));
  if (!args.error.empty()) {
    std::cerr << "zolvar-replay: " << args.error << "\n" << kUsage << '\n';
    return 2;
  }
  const std::string& path = args.path;
  const replay::RunOptions& options = args.options;
  const std::string name = path == "-" ? "stdin" : path;
  // A reader that goes away, or a file that may grow no more, is a failed write like any other:
  // said, with exit code 1, rather than a silent death by signal.
#ifdef SIGPIPE
  std::signal(SIGPIPE, SIG_IGN);
#endif
#ifdef SIGXFSZ
  std::signal(SIGXFSZ, SIG_IGN);
#endif

#ifdef _WIN32
  // Both ways the bytes as they are: a trace is the same on every system (no CR before each line
  // end), and a scenario on the standard input reads as it does from a file.
  _setmode(_fileno(stdout), _O_BINARY);
  if (path == "-") _setmode(_fileno(stdin), _O_BINARY);
#endif
  auto opened = replay::ScenarioFile::Open(path);
  if (const auto* reason = std::get_if<std::string>(&opened)) {
    std::cerr << name << ":0: cannot open the scenario file: " << *reason << '\n';
    return 2;
  }
  replay::ScenarioFile& file = *std::get<std::unique_ptr<replay::ScenarioFile>>(opened);
  const auto checked = replay::CheckScenario(file);
  if (const auto* error = std::get_if<replay::ScenarioError>(&checked)) {
    std::cerr << name << ':' << error->line << ": " << error->message << '\n';
    return 2;
  }
  replay::StreamedScenario scenario(file, std::get<replay::ScenarioSettings>(checked));
  static char stdoutBuffer[1 << 16];
  std::setvbuf(stdout, stdoutBuffer, _IOFBF, sizeof stdoutBuffer);
  StdoutBuffer traceBuffer;
  // Said even where the system would not (node gives a closed stream a stand-in), and before
  // the scenario file, which may have taken descriptor 1, is written to instead.
  if (stdoutClosed) traceBuffer.Closed();
  std::ostream trace(&traceBuffer);
  const replay::RunResult result = replay::Run(scenario, options, trace);
  if (result.status == replay::RunStatus::kInputFailed) {
    std::cerr << name << ':' << scenario.Error()->line << ": " << scenario.Error()->message << '\n';
    return 2;
  }
  if (result.status == replay::RunStatus::kTraceFailed || !traceBuffer.Flush()) {
    std::cerr << "zolvar-replay: cannot write the trace: "
              << replay::SystemReason(traceBuffer.error) << '\n';
    return 1;
  }
  if (result.status == replay::RunStatus::kFrameNotSaved) {
    std::cerr << options.pngPath
              << ": cannot write the frame: " << replay::SystemReason(result.frameErrno) << '\n';
    return 1;
  }
  // A file system may report a failed write only when the file is closed.
  errno = 0;
  if (std::fclose(stdout) != 0) {
    std::cerr << "zolvar-replay: cannot write the trace: "
              << replay::SystemReason(platform::WriteErrno(errno)) << '\n';
    return 1;
  }
  return 0;
}
