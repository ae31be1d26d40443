// scenario.h -- reads the replay runner's scenario files: a screen, random values and timed input.
//
// The reader takes the bytes from anywhere (a file, a pipe, text in memory) and cuts them into
// lines as it goes, so what it holds is one line at most, whatever the input: a line of more
// than kMaxLineBytes is an error, not a reason to keep reading.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "tools/replay/scenario_syntax.h"
#include "window/form_roster.h"

namespace replay {

// The longest line a scenario may have, line end excluded.
using syntax::kMaxLineBytes;

struct ScenarioEvent {
  // kDropTicks: right after timerName's tick due at timeUs, its ticks due up to untilUs go.
  enum class Kind { kKey, kClickQuit, kDropTicks };
  std::int64_t timeUs = 0;
  Kind kind = Kind::kKey;
  std::uint16_t keyCode = 0;
  std::uint16_t shift = 0;
  std::string timerName;
  std::int64_t untilUs = 0;
};

// What start-up needs before the first event: the screen, the generator's seed and the end.
struct ScenarioSettings {
  int screenWidthPx = 1024;
  std::uint64_t seed = 1;
  std::int64_t untilUs = 0;
};

struct Scenario {
  int screenWidthPx = 1024;
  std::uint64_t seed = 1;
  std::vector<double> randomValues;
  std::vector<ScenarioEvent> events;  // in file order; times never decrease
  std::int64_t untilUs = 0;
};

// A malformed or unreadable scenario: the 1-based line it was found on (0 for the file as a
// whole) and what is wrong, ready to print as FILE:LINE: message. The message is one line and
// quotes at most a short, escaped excerpt of the input.
struct ScenarioError {
  std::uint64_t line = 0;
  std::string message;
};

// Where the reader gets its bytes: a file on disk, a copy of a pipe, or text in memory. The
// reader asks for them in order, each reader from its own offset, so several can read one file.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Copies up to `size` bytes from `offset` into `buffer` and returns how many (0 at the end),
  // or nothing if the bytes cannot be read, with the system's reason in `reason`.
  virtual std::optional<std::size_t> ReadAt(std::uint64_t offset, char* buffer, std::size_t size,
                                            std::string& reason) = 0;
};

// Text in memory as a ByteSource.
class TextSource : public ByteSource {
 public:
  explicit TextSource(std::string_view text) : text_(text) {}
  std::optional<std::size_t> ReadAt(std::uint64_t offset, char* buffer, std::size_t size,
                                    std::string& reason) override;

 private:
  std::string_view text_;
};

// What a scenario says, handed on a directive at a time, in file order, as the reader meets it.
class ScenarioHandler {
 public:
  virtual ~ScenarioHandler() = default;
  virtual void Screen(int /*widthPx*/) {}
  virtual void Seed(std::uint64_t /*seed*/) {}
  virtual void Random(double /*value*/) {}
  virtual void Event(const ScenarioEvent& /*event*/) {}
  virtual void Until(std::int64_t /*untilUs*/) {}
};

// Reads a scenario a line at a time from a ByteSource, checks every line and hands what it says
// to a handler. Memory: one line (kMaxLineBytes) and a read buffer, whatever the input.
// A UTF-8 byte-order mark at the start is skipped; lines end in LF or CR LF.
class ScenarioReader {
 public:
  // linesBefore: the number of lines already read before the source's first byte (0 for a file).
  explicit ScenarioReader(ByteSource& source, std::uint64_t linesBefore = 0);

  // Reads and checks the next line that says something and hands that to `handler` (blank and
  // comment lines are passed over). Returns false at the end of the input or at the first
  // error: Error() tells which (a missing 'until' is an error found at the end).
  bool Next(ScenarioHandler& handler);
  const std::optional<ScenarioError>& Error() const { return error_; }

 private:
  bool NextLine(std::string_view& line);
  bool Fill();
  std::optional<std::string> Parse(std::string_view line, ScenarioHandler& handler);
  void Fail(std::uint64_t line, std::string message);

  ByteSource& source_;
  std::uint64_t sourceOffset_ = 0;  // of the next byte to ask the source for
  std::vector<char> buffer_;
  std::size_t begin_ = 0;  // unread bytes are buffer_[begin_, end_)
  std::size_t end_ = 0;
  bool started_ = false;
  bool sourceEnded_ = false;
  std::uint64_t lineNumber_;      // of the line last returned
  std::uint64_t bareCrLine_ = 0;  // a line with CR line ends in it, if any yet
  std::optional<ScenarioError> error_;
  // What the lines so far allow next.
  bool sawAt_ = false;
  bool sawUntil_ = false;
  std::int64_t lastAtUs_ = 0;
  // The drop of each timer at the moment of the last 'at' line, if any: its line and end.
  struct MomentDrop {
    std::uint64_t line = 0;
    std::int64_t untilUs = 0;
  };
  std::array<MomentDrop, std::size(form_roster::kTimers)> momentDrops_{};
};

