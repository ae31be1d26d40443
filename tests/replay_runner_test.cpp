// replay_runner_test.cpp -- the zolvar-replay program under hostile input and broken output: the
// exit code, a short one-line message with the system's reason, no trace from a bad file, and
// memory that does not grow with the file. It runs from a folder whose path has spaces.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "tests/run_program.h"

namespace {

// Sanitizers reserve terabytes of address space: a cap on it cannot run there.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSpaceCapWorks = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSpaceCapWorks = false;
#else
constexpr bool kAddressSpaceCapWorks = true;
#endif
#else
constexpr bool kAddressSpaceCapWorks = true;
#endif

constexpr long long kSmallAddressSpace = 48ll << 20;

// A folder with spaces in its path, holding the runner (a copy) and the scenario files.
class RunnerFolder {
 public:
  RunnerFolder() {
    // One folder for each test process: ctest runs them side by side.
    folder_ = std::filesystem::path(::testing::TempDir()) /
              ("zolvar replay's build folder " + std::to_string(std::random_device()()));
    std::filesystem::create_directories(folder_);
    runner_ = (folder_ / "zolvar-replay").string();
    std::filesystem::copy_file(ZOLVAR_REPLAY, runner_,
                               std::filesystem::copy_options::overwrite_existing);
  }
  ~RunnerFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  std::string Path(const std::string& name) const { return (folder_ / name).string(); }
  std::string Write(const std::string& name, const std::string& text) const {
    std::ofstream(Path(name), std::ios::binary) << text;
    return Path(name);
  }
  const std::string& Runner() const { return runner_; }

