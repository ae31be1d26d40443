// scenario.h -- reads the replay runner's scenario files: a screen, random values and timed input.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace replay {

// The names of the game's timers, as the trace and a 'drop' line give them.
extern const char* const kTimerNames[5];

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

struct Scenario {
  int screenWidthPx = 1024;
  std::uint64_t seed = 1;
  std::vector<double> randomValues;
  std::vector<ScenarioEvent> events;  // in file order; times never decrease
  std::int64_t untilUs = 0;
};

// A malformed scenario: the 1-based line it was found on (0 for the file as a whole) and what
// is wrong, ready to print as FILE:LINE: message.
struct ScenarioError {
  int line = 0;
  std::string message;
};

// Parses the text of a scenario file. Never throws; any input gives a scenario or an error.
std::variant<Scenario, ScenarioError> ParseScenario(const std::string& text);

}  // namespace replay
