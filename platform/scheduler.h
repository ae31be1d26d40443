// scheduler.h -- every game timer on the one UI thread, ticking against absolute deadlines.
//
// The scheduler is the only place that knows time. A backend sets the clock (SetNow) and asks
// for the next deadline; the real backend feeds it the monotonic clock, the headless one a
// virtual clock. Timers never run on another thread and never drift: a periodic timer keeps the
// grid of its first deadline, a late tick is handled once and the ticks it missed are dropped.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class Scheduler;

// A timer of the game window: Interval in milliseconds, Enabled flag, and its Timer event.
// Arming it (setting Enabled true, whether or not it already was, or writing Interval while it
// is enabled) starts a fresh count: the next tick comes one Interval after that moment. An
// Interval of 0 makes the tick due at once, after the handler that armed it.
class Timer {
 public:
  // Timers due at the same moment tick in the order they were created on the scheduler.
  Timer(Scheduler& scheduler, std::string name, int intervalMs, bool enabled,
        std::function<void()> onTimer);
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;
  ~Timer();

  int Interval() const { return intervalMs_; }
  void SetInterval(int intervalMs);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  const std::string& Name() const { return name_; }
  // When the next tick is due, in microseconds of the scheduler's clock (meaningful if Enabled).
  std::int64_t DueUs() const { return dueUs_; }

 private:
  friend class Scheduler;
  // Arming: the next tick comes one Interval from now.
  void StartFreshCount();

  Scheduler& scheduler_;
  std::string name_;
  int intervalMs_;
  bool enabled_;
  std::int64_t dueUs_ = 0;
  std::function<void()> onTimer_;
};

class Scheduler {
 public:
  // Sets the clock, in microseconds; called by the backend only, never by the game.
  void SetNow(std::int64_t nowUs) { nowUs_ = nowUs; }
  std::int64_t Now() const { return nowUs_; }

  // The earliest deadline of any enabled timer, or nothing when no timer is enabled.
  std::optional<std::int64_t> NextDeadline() const;

  // Handles the one tick that is due first at or before Now() (ties in creation order) and
  // reports whether there was one. Before the handler runs the timer is moved to its next
  // grid point after Now(), so a handler that re-arms or disables its own timer wins.
  bool RunOneDue();

  // Called after every handled tick, with the timer that ticked (traces and frame updates).
  void SetAfterTick(std::function<void(const Timer&)> afterTick) {
    afterTick_ = std::move(afterTick);
  }

  const std::vector<Timer*>& Timers() const { return timers_; }

 private:
  friend class Timer;
  std::int64_t nowUs_ = 0;
  std::vector<Timer*> timers_;
  std::function<void(const Timer&)> afterTick_;
};

}  // namespace platform
