// headless_platform.cpp -- the virtual clock, scripted input and the seeded random source.
#include "platform/headless/headless_platform.h"

#include <algorithm>

namespace platform {

HeadlessPlatform::HeadlessPlatform(std::uint64_t seed)
    : loop_(
          scheduler_, [this] { return ended_; }, nullptr),
      generator_(seed) {
  scheduler_.SetAfterTick([this](const Timer& timer) { AfterTick(timer); });
}

float HeadlessPlatform::ScreenWidthTwips() {
  return static_cast<float>(screenWidthPx_) * kTwipsPerPixel;
}

void HeadlessPlatform::MessageBox(const std::string& text) { message_ = text; }

double HeadlessPlatform::Random() {
  double value;
  if (!queuedRandom_.empty()) {
    value = queuedRandom_.front();
    queuedRandom_.pop_front();
  } else if (const std::optional<double> given = randomSource_ ? randomSource_() : std::nullopt) {
    value = *given;
  } else {
    value = generator_.Next();
  }
  draws_.push_back(value);
  return value;
}

void HeadlessPlatform::Start(const Window& window) {
  scheduler_.SetNow(0);
  if (window.Load) window.Load();
}

void HeadlessPlatform::RunUntilUs(std::int64_t timeUs) {
  // Waking at each deadline in turn, the clock is never late, so nothing is ever dropped here
  // but what PlanDrop asks for.
  for (auto next = loop_.NextWakeUs(); next && *next <= timeUs; next = loop_.NextWakeUs()) {
    if (!loop_.RunDueTicks(std::max(*next, scheduler_.Now()))) return;
  }
  loop_.RunDueTicks(timeUs);
}

void HeadlessPlatform::PressKey(const PictureHolder& focus, std::uint16_t keyCode,
                                std::uint16_t shift) {
  loop_.DeliverInput(scheduler_.Now(), [&] {
    if (focus.KeyDown) focus.KeyDown(keyCode, shift);
  });
}

void HeadlessPlatform::Click(const Button& button) {
  loop_.DeliverInput(scheduler_.Now(), [&] {
    if (button.Click) button.Click();
  });
}

void HeadlessPlatform::PlanDrop(std::string timerName, std::int64_t atUs,
                                std::int64_t lastDroppedUs) {
  plannedDrops_.push_back(PlannedDrop{std::move(timerName), atUs, lastDroppedUs});
}

void HeadlessPlatform::AfterTick(const Timer& timer) {
  while (!plannedDrops_.empty() && plannedDrops_.front().atUs < scheduler_.Now()) {
    plannedDrops_.pop_front();  // its tick never came
  }
  // Drops of one moment may be planned in any order of their timers. A handler that re-armed
  // or stopped its timer made the live run drop nothing, so neither does the replay.
  for (auto plan = plannedDrops_.begin();
       plan != plannedDrops_.end() && plan->atUs == scheduler_.Now(); ++plan) {
    if (plan->timerName != timer.Name()) continue;
    for (Timer* candidate : scheduler_.Timers()) {
      if (candidate == &timer && scheduler_.TickKeptItsGrid()) {
        candidate->DropTicksUpTo(plan->lastDroppedUs);
      }
    }
    plannedDrops_.erase(plan);
    break;
  }
  if (afterTick_) afterTick_(timer);
}

std::vector<double> HeadlessPlatform::TakeDraws() {
  std::vector<double> draws;
  draws.swap(draws_);
  return draws;
}

std::optional<std::string> HeadlessPlatform::TakeMessage() {
  std::optional<std::string> message;
  message.swap(message_);
  return message;
}

}  // namespace platform
