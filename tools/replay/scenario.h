// scenario.h -- reads the replay runner's scenario files: a screen, random values and timed input.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace replay {

struct ScenarioEvent {
  enum class Kind { kKey, kClickQuit };
  std::int64_t timeMs = 0;
  Kind kind = Kind::kKey;
  std::uint16_t keyCode = 0;
  std::uint16_t shift = 0;
};

struct Scenario {
  int screenWidthPx = 1024;
  std::uint64_t seed = 1;
  std::vector<double> randomValues;
  std::vector<ScenarioEvent> events;  // in file order; times never decrease
  std::int64_t untilMs = 0;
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
