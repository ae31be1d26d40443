// event_loop.h -- the one order of events of every backend: due ticks, then input, a redraw after
// each handler, nothing after End.
//
// WHO CALLS IT: every backend, each time it wakes. The SDL2 window calls it when its event wait
// returns, the headless backend at each virtual deadline, the browser from its timeout and input
// callbacks. A backend decides only how it waits and where its clock comes from; it reads its
// clock once per wake and hands the reading in (microseconds, never less than the last one).
//
// WHAT IT PROMISES:
// 1. Ticks first: every tick due at or before the moment given runs before an input read at that
//    moment, earliest deadline first, ties in the order the timers were created.
// 2. A tick handler sees the clock at its own deadline, however late the backend woke, so a timer
//    it arms counts from that deadline; a late tick therefore behaves exactly like a punctual one.
// 3. A tick so late that its timer's next deadlines have passed too runs once; the ticks it
//    overran are dropped, never run back to back (no burst after a stall). The scheduler reports
//    each drop (Scheduler::SetTicksDropped) so a recording can state it and a replay repeat it.
// 4. An input handler sees the clock at the moment the input was read.
// 5. After every handler (tick or input) the redraw callback runs, unless the handler ended the
//    program.
// 6. Once the program has ended (Services::End), no tick, input or redraw is delivered again.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "platform/scheduler.h"

namespace platform {

class EventLoop {
 public:
  // ended: whether the program has ended (the backend's End() was called).
  // redraw: draws what the last handler changed; may be empty (the headless backend draws on
  // demand).
  EventLoop(Scheduler& scheduler, std::function<bool()> ended, std::function<void()> redraw);

  // The backend woke at nowUs: runs every tick due by then (promises 1, 2, 3, 5) and leaves the
  // clock at nowUs. Returns false once the program has ended.
  bool RunDueTicks(std::int64_t nowUs);

  // The backend read one input at readUs: runs the ticks due by then, then `handler` with the
  // clock at readUs, then the redraw. Returns false once the program has ended (and then calls
  // nothing).
  bool DeliverInput(std::int64_t readUs, const std::function<void()>& handler);

  // The latest moment the backend should wake: the next deadline, or nothing when no timer is
  // enabled and only input can wake it.
  std::optional<std::int64_t> NextWakeUs() const { return scheduler_.NextDeadline(); }

  bool Ended() const { return ended_(); }

 private:
  Scheduler& scheduler_;
  std::function<bool()> ended_;
  std::function<void()> redraw_;
};

}  // namespace platform
