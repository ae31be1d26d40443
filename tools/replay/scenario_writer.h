// scenario_writer.h -- writes scenario files for the replay runner, a line at a time.
//
// Every program that writes a scenario (the soak's failure scenarios, the course soak, the full
// run's rider, the live recorder) writes it through this, so each line is in the form the reader
// takes (scenario_syntax.h) and each number reads back exactly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <utility>

namespace replay {

class ScenarioWriter {
 public:
  // Writes to `out` as the lines come; the caller keeps `out` alive and checks it for errors.
  explicit ScenarioWriter(std::ostream& out);
  // Hands the text to `sink` as the lines come, in pieces (a 'random' line may end in a later
  // piece). For a program without streams: the web page, whose size they would double.
  using Sink = std::function<void(std::string_view text)>;
  explicit ScenarioWriter(Sink sink) : sink_(std::move(sink)) {}
  ScenarioWriter(const ScenarioWriter&) = delete;
  ScenarioWriter& operator=(const ScenarioWriter&) = delete;

  // One '#' line for each line of `text` ("#" alone for an empty one).
  void Comment(std::string_view text);
  void Screen(int widthPx);
  void Seed(std::uint64_t seed);
  // A value the random source returns, in the order drawn; a few are gathered on one line.
  void Random(double value);
  // A key press at timeUs; its shift state is written only when there is one.
  void Key(std::int64_t timeUs, std::uint16_t keyCode, std::uint16_t shift = 0);
  // A click on Quit.
  void Click(std::int64_t timeUs);
  // Right after timerName's tick due at timeUs, its ticks due up to untilUs go.
  void Drop(std::int64_t timeUs, std::string_view timerName, std::int64_t untilUs);
  // The end of the run, and the file's last line.
  void Until(std::int64_t timeUs);

 private:
  // Writes a line of another kind: ends the 'random' line being written, if any.
  void Line(const std::string& line);

  Sink sink_;
  std::size_t randomsOnLine_ = 0;
};

}  // namespace replay
