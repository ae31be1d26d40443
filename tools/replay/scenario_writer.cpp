// scenario_writer.cpp -- scenario lines in the reader's forms, numbers in full.
#include "tools/replay/scenario_writer.h"

#include <initializer_list>
#include <ostream>

#include "tools/replay/scenario.h"
#include "tools/replay/scenario_syntax.h"

namespace replay {

namespace {

// A space goes in only once the line holds text, so none leads. The views may point into
// temporaries such as the result of std::to_string, which last only to the end of the caller's
// statement, so the words are copied into a string.
std::string Words(std::initializer_list<std::string_view> words) {
  std::string line;
  for (const std::string_view word : words) {
    if (!line.empty()) line += ' ';
    line += word;
  }
  return line;
}

}  // namespace

ScenarioWriter::ScenarioWriter(std::ostream& out)
    : sink_([&out](std::string_view text) {
        out.write(text.data(), std::streamsize(text.size()));
      }) {}

void ScenarioWriter::Line(const std::string& line) {
  // Only a 'random' line is left without its newline, so a count above 0 means one is owed before
  // other text may start.
  if (randomsOnLine_ > 0) {
    sink_("\n");
    randomsOnLine_ = 0;
  }
  sink_(line + '\n');
}

// The text "a\n\nb" gives "# a", "#" and "# b". A newline at the end of the text gives one more
// "#", and empty text gives a single "#".
void ScenarioWriter::Comment(std::string_view text) {
  for (;;) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    Line(std::string(1, syntax::kComment) + (line.empty() ? "" : " ") + std::string(line));
    if (end == std::string_view::npos) return;
    text.remove_prefix(end + 1);
  }
}

void ScenarioWriter::Screen(int widthPx) {
  Line(Words({syntax::kScreen, std::to_string(widthPx)}));
}

void ScenarioWriter::Seed(std::uint64_t seed) {
  Line(Words({syntax::kSeed, std::to_string(seed)}));
}

void ScenarioWriter::Random(double value) {
  // With 8 values on the line, the ninth ends it and opens another with the directive word again.
  // Until then the newline waits, as the next call may add to the line.
  if (randomsOnLine_ == syntax::kRandomsPerLine) {
    sink_("\n");
    randomsOnLine_ = 0;
  }
  sink_((randomsOnLine_ == 0 ? std::string(syntax::kRandom) : std::string()) + ' ' +
        ScenarioDecimal(value));
  ++randomsOnLine_;
}

void ScenarioWriter::Key(std::int64_t timeUs, std::uint16_t keyCode, std::uint16_t shift) {
  std::string line =
      Words({syntax::kAt, ScenarioTime(timeUs), syntax::kKey, std::to_string(keyCode)});
  if (shift != 0) line += ' ' + Words({syntax::kShift, std::to_string(shift)});
  Line(line);
}

void ScenarioWriter::Click(std::int64_t timeUs) {
  Line(Words({syntax::kAt, ScenarioTime(timeUs), syntax::kClick, syntax::kQuit}));
}

void ScenarioWriter::Drop(std::int64_t timeUs, std::string_view timerName, std::int64_t untilUs) {
  Line(Words({syntax::kAt, ScenarioTime(timeUs), syntax::kDrop, timerName, ScenarioTime(untilUs)}));
}

void ScenarioWriter::Until(std::int64_t timeUs) {
  Line(Words({syntax::kUntil, ScenarioTime(timeUs)}));
}

}  // namespace replay
