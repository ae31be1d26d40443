// live_recorder.cpp -- the trace and scenario lines of a live run, as the events come.
#include "tools/replay/live_recorder.h"

#include <utility>

#include "tools/replay/replay.h"
#include "tools/replay/scenario.h"

namespace replay {

LiveRecorder::LiveRecorder(std::string program, Sink trace, Sink scenario)
    : program_(std::move(program)), trace_(std::move(trace)), scenario_(std::move(scenario)) {}

void LiveRecorder::Started(int screenWidthPx) {
  scenario_("# " + program_ + ": a recording of live play\nscreen " +
            std::to_string(screenWidthPx) + "\n");
}

void LiveRecorder::Watch(const SkiForm& form, std::function<bool()> ended) {
  form_ = &form;
  ended_ = std::move(ended);
}

std::string LiveRecorder::UntilLine(std::int64_t clockUs) {
  return "until " + ScenarioTime(clockUs) + "\n";
}

void LiveRecorder::RandomDrawn(double value) {
  draws_.push_back(value);
  scenario_("random " + ScenarioDecimal(value) + "\n");
}

void LiveRecorder::MessageShown(const std::string& text) { message_ = text; }

void LiveRecorder::Delivering(const platform::PlayEvent& event) {
  using Kind = platform::PlayEvent::Kind;
  const std::string at = "at " + ScenarioTime(event.clockUs);
  if (event.kind == Kind::kKey) {
    scenario_(at + " key " + std::to_string(event.keyCode) + " shift " +
              std::to_string(event.shift) + "\n");
  } else if (event.kind == Kind::kClick) {
    scenario_(at + " click Quit\n");
  }
}

void LiveRecorder::Delivered(const platform::PlayEvent& event) {
  using Kind = platform::PlayEvent::Kind;
  const std::string name = event.kind == Kind::kLoad   ? "Form_Load"
                           : event.kind == Kind::kTick ? event.timer->Name()
                           : event.kind == Kind::kKey  ? "KeyDown"
                                                       : "Click";
  std::optional<std::uint16_t> key;
  if (event.kind == Kind::kKey) key = event.keyCode;
  std::vector<double> draws;
  draws.swap(draws_);
  std::optional<std::string> message;
  message.swap(message_);
  trace_(TraceLine(*form_, event.clockUs / 1000, name, key, draws, message, ended_()) + "\n");
}

void LiveRecorder::TicksDropped(const platform::HandledTick& drop) {
  scenario_("at " + ScenarioTime(drop.dueUs) + " drop " + drop.timer->Name() + " " +
            ScenarioTime(drop.lastDroppedUs) + "\n");
}

}  // namespace replay
