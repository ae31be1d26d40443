// key_storm.h -- the soak's player: phases of key storms, bursts within one tick, sweeps over
// every key code, plain steering, aimed runs through the gates and long quiet stretches.
#pragma once

#include <cstdint>
#include <random>

#include "tests/soak/rule_watch.h"
#include "tools/replay/scenario.h"
#include "window/ski_form.h"

namespace soak {

// One input, in the replay runner's own terms, so that a game can be written out as a scenario.
// One key press or the click on Quit, at a whole millisecond of the virtual clock.
struct Input {
  enum class Kind { kKey, kClickQuit };
  std::int64_t timeMs = 0;
  Kind kind = Kind::kKey;
  std::uint16_t keyCode = 0;
  std::uint16_t shift = 0;
};

class KeyStorm {
 public:
  // aimShare: how much of the time goes to aimed runs (which reach the snowboard and the
  // finish) rather than to storms, bursts and sweeps.
  KeyStorm(std::uint64_t seed, double aimShare);

  // Called by the soak after each delivered input: the next key press, at nowMs or later,
  // chosen from the game as it stands.
  Input Next(const SkiForm& form, std::int64_t nowMs);

 private:
  enum class Phase { kQuiet, kStorm, kBurst, kSweep, kArrows, kAim };
  void StartPhase(std::int64_t nowMs);
  std::int64_t Uniform(std::int64_t low, std::int64_t high);
  std::uint16_t AnyShift();
  std::uint16_t StormCode();
  std::uint16_t AimedKey(const SkiForm& form);

  std::mt19937_64 generator_;
  double aimShare_;
  Phase phase_ = Phase::kQuiet;
  std::int64_t phaseEndMs_ = 0;
  int pressesLeft_ = 0;  // of a burst or sweep
  int sweepCode_ = 0;
  bool sweepAtOnce_ = false;
};

}  // namespace soak
