// hold_pose.h -- the key a player presses next to keep the skier in one pose, for the
// benchmarks that play the game with a held pose (in the real window and headless).
#pragma once

#include <cstdint>
#include <string>

#include "platform/key_codes.h"
#include "window/ski_form.h"

namespace bench {

// The poses a benchmark can hold: straight down (Speed 200), fast (Speed 500), standing still.
enum class Hold { kNone, kDown, kFast, kStand };

// "down", "fast" or "stand"; kNone for anything else.
inline Hold ParseHold(const std::string& pose) {
  return pose == "down"    ? Hold::kDown
         : pose == "fast"  ? Hold::kFast
         : pose == "stand" ? Hold::kStand
                           : Hold::kNone;
}

// The arrow keys the poses are steered with.
using platform::kKeyDown;
using platform::kKeyLeft;
using platform::kKeyRight;

// The key (desktop code) to press now to get closer to `hold`, or 0 when none is needed or the
// keys are locked (a crash, a jump or a flip is under way).
inline std::uint16_t NextHoldKey(const SkiForm& form, Hold hold) {
  struct Step {
    Hold hold;
    const platform::PictureHolder SkiForm::*from;
    std::uint16_t key;
  };
  static constexpr Step kSteps[] = {
      {Hold::kDown, &SkiForm::SFast, kKeyLeft},   {Hold::kDown, &SkiForm::SLeft, kKeyRight},
      {Hold::kDown, &SkiForm::SRight, kKeyLeft},  {Hold::kDown, &SkiForm::SXLeft, kKeyRight},
      {Hold::kDown, &SkiForm::SXRight, kKeyLeft}, {Hold::kFast, &SkiForm::SDown, kKeyDown},
      {Hold::kFast, &SkiForm::SLeft, kKeyDown},   {Hold::kFast, &SkiForm::SRight, kKeyDown},
      {Hold::kFast, &SkiForm::SXLeft, kKeyDown},  {Hold::kFast, &SkiForm::SXRight, kKeyDown},
      {Hold::kStand, &SkiForm::SDown, kKeyLeft},  {Hold::kStand, &SkiForm::SFast, kKeyLeft},
      {Hold::kStand, &SkiForm::SLeft, kKeyLeft},  {Hold::kStand, &SkiForm::SRight, kKeyRight},
  };
  if (hold == Hold::kNone) return 0;
  const bool keysLocked =
      form.Shows(form.SCrash) || form.JumpTimer.Enabled() || form.FlipTimer.Enabled();
  if (keysLocked) return 0;
  for (const Step& step : kSteps) {
    if (step.hold == hold && form.Shows(form.*step.from)) return step.key;
  }
  return 0;
}

}  // namespace bench
