// scheduler.h -- every game timer on the one UI thread, ticking against absolute deadlines.
//
// The scheduler is the only place that knows time. The event loop (event_loop.h) sets its clock
// and runs the ticks that are due; the desktop window feeds it the monotonic clock, the page the
// browser's clock, the headless backend a virtual clock. Timers never run on another thread and
// never drift: a periodic timer keeps the grid of its first deadline, a late tick is handled once,
// at its own deadline, and the ticks it overran are dropped.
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

  // Drops the ticks of an enabled periodic timer that are due at or before untilUs: the next
  // tick comes at the first point of its grid after untilUs. Returns how many were dropped
  // (0 for a disabled timer, an Interval of 0, or a next tick already after untilUs). Called by
  // the scheduler for a late tick, and by a replay that repeats the drops of a live run.
  std::int64_t DropTicksUpTo(std::int64_t untilUs);

 private:
  friend class Scheduler;
  // Arming: the next tick comes one Interval from now.
  void StartFreshCount();

  Scheduler& scheduler_;
  std::string name_;
  int intervalMs_;
  bool enabled_;
  std::int64_t dueUs_ = 0;
  std::uint64_t freshCounts_ = 0;  // how often it was armed: tells a re-arming handler apart
  std::function<void()> onTimer_;
};

// What RunOneDue handled: the timer, the deadline its handler saw, and how many of its later
// ticks it overran and dropped (the last of them due at lastDroppedUs).
struct HandledTick {
  const Timer* timer = nullptr;
  std::int64_t dueUs = 0;
  std::int64_t droppedTicks = 0;
  std::int64_t lastDroppedUs = 0;
};

class Scheduler {
 public:
  // Sets the clock, in microseconds; called by the event loop only, never by the game.
  void SetNow(std::int64_t nowUs) { nowUs_ = nowUs; }
  std::int64_t Now() const { return nowUs_; }
  // The clock's reading when the backend last woke (RunOneDue's wokeUs): inside a tick handler,
  // WokeUs() - Now() is how late the tick runs. For measurements only; the game never asks.
  std::int64_t WokeUs() const { return wokeUs_; }
  // During the after-tick call: whether the handler left its timer on its grid, neither re-armed
  // nor stopped. Only then may ticks of that timer be dropped (a late tick's, or a replay's).
  bool TickKeptItsGrid() const { return tickKeptItsGrid_; }

  // The earliest deadline of any enabled timer, or nothing when no timer is enabled.
  std::optional<std::int64_t> NextDeadline() const;

  // Handles the one tick that is due first at or before wokeUs (ties in creation order), or
  // returns nothing when none is. Its handler runs with the clock at the tick's own deadline,
  // so whatever it arms counts from there, however late the backend woke. Before the handler
  // runs, the timer moves to its next grid point after wokeUs: the ticks this late one overran
  // are dropped, never run back to back. A handler that re-arms or disables its own timer wins,
  // and then nothing counts as dropped.
  std::optional<HandledTick> RunOneDue(std::int64_t wokeUs);

  // Called after every handled tick, with the timer that ticked (traces and frame updates).
  void SetAfterTick(std::function<void(const Timer&)> afterTick) {
    afterTick_ = std::move(afterTick);
  }
  // Called after a handled tick (and its after-tick call) that dropped ticks of its timer: a
  // live recording states the drop so that its replay repeats it (Timer::DropTicksUpTo).
  void SetTicksDropped(std::function<void(const HandledTick&)> ticksDropped) {
    ticksDropped_ = std::move(ticksDropped);
  }

  const std::vector<Timer*>& Timers() const { return timers_; }

 private:
  friend class Timer;
  std::int64_t nowUs_ = 0;
  std::int64_t wokeUs_ = 0;
  bool tickKeptItsGrid_ = false;
  std::vector<Timer*> timers_;
  std::function<void(const Timer&)> afterTick_;
  std::function<void(const HandledTick&)> ticksDropped_;
};

}  // namespace platform
