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

void Timer::StartFreshCount() { dueUs_ = scheduler_.Now() + std::int64_t{intervalMs_} * kUsPerMs; }

std::optional<std::int64_t> Scheduler::NextDeadline() const {
  std::optional<std::int64_t> next;
  for (const Timer* timer : timers_) {
    if (timer->enabled_ && (!next || timer->dueUs_ < *next)) next = timer->dueUs_;
  }
  return next;
}

bool Scheduler::RunOneDue() {
  Timer* due = nullptr;
  // Strictly earlier wins, so among equal deadlines the first created ticks first.
  for (Timer* timer : timers_) {
    if (timer->enabled_ && timer->dueUs_ <= nowUs_ && (!due || timer->dueUs_ < due->dueUs_)) {
      due = timer;
    }
  }
  if (!due) return false;

  const std::int64_t periodUs = std::int64_t{due->intervalMs_} * kUsPerMs;
  if (periodUs > 0) {
    // Stay on the grid of the first deadline. A tick that comes so late that its successor's
    // time has passed too is handled once; the successors it overran are dropped, not replayed.
    std::int64_t next = due->dueUs_ + periodUs;
    if (next <= nowUs_) next += ((nowUs_ - next) / periodUs + 1) * periodUs;
    due->dueUs_ = next;
  } else {
    due->dueUs_ = nowUs_;
  }
  if (due->onTimer_) due->onTimer_();
  if (afterTick_) afterTick_(*due);
  return true;
}

}  // namespace platform
