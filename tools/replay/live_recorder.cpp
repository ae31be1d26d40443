// live_recorder.cpp -- the trace and scenario lines of a live run, as the events come.
#include "tools/replay/live_recorder.h"

#include <utility>

#include "tools/replay/replay.h"

namespace replay {

LiveRecorder::LiveRecorder(std::string program, Sink trace, Sink scenario)
    : program_(std::move(program)), trace_(std::move(trace)), scenario_(std::move(scenario)) {}

void LiveRecorder::Started(int screenWidthPx) {
  writer_.Comment(program_ + ": a recording of live play");
  writer_.Screen(screenWidthPx);
  PassScenario();
}

void LiveRecorder::Watch(const SkiForm& form, std::function<bool()> ended) {
  form_ = &form;
  ended_ = std::move(ended);
}

// Uses a writer of its own on a local string, so neither writer_ nor lineOpen_ changes and
// recording can go on afterwards.
std::string LiveRecorder::Ending(std::int64_t clockUs) const {
  std::string ending = lineOpen_ ? "\n" : "";
  ScenarioWriter writer([&ending](std::string_view text) { ending += text; });
  writer.Until(clockUs);
  return ending;
}

void LiveRecorder::PassScenario() {
  // With nothing new, lineOpen_ must keep describing the last piece passed on; back() also needs a
  // non-empty string.
  if (written_.empty()) return;
  lineOpen_ = written_.back() != '\n';
  scenario_(written_);
  written_.clear();
}

// Each value goes two ways: to the scenario at once, and into draws_ for the trace line of the
// next Delivered.
void LiveRecorder::RandomDrawn(double value) {
  draws_.push_back(value);
  writer_.Random(value);
  PassScenario();
}

void LiveRecorder::MessageShown(const std::string& text) { message_ = text; }

// Load and tick events add no scenario line, since a replay raises them itself from its clock.
void LiveRecorder::Delivering(const platform::PlayEvent& event) {
  using Kind = platform::PlayEvent::Kind;
  if (event.kind == Kind::kKey) {
    writer_.Key(event.clockUs, event.keyCode, event.shift);
  } else if (event.kind == Kind::kClick) {
    writer_.Click(event.clockUs);
  }
  PassScenario();
}

// Needs Watch to have been called, as it dereferences form_ and calls ended_. The event names must
// match those Run reports.
void LiveRecorder::Delivered(const platform::PlayEvent& event) {
  using Kind = platform::PlayEvent::Kind;
  const std::string name = event.kind == Kind::kLoad   ? "Form_Load"
                           : event.kind == Kind::kTick ? event.timer->Name()
                           : event.kind == Kind::kKey  ? "KeyDown"
                                                       : "Click";
  std::optional<std::uint16_t> key;
  if (event.kind == Kind::kKey) key = event.keyCode;
  std::vector<double> draws;
  // Swapping with an empty vector leaves draws_ clear for the next event.
  draws.swap(draws_);
  std::optional<std::string> message;
  message.swap(message_);
  // Whole milliseconds, rounded down: 1999 us prints as 1.
  trace_(TraceLine(*form_, event.clockUs / 1000, name, key, draws, message, ended_()) + "\n");
}

// Goes to the scenario only; a drop gets no trace line.
void LiveRecorder::TicksDropped(const platform::HandledTick& drop) {
  writer_.Drop(drop.dueUs, drop.timer->Name(), drop.lastDroppedUs);
  PassScenario();
}

}  // namespace replay
