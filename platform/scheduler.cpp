// scheduler.cpp -- absolute-deadline timers: fresh counts on arming, no drift, no catch-up bursts.
#include "platform/scheduler.h"

#include <algorithm>

namespace platform {

namespace {
constexpr std::int64_t kUsPerMs = 1000;
}

Timer::Timer(Scheduler& scheduler, std::string name, int intervalMs, bool enabled,
             std::function<void()> onTimer)
    : scheduler_(scheduler),
      name_(std::move(name)),
      intervalMs_(intervalMs),
      enabled_(false),
      onTimer_(std::move(onTimer)) {
  scheduler_.timers_.push_back(this);
  SetEnabled(enabled);
}

Timer::~Timer() {
  auto& timers = scheduler_.timers_;
  timers.erase(std::remove(timers.begin(), timers.end(), this), timers.end());
}

void Timer::SetInterval(int intervalMs) {
  intervalMs_ = intervalMs;
  if (enabled_) StartFreshCount();
}

void Timer::SetEnabled(bool enabled) {
  enabled_ = enabled;
  if (enabled_) StartFreshCount();
}

void Timer::StartFreshCount() {
  dueUs_ = scheduler_.Now() + std::int64_t{intervalMs_} * kUsPerMs;
  ++freshCounts_;
}

std::int64_t Timer::DropTicksUpTo(std::int64_t untilUs) {
  const std::int64_t periodUs = std::int64_t{intervalMs_} * kUsPerMs;
  if (!enabled_ || periodUs <= 0 || dueUs_ > untilUs) return 0;
  const std::int64_t dropped = (untilUs - dueUs_) / periodUs + 1;
  dueUs_ += dropped * periodUs;
  return dropped;
}

std::optional<std::int64_t> Scheduler::NextDeadline() const {
  std::optional<std::int64_t> next;
  for (const Timer* timer : timers_) {
    if (timer->enabled_ && (!next || timer->dueUs_ < *next)) next = timer->dueUs_;
  }
  return next;
}

std::optional<HandledTick> Scheduler::RunOneDue(std::int64_t wokeUs) {
  wokeUs_ = wokeUs;
  Timer* due = nullptr;
  // Strictly earlier wins, so among equal deadlines the first created ticks first.
  for (Timer* timer : timers_) {
    if (timer->enabled_ && timer->dueUs_ <= wokeUs && (!due || timer->dueUs_ < due->dueUs_)) {
      due = timer;
    }
  }
  if (!due) return std::nullopt;

  HandledTick handled;
  handled.timer = due;
  handled.dueUs = due->dueUs_;
  // The clock never goes back: a tick armed with Interval 0 is due the moment it was armed.
  if (handled.dueUs > nowUs_) nowUs_ = handled.dueUs;
  // Stay on the grid of the first deadline; the successors that are already due as well were
  // overran by this late tick and are dropped.
  const std::int64_t periodUs = std::int64_t{due->intervalMs_} * kUsPerMs;
  due->dueUs_ = handled.dueUs + periodUs;
  handled.droppedTicks = due->DropTicksUpTo(wokeUs);
  handled.lastDroppedUs = due->dueUs_ - periodUs;

  const std::uint64_t freshCountsBefore = due->freshCounts_;
  if (due->onTimer_) due->onTimer_();
  tickKeptItsGrid_ = due->enabled_ && due->freshCounts_ == freshCountsBefore;
  if (!tickKeptItsGrid_) handled.droppedTicks = 0;
  if (afterTick_) afterTick_(*due);
  if (handled.droppedTicks > 0 && ticksDropped_) ticksDropped_(handled);
  return handled;
}

}  // namespace platform