 private:
  std::filesystem::path folder_;
  std::string runner_;
};

const RunnerFolder& Folder() {
  static const RunnerFolder folder;
  return folder;
}

// Where the trace goes: a file, a full disk, a pipe nobody reads, a file that can grow to 1 MiB,
// nowhere (standard output closed).
enum class Output { kFile, kFull, kClosedPipe, kSmallFile, kClosed };

struct Hostile {
  const char* name;
  std::string text;  // the scenario file's bytes, unless `path` is set
  std::string path;  // a path of the system's instead ("/dev/zero"), or "" for `text`
  std::vector<std::string> options;
  Output output = Output::kFile;
  bool piped = false;      // the file comes through a pipe (standard input, "-")
  bool capMemory = false;  // run under kSmallAddressSpace
  int exitCode = 2;
  std::string says;             // a piece of the message, after "FILE:LINE: " when line is set
  long long line = -1;          // the line the message names, -1 for a message without one
  std::size_t wordsBefore = 0;  // the file starts with a line of this many " 1" words
  bool stdinClosed = false;     // with `piped`: the standard input is closed, not a pipe
};

void PrintTo(const Hostile& hostile, std::ostream* out) { *out << hostile.name; }

std::string Repeat(const std::string& piece, std::size_t times) {
  std::string out;
  out.reserve(piece.size() * times);
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

class ReplayRunner : public ::testing::TestWithParam<Hostile> {};

TEST_P(ReplayRunner, FailsWithItsReasonAndNoTrace) {
  const Hostile& c = GetParam();
  const bool systemFile = c.path.rfind("/dev/", 0) == 0 || c.path.rfind("/proc/", 0) == 0;
  if (systemFile && !std::filesystem::exists(c.path)) {
    GTEST_SKIP() << c.path << " is not on this system";
  }
  const RunnerFolder& folder = Folder();
  const std::string text = c.wordsBefore ? Repeat(" 1", c.wordsBefore) + "\n" + c.text : c.text;
  std::string scenario = c.path.empty() ? folder.Write(std::string(c.name) + ".txt", text) : c.path;
  zolvar_test::ProgramSetup setup;
  if (c.piped) {
    setup.stdinText = text;
    scenario = "-";
  }
  if (c.output == Output::kFull) setup.stdoutPath = "/dev/full";
  setup.stdoutClosedPipe = c.output == Output::kClosedPipe;
  setup.stdoutClosed = c.output == Output::kClosed;
  setup.stdinClosed = c.stdinClosed;
  if (c.output == Output::kSmallFile) setup.fileSizeBytes = 1 << 20;
  // Under a sanitizer the file is still refused, only without the cap that proves it is cheap.
  if (c.capMemory && kAddressSpaceCapWorks) setup.addressSpaceBytes = kSmallAddressSpace;
  std::vector<std::string> args = {folder.Runner(), scenario};
  args.insert(args.end(), c.options.begin(), c.options.end());
  const auto result = zolvar_test::RunProgram(args, setup, folder.Path(c.name));
  if (!result.skipped.empty()) GTEST_SKIP() << result.skipped;

  EXPECT_EQ(result.exitCode, c.exitCode) << "signal " << result.signal << ": " << result.err;
  const std::string name = c.piped ? "stdin" : scenario;
  const std::string expected =
      c.line >= 0 ? name + ":" + std::to_string(c.line) + ": " + c.says : c.says;
  EXPECT_NE(result.err.find(expected), std::string::npos) << result.err;
  // One short line, nothing a terminal would act on.
  ASSERT_FALSE(result.err.empty());
  EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
  EXPECT_LT(result.err.size(), 200u + scenario.size()) << result.err;
  for (char ch : result.err) {
    EXPECT_FALSE(static_cast<unsigned char>(ch) < 0x20 && ch != '\n') << result.err;
  }
  if (c.exitCode == 2 && c.output == Output::kFile) {
    EXPECT_EQ(result.out, "");
  }
  if (c.path.empty()) std::remove(scenario.c_str());
}

const std::string kManyLines = Repeat("at 5 key 37\n", 5000);

INSTANTIATE_TEST_SUITE_P(
    Cases, ReplayRunner,
    ::testing::Values(
        // Refused before a single trace line, wherever the fault is.
        Hostile{"BadLine",
                "at 5 key 37\nbogus\nuntil 9\n",
                "",
                {},
                Output::kFile,
                false,
                false,
                2,
                "unknown directive 'bogus'",
                2},
        Hostile{"BadLineFarOn",
                kManyLines + "bogus\nuntil 9\n",
                "",
                {},
                Output::kFile,
                false,
                false,
                2,
                "unknown directive 'bogus'",
                5001},
        Hostile{"BadLineFarOnPiped",
                kManyLines + "bogus\nuntil 9\n",
                "",
                {},
                Output::kFile,
                true,
                false,
                2,
                "unknown directive 'bogus'",
                5001},
        Hostile{"NoUntilPiped",
                kManyLines,
                "",
                {},
                Output::kFile,
                true,
                false,
                2,
                "missing 'until' line at the end",
                5000},
        // Memory stays small whatever the file: an endless line, a huge line of short words.
        Hostile{"DevZero",
                "",
                "/dev/zero",
                {},
                Output::kFile,
                false,
                true,
                2,
                "the line is longer than 65536 bytes; it starts '\\x00\\x00",
                1},
        Hostile{"HugeLineOfWords",
                "until 9\n",
                "",
                {},
                Output::kFile,
                false,
                true,
                2,
                "the line is longer than 65536 bytes; it starts ' 1 1 1",
                1,
                12u << 20},
        // An excerpt, escaped and short, of what was not understood.
        // A CR LF line end is not counted in the limit; one byte more is.
        Hostile{"CrLfLineTooLong",
                "#" + Repeat("x", 65536) + "\r\nuntil 9\r\n",
                "",
                {},
                Output::kFile,
                false,
                false,
                2,
                "the line is longer than 65536 bytes; it starts '#xxx",
                1},
        // A time that does not read is named and quoted.
        Hostile{"BadTimeQuoted",
                "at 12,5 key 37\nuntil 9\n",
                "",
                {},
                Output::kFile,
                false,
                false,
                2,
                "the time '12,5' must be a number of milliseconds up to 1000000000000",
                1},
        Hostile{"DropTwiceWithAnotherEnd",
                "at 1000 drop SpeedCheck 1600\nat 1000 drop MoveTimer 1300\n"
                "at 1000 drop MoveTimer 1350\nuntil 2000\n",
                "",
                {},
                Output::kFile,
                false,
                false,
                2,
                "a second drop of MoveTimer at 1000 with another end (line 2 drops its ticks up "
                "to 1300)",
                3},
        Hostile{"EscapeSequenceInAWord",
                "\x1b]0;owned\x07" + Repeat("x", 60000) + " 5\nuntil 9\n",
                "",
                {},
                Output::kFile,
                false,
                false,
                2,
                "unknown directive '\\x1B]0;owned\\x07xxxxxxxx",
                1},
        // Files that are not there, not files, not readable: the system's reason.
        Hostile{"Missing",
                "",
                "/nonexistent/scenario.txt",
                {},
                Output::kFile,
                false,
                false,
                2,
                std::string("cannot open the scenario file: ") + std::strerror(ENOENT),
                0},
        Hostile{"Directory",
                "",
                "/",
                {},
                Output::kFile,
                false,
                false,
                2,
                std::string("cannot read the scenario file: ") + std::strerror(EISDIR),
                0},
        Hostile{"ReadFails",
                "",
                "/proc/self/mem",
                {},
                Output::kFile,
                false,
                false,
                2,
                std::string("cannot read the scenario file: ") + std::strerror(EIO),
                0},
        // Output that cannot be written is an error, and the run stops there however long it is.
        Hostile{"TraceToFullDisk",
                "until 1000000000000\n",
                "",
                {},
                Output::kFull,
                false,
                false,
                1,
                std::string("zolvar-replay: cannot write the trace: ") + std::strerror(ENOSPC)},
        Hostile{"TraceCutShort",
                "until 1000000000000\n",
                "",
                {},
                Output::kSmallFile,
                false,
                false,
                1,
                std::string("zolvar-replay: cannot write the trace: ") + std::strerror(EFBIG)},
        Hostile{"TraceToClosedPipe",
                "until 1000000000000\n",
                "",
                {},
                Output::kClosedPipe,
                false,
                false,
                1,
                std::string("zolvar-replay: cannot write the trace: ") + std::strerror(EPIPE)},
        // A closed standard stream is said to be closed, however the runner would use it.
        Hostile{"StdinClosed",
                "",
                "",
                {},
                Output::kFile,
                true,
                false,
                2,
                "cannot open the scenario file: standard input is closed",
                0,
                0,
                true},
        Hostile{"TraceToClosedStdout",
                "until 100\n",
                "",
                {},
                Output::kClosed,
                false,
                false,
                1,
                std::string("zolvar-replay: cannot write the trace: ") + std::strerror(EBADF)},
        Hostile{"NoTraceToClosedStdout",
                "until 100\n",
                "",
                {"--no-trace"},
                Output::kClosed,
                false,
                false,
                1,
                std::string("zolvar-replay: cannot write the trace: ") + std::strerror(EBADF)},
        Hostile{"FrameToFullDisk",
                "until 100\n",
                "",
                {"--no-trace", "--png", "/dev/full"},
                Output::kFile,
                false,
                false,
                1,
                std::string("/dev/full: cannot write the frame: ") + std::strerror(ENOSPC)},
        Hostile{"FrameToDirectory",
                "until 100\n",
                "",
                {"--no-trace", "--png", "/"},
                Output::kFile,
                false,
                false,
                1,
                std::string("/: cannot write the frame: ") + std::strerror(EISDIR)}),
    [](const auto& info) { return std::string(info.param.name); });

// A command line the runner cannot act on: exit code 2, the reason and the usage line, and
// nothing played or written. "SCENARIO" and "DIR/" stand for the scenario and the folder.
struct BadCommandLine {
  const char* name;
  std::vector<std::string> args;
  const char* reason;
};

void PrintTo(const BadCommandLine& line, std::ostream* out) { *out << line.name; }

class ReplayRunnerUsage : public ::testing::TestWithParam<BadCommandLine> {};

TEST_P(ReplayRunnerUsage, RefusesWithTheUsageLine) {
  const BadCommandLine& c = GetParam();
  const RunnerFolder& folder = Folder();
  const std::string scenario = folder.Write("usage.txt", "until 100\n");
  std::vector<std::string> args = {folder.Runner()};
  for (const std::string& arg : c.args) {
    args.push_back(arg == "SCENARIO"           ? scenario
                   : arg.rfind("DIR/", 0) == 0 ? folder.Path(arg.substr(4))
                                               : arg);
  }
  const auto result = zolvar_test::RunProgram(args, {}, folder.Path(c.name));
  if (!result.skipped.empty()) GTEST_SKIP() << result.skipped;
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(result.err, std::string("zolvar-replay: ") + c.reason +
                            "\nusage: zolvar-replay SCENARIO [--no-trace] [--png FILE]\n");
  EXPECT_EQ(result.out, "");
  for (const char* made : {"--no-trace", "a.png", "b.png"}) {
    EXPECT_FALSE(std::filesystem::exists(made)) << made;
    EXPECT_FALSE(std::filesystem::exists(folder.Path(made))) << made;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReplayRunnerUsage,
    ::testing::Values(
        BadCommandLine{"PngTakesNoOptionForItsName",
                       {"SCENARIO", "--png", "--no-trace"},
                       "--png needs a file name"},
        BadCommandLine{"PngEmpty", {"SCENARIO", "--png", ""}, "--png needs a file name"},
        BadCommandLine{"PngLast", {"SCENARIO", "--png"}, "--png needs a file name"},
        BadCommandLine{"PngTwice",
                       {"SCENARIO", "--png", "DIR/a.png", "--png", "DIR/b.png"},
                       "--png is given twice"},
        BadCommandLine{
            "NoTraceTwice", {"--no-trace", "SCENARIO", "--no-trace"}, "--no-trace is given twice"},
        BadCommandLine{"TwoScenarios", {"SCENARIO", "SCENARIO"}, "one scenario at a time"},
        BadCommandLine{"UnknownOption", {"SCENARIO", "--trace"}, "unknown option '--trace'"},
        BadCommandLine{"EmptyScenarioName", {""}, "unknown option ''"},
        BadCommandLine{"NoScenario", {"--no-trace"}, "no scenario file"}),
    [](const auto& info) { return std::string(info.param.name); });

// The longest line is 65536 bytes, whichever way it ends.
TEST(ReplayRunner, PlaysLinesOfTheLongestLengthWithAnyLineEnd) {
  const RunnerFolder& folder = Folder();
  const std::string longest = "#" + Repeat("x", 65535);
  const std::string untilOnly = folder.Write("until only.txt", "until 300\n");
  const auto expected = zolvar_test::RunProgram({folder.Runner(), untilOnly}, {}, untilOnly);
  if (!expected.skipped.empty()) GTEST_SKIP() << expected.skipped;
  const std::pair<const char*, std::string> files[] = {
      {"LF", longest + "\nuntil 300\n"},
      {"CR LF", longest + "\r\nuntil 300\r\n"},
      {"the end of the file", "until 300\n" + longest},
  };
  for (const auto& [lineEnd, text] : files) {
    const std::string path = folder.Write("longest.txt", text);
    const auto result = zolvar_test::RunProgram({folder.Runner(), path}, {}, path);
    EXPECT_EQ(result.exitCode, 0) << lineEnd << ": " << result.err;
    EXPECT_EQ(result.out, expected.out) << lineEnd;
  }
}

TEST(ReplayRunner, PlaysAPipeAsItPlaysTheFile) {
  const RunnerFolder& folder = Folder();
  const std::string text =
      zolvar_test::ReadWholeFile(std::string(ZOLVAR_SOURCE_DIR) + "/tests/scenarios/full_run.txt");
  const std::string path = folder.Write("full run.txt", text);
  const auto fromFile = zolvar_test::RunProgram({folder.Runner(), path}, {}, path);
  zolvar_test::ProgramSetup piped;
  piped.stdinText = text;
  const auto fromPipe = zolvar_test::RunProgram({folder.Runner(), "-"}, piped, path);
  if (!fromPipe.skipped.empty()) GTEST_SKIP() << fromPipe.skipped;
  EXPECT_EQ(fromFile.exitCode, 0) << fromFile.err;
  EXPECT_EQ(fromPipe.exitCode, 0) << fromPipe.err;
  EXPECT_GT(fromFile.out.size(), 100000u);
  EXPECT_EQ(fromPipe.out, fromFile.out);
}

TEST(ReplayRunner, RefusesAnUnreadableFileWithTheReason) {
  const RunnerFolder& folder = Folder();
  const std::string path = folder.Write("unreadable.txt", "until 0\n");
  std::filesystem::permissions(path, std::filesystem::perms::none);
  if (std::ifstream(path)) {
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    GTEST_SKIP() << "this user reads any file";
  }
  const auto result = zolvar_test::RunProgram({folder.Runner(), path}, {}, path);
  std::filesystem::permissions(path, std::filesystem::perms::owner_all);
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_NE(result.err.find(path + ":0: cannot open the scenario file: " + std::strerror(EACCES)),
            std::string::npos)
      << result.err;
}

}  // namespace