// Where a run takes its scenario from as it plays: what start-up needs first, then the input and
// the random values in file order, each asked for when the run gets to it.
class ScenarioFeed {
 public:
  virtual ~ScenarioFeed() = default;
  virtual ScenarioSettings Settings() const = 0;
  // The next key or click; nothing when there is none left (or the input failed: Failed()).
  virtual std::optional<ScenarioEvent> NextEvent() = 0;
  // The next drop of ticks (kDropTicks), read on its own: a drop must be known before the run
  // reaches its moment, even when it comes after an input of that moment in the file.
  virtual std::optional<ScenarioEvent> NextDrop() = 0;
  // The next of the scenario's random values; nothing once they are used up.
  virtual std::optional<double> NextRandom() = 0;
  virtual bool Failed() const { return false; }
};

// A scenario in memory as a feed.
class ScenarioInMemory : public ScenarioFeed {
 public:
  explicit ScenarioInMemory(const Scenario& scenario) : scenario_(scenario) {}
  ScenarioSettings Settings() const override;
  std::optional<ScenarioEvent> NextEvent() override;
  std::optional<ScenarioEvent> NextDrop() override;
  std::optional<double> NextRandom() override;

 private:
  const Scenario& scenario_;
  std::size_t nextEvent_ = 0;
  std::size_t nextDrop_ = 0;
  std::size_t nextRandom_ = 0;
};

// The numbers of a scenario line as the reader reads them back exactly (ScenarioWriter writes
// with them).
// A random value in full: plain decimals, no exponent. Every value the generators make is a
// multiple of 2^-53, which sixty places write exactly.
std::string ScenarioDecimal(double value);
// A time: whole milliseconds, with the microseconds as three decimals when there are any.
std::string ScenarioTime(std::int64_t us);

// Reads every line of a scenario and keeps only its settings: the first pass over a file, which
// finds any error before a run starts.
std::variant<ScenarioSettings, ScenarioError> CheckScenario(ByteSource& source);

// A checked scenario read again as the run gets to it: one reader for the input, one for the
// drops, one for the random values, each holding a line at most, so a run of any file needs
// bounded memory.
class StreamedScenario : public ScenarioFeed {
 public:
  // settings: what CheckScenario found in the same source.
  StreamedScenario(ByteSource& source, ScenarioSettings settings);
  ScenarioSettings Settings() const override { return settings_; }
  std::optional<ScenarioEvent> NextEvent() override;
  std::optional<ScenarioEvent> NextDrop() override;
  std::optional<double> NextRandom() override;
  // Set if the source no longer reads as it did when it was checked (changed, or unreadable).
  bool Failed() const override { return error_.has_value(); }
  const std::optional<ScenarioError>& Error() const { return error_; }

 private:
  // Keeps what one of the readers is after and drops the rest.
  class Picker : public ScenarioHandler {
   public:
    void Random(double value) override;
    void Event(const ScenarioEvent& event) override;
    bool wantRandom = false;
    bool wantDrops = false;            // else keys and clicks
    std::vector<double> randomValues;  // of the line read last
    std::optional<ScenarioEvent> event_;
  };
  void Check(const ScenarioReader& reader);
  std::optional<ScenarioEvent> Next(ScenarioReader& reader, Picker& picker);

  ScenarioSettings settings_;
  ScenarioReader eventReader_;
  ScenarioReader dropReader_;
  ScenarioReader randomReader_;
  Picker events_;
  Picker drops_;
  Picker randoms_;
  std::size_t nextRandom_ = 0;
  bool randomsEnded_ = false;
  std::optional<ScenarioError> error_;
};

// Reads a whole scenario through `handler`; returns the first error, if any.
std::optional<ScenarioError> ReadScenario(ByteSource& source, ScenarioHandler& handler);

// Parses the text of a scenario file. Never throws; any input gives a scenario or an error.
std::variant<Scenario, ScenarioError> ParseScenario(std::string_view text);

// A piece of input to quote in a message: in single quotes, bytes other than printable ASCII
// written \xHH, and cut after a few dozen characters (then with its full length, if sayLength).
std::string Excerpt(std::string_view text, bool sayLength = true);

}  // namespace replay
