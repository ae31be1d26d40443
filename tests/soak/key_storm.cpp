// key_storm.cpp -- how the soak's player picks its phases and its keys.
#include "tests/soak/key_storm.h"

#include <algorithm>

namespace soak {

namespace {

constexpr std::int64_t kSecondMs = 1000;
constexpr std::int64_t kMinuteMs = 60 * kSecondMs;

// Codes past 255 whose low byte is a key the game acts on, for a handler that reads too little
// of the code; they belong to every sweep.
constexpr std::uint16_t kLookAlikes[] = {256 + kSpace,    256 + kLeft,     256 + kRight,
                                         256 + kDown,     0x1000 + kLeft,  0x7F00 + kDown,
                                         0xFF00 + kRight, 0xFF00 + kSpace, 0xFFFF};
constexpr int kSweepLength = 512 + static_cast<int>(std::size(kLookAlikes));

// Where a pose stands on the left-right line; SFast turns like SDown.
int LinePlace(const SkiForm& form) {
  if (form.Shows(form.SXLeft)) return -2;
  if (form.Shows(form.SLeft)) return -1;
  if (form.Shows(form.SRight)) return 1;
  if (form.Shows(form.SXRight)) return 2;
  return 0;
}

}  // namespace

KeyStorm::KeyStorm(std::uint64_t seed, double aimShare) : generator_(seed), aimShare_(aimShare) {}

std::int64_t KeyStorm::Uniform(std::int64_t low, std::int64_t high) {
  return std::uniform_int_distribution<std::int64_t>(low, high)(generator_);
}

std::uint16_t KeyStorm::AnyShift() {
  // Shift, Ctrl and Alt alone and together, and states no keyboard sends.
  static const std::uint16_t kStates[] = {0, 0, 0, 1, 2, 4, 3, 7};
  if (Uniform(0, 9) == 0) return static_cast<std::uint16_t>(Uniform(0, 0xFFFF));
  return kStates[Uniform(0, std::size(kStates) - 1)];
}

std::uint16_t KeyStorm::StormCode() {
  static const std::uint16_t kActed[] = {kSpace, kLeft, kRight, kDown};
  switch (Uniform(0, 9)) {
    case 0:
    case 1:
    case 2:
    case 3:
      return kActed[Uniform(0, 3)];
    case 4:
    case 5:
    case 6:
      return static_cast<std::uint16_t>(Uniform(0, 255));
    default:
      return static_cast<std::uint16_t>(Uniform(0, 0xFFFF));
  }
}

void KeyStorm::StartPhase(std::int64_t nowMs) {
  const double aim = aimShare_ * 100;
  const double rest = (100 - aim) / 5;
  std::discrete_distribution<int> pick({rest, rest, rest, rest / 2, rest * 1.5, aim});
  phase_ = static_cast<Phase>(pick(generator_));
  switch (phase_) {
    case Phase::kQuiet:
      // Mostly seconds, sometimes minutes with no key at all.
      phaseEndMs_ = nowMs + (Uniform(0, 3) == 0 ? Uniform(kMinuteMs, 10 * kMinuteMs)
                                                : Uniform(kSecondMs, 20 * kSecondMs));
      break;
    case Phase::kStorm:
      phaseEndMs_ = nowMs + Uniform(kSecondMs, 30 * kSecondMs);
      break;
    case Phase::kBurst:
      pressesLeft_ = static_cast<int>(Uniform(100, 1000));
      break;
    case Phase::kSweep:
      pressesLeft_ = kSweepLength;
      sweepCode_ = 0;
      sweepAtOnce_ = Uniform(0, 1) == 0;
      break;
    case Phase::kArrows:
      phaseEndMs_ = nowMs + Uniform(5 * kSecondMs, kMinuteMs);
      break;
    case Phase::kAim:
      phaseEndMs_ = nowMs + Uniform(10 * kSecondMs, 5 * kMinuteMs);
      break;
  }
}

Input KeyStorm::Next(const SkiForm& form, std::int64_t nowMs) {
  std::int64_t timeMs = nowMs;
  for (;;) {
    // A quiet stretch only moves the clock on to its end.
    if (phase_ == Phase::kQuiet) timeMs = std::max(timeMs, phaseEndMs_);
    const bool over = (phase_ == Phase::kBurst || phase_ == Phase::kSweep) ? pressesLeft_ <= 0
                                                                           : timeMs >= phaseEndMs_;
    if (!over) break;
    StartPhase(timeMs);
  }

  Input input;
  input.kind = Input::Kind::kKey;
  input.shift = AnyShift();
  switch (phase_) {
    case Phase::kQuiet:
      break;  // never chosen here: the loop above has passed it
    case Phase::kStorm:
      input.timeMs = timeMs + Uniform(0, 120);
      input.keyCode = StormCode();
      break;
    case Phase::kBurst:
      // Hundreds of presses stamped with the same millisecond, all between two ticks.
      --pressesLeft_;
      input.timeMs = timeMs;
      input.keyCode = StormCode();
      break;
    case Phase::kSweep: {
      const int index = kSweepLength - pressesLeft_--;
      input.timeMs = timeMs + (sweepAtOnce_ ? 0 : Uniform(0, 2));
      input.keyCode = index < 512 ? static_cast<std::uint16_t>(index) : kLookAlikes[index - 512];
      break;
    }
    case Phase::kArrows: {
      static const std::uint16_t kKeys[] = {kLeft,  kRight,           kDown,
                                            kSpace, platform::kKeyUp, platform::kKeyLetterA};
      std::discrete_distribution<int> which({30, 30, 25, 12, 2, 1});
      input.timeMs = timeMs + Uniform(0, 600);
      input.keyCode = kKeys[which(generator_)];
      break;
    }
    case Phase::kAim:
      input.timeMs = timeMs + Uniform(40, 250);
      input.keyCode = AimedKey(form);
      break;
  }
  return input;
}

std::uint16_t KeyStorm::AimedKey(const SkiForm& form) {
  if (form.BoardMode() && Uniform(0, 9) == 0) return kSpace;
  // Head for the middle of the gate due next while it is still below the skier. Facing right
  // moves the course left, so a gate to the right comes closer; hard turns stop the skier.
  const platform::Image& gate = form.NextColour == "Red" ? form.RedGates : form.BlueGates;
  int wanted = 0;
  if (gate.Top > form.Zolvar.Top) {
    const float offset =
        (gate.Left + gate.Width() / 2) - (form.Zolvar.Left + form.Zolvar.Width() / 2);
    if (offset > 400) wanted = 1;
    if (offset < -400) wanted = -1;
  }
  const int place = LinePlace(form);
  if (place < wanted) return kRight;
  if (place > wanted) return kLeft;
  // Lined up: now and then go fast, which also tries the wide gate windows.
  if (place == 0 && Uniform(0, 3) == 0) return form.Shows(form.SFast) ? kLeft : kDown;
  return static_cast<std::uint16_t>(Uniform(0, 2) == 0 ? 38 : 0);
}

}  // namespace soak
