// live_recorder.h -- what a live run must leave behind to be replayed exactly: the trace lines
// zolvar-replay prints for it, and a scenario that makes zolvar-replay print them again.
//
// WHO USES IT: the programs that record live play (the desktop's and Windows' zolvar-live-trace,
// the web page asked to record), each an observer of the game's own backend that says where the
// lines go. WHAT IT PROMISES: the scenario holds the screen width, every random value drawn,
// every key and click at the clock it was delivered, every drop of a late tick, and (UntilLine)
// the clock's last reading; its replay prints the trace, byte for byte.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/play_observer.h"
#include "tools/replay/scenario_writer.h"

class SkiForm;

namespace replay {

class LiveRecorder : public platform::PlayObserver {
 public:
  // Each receives the text as it comes, after each event: the trace whole lines, the scenario
  // whatever its writer has written (a line of random values may go on in the next piece).
  using Sink = std::function<void(const std::string& text)>;

  // program: the recorder's name, on the scenario's first line (a comment).
  LiveRecorder(std::string program, Sink trace, Sink scenario);
  // Its writer writes into this very object.
  LiveRecorder(const LiveRecorder&) = delete;
  LiveRecorder& operator=(const LiveRecorder&) = delete;

  // The screen the game will see at start-up: the scenario's first lines. Once, first.
  void Started(int screenWidthPx);
  // The game that is played, and whether it has ended (the last event of a trace says so).
  // Once, before its first event.
  void Watch(const SkiForm& form, std::function<bool()> ended);

  // What ends the scenario so far, for a run whose clock last read clockUs (every tick due by
  // then has run): its 'until' line, after the end of a line of random values still open. The
  // recorder passes it to no sink: a page may be asked for its recording more than once.
  std::string Ending(std::int64_t clockUs) const;

  void RandomDrawn(double value) override;
  void MessageShown(const std::string& text) override;
  void Delivering(const platform::PlayEvent& event) override;
  void Delivered(const platform::PlayEvent& event) override;
  void TicksDropped(const platform::HandledTick& drop) override;

 private:
  // Hands the scenario's sink what the writer wrote since the last time.
  void PassScenario();

  std::string program_;
  Sink trace_;
  Sink scenario_;
  std::string written_;  // by the writer, since the scenario's sink was last handed it
  ScenarioWriter writer_{[this](std::string_view text) { written_ += text; }};
  bool lineOpen_ = false;  // the scenario passed on ends in the middle of a line
  const SkiForm* form_ = nullptr;
  std::function<bool()> ended_;
  std::vector<double> draws_;  // since the last event
  std::optional<std::string> message_;
};

}  // namespace replay
