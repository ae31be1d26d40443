// headless_platform.cpp -- the virtual clock, scripted input and the seeded random source.
#include "platform/headless/headless_platform.h"

#include <algorithm>

namespace platform {

HeadlessPlatform::HeadlessPlatform(std::uint64_t seed) : BackendServices(seed) {
  SetScreenWidthPx(1024);
  Timers().SetAfterTick([this](const Timer& timer) { AfterTick(timer); });
}

void HeadlessPlatform::ShowMessageBox(const std::string& text) { message_ = text; }

double HeadlessPlatform::NextRandom() {
  double value;
  if (!queuedRandom_.empty()) {
    value = queuedRandom_.front();
    queuedRandom_.pop_front();
  } else if (const std::optional<double> given = randomSource_ ? randomSource_() : std::nullopt) {
    value = *given;
  } else {
    value = BackendServices::NextRandom();
  }
  draws_.push_back(value);
  return value;
}

int HeadlessPlatform::Play(const Window& window) {
  Loop().Load(window);
  return 0;
}

void HeadlessPlatform::RunUntilUs(std::int64_t timeUs) {
  // Waking at each deadline in turn, the clock is never late, so nothing is ever dropped here
  // but what PlanDrop asks for.
  EventLoop& loop = Loop();
  for (auto next = loop.NextWakeUs(); next && *next <= timeUs; next = loop.NextWakeUs()) {
    if (!loop.RunDueTicks(std::max(*next, NowUs()))) return;
  }
  loop.RunDueTicks(timeUs);
}

void HeadlessPlatform::PressKey(const PictureHolder& focus, std::uint16_t keyCode,
                                std::uint16_t shift) {
  Loop().DeliverKeyTo(NowUs(), focus, keyCode, shift);
}

void HeadlessPlatform::Click(const Button& button) { Loop().DeliverClick(NowUs(), button); }

void HeadlessPlatform::PlanDrop(std::string timerName, std::int64_t atUs,
                                std::int64_t lastDroppedUs) {
  plannedDrops_.push_back(PlannedDrop{std::move(timerName), atUs, lastDroppedUs});
}

void HeadlessPlatform::AfterTick(const Timer& timer) {
  while (!plannedDrops_.empty() && plannedDrops_.front().atUs < Timers().Now()) {
    plannedDrops_.pop_front();  // its tick never came
  }
  // Drops of one moment may be planned in any order of their timers. A handler that re-armed
  // or stopped its timer made the live run drop nothing, so neither does the replay.
  for (auto plan = plannedDrops_.begin();
       plan != plannedDrops_.end() && plan->atUs == Timers().Now(); ++plan) {
    if (plan->timerName != timer.Name()) continue;
    for (Timer* candidate : Timers().Timers()) {
      if (candidate == &timer && Timers().TickKeptItsGrid()) {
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
