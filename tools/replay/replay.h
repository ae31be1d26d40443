// replay.h -- plays a scenario on the headless backend and writes the trace, one JSON line per
// event.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/headless/headless_platform.h"
#include "tools/replay/scenario.h"
#include "window/ski_form.h"

namespace replay {

// One trace line: {"t":MS,"event":E, ...the game's state} as the runner prints it.
// draws and message are what the event drew and showed; ended marks the program's last event.
std::string TraceLine(const SkiForm& form, std::int64_t timeMs, const std::string& event,
                      std::optional<std::uint16_t> key, const std::vector<double>& draws,
                      const std::optional<std::string>& message, bool ended);

// The name of the sprite slot whose picture the skier shows, or nothing ("pose" of the trace).
std::optional<std::string> PoseName(const SkiForm& form);

struct RunOptions {
  bool trace = true;    // write a trace line after every event
  std::string pngPath;  // if set, save the last frame there
};

// How a run ended.
enum class RunStatus {
  kDone,           // played to its 'until' or to the program's end
  kTraceFailed,    // the trace could not be written; the run stopped there
  kInputFailed,    // the feed failed part way (ScenarioFeed::Failed); the run stopped there
  kFrameNotSaved,  // played, but the last frame could not be saved
};
struct RunResult {
  RunStatus status = RunStatus::kDone;
  int frameErrno = 0;  // why the frame was not saved (errno; 0 if the frame itself was empty)
};

// Plays the scenario: start-up at 0, then ticks and input in order up to its 'until', taking
// the input and the random values from the feed as it gets to them. Calls `afterEvent` (if set)
// after every handled event, with the form and the event's name. A trace line that cannot be
// written (`out` goes bad) ends the run at once.
RunResult Run(ScenarioFeed& feed, const RunOptions& options, std::ostream& out,
              const std::function<void(const SkiForm&, const std::string&)>& afterEvent = {});
RunResult Run(const Scenario& scenario, const RunOptions& options, std::ostream& out,
              const std::function<void(const SkiForm&, const std::string&)>& afterEvent = {});

}  // namespace replay
