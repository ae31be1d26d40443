// scenario_writer.cpp -- scenario lines in the reader's forms, numbers in full.
#include "tools/replay/scenario_writer.h"

#include "tools/replay/scenario.h"
#include "tools/replay/scenario_syntax.h"

namespace replay {

std::ostream& ScenarioWriter::Line() {
  if (randomsOnLine_ > 0) {
    out_ << '\n';
    randomsOnLine_ = 0;
  }
  return out_;
}

void ScenarioWriter::Comment(std::string_view text) {
  for (;;) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    Line() << syntax::kComment << (line.empty() ? "" : " ") << line << '\n';
    if (end == std::string_view::npos) return;
    text.remove_prefix(end + 1);
  }
}

void ScenarioWriter::Screen(int widthPx) { Line() << syntax::kScreen << ' ' << widthPx << '\n'; }

void ScenarioWriter::Seed(std::uint64_t seed) { Line() << syntax::kSeed << ' ' << seed << '\n'; }

void ScenarioWriter::Random(double value) {
  if (randomsOnLine_ == syntax::kRandomsPerLine) Line();
  if (randomsOnLine_ == 0) out_ << syntax::kRandom;
  out_ << ' ' << ScenarioDecimal(value);
  ++randomsOnLine_;
}

void ScenarioWriter::Key(std::int64_t timeUs, std::uint16_t keyCode, std::uint16_t shift) {
  Line() << syntax::kAt << ' ' << ScenarioTime(timeUs) << ' ' << syntax::kKey << ' ' << keyCode;
  if (shift != 0) out_ << ' ' << syntax::kShift << ' ' << shift;
  out_ << '\n';
}

void ScenarioWriter::Click(std::int64_t timeUs) {
  Line() << syntax::kAt << ' ' << ScenarioTime(timeUs) << ' ' << syntax::kClick << ' '
         << syntax::kQuit << '\n';
}

void ScenarioWriter::Drop(std::int64_t timeUs, std::string_view timerName, std::int64_t untilUs) {
  Line() << syntax::kAt << ' ' << ScenarioTime(timeUs) << ' ' << syntax::kDrop << ' ' << timerName
         << ' ' << ScenarioTime(untilUs) << '\n';
}

void ScenarioWriter::Until(std::int64_t timeUs) {
  Line() << syntax::kUntil << ' ' << ScenarioTime(timeUs) << '\n';
}

}  // namespace replay
