// event_loop.cpp -- due ticks at their own deadlines, then input, a redraw after each handler.
#include "platform/event_loop.h"

namespace platform {

EventLoop::EventLoop(Scheduler& scheduler, std::function<bool()> ended,
                     std::function<void()> redraw)
    : scheduler_(scheduler), ended_(std::move(ended)), redraw_(std::move(redraw)) {}

bool EventLoop::RunDueTicks(std::int64_t nowUs) {
  if (ended_()) return false;
  while (scheduler_.RunOneDue(nowUs)) {
    if (ended_()) return false;
    if (redraw_) redraw_();
  }
  // Whatever comes next in this wake (an input) happens at the moment the backend woke.
  if (nowUs > scheduler_.Now()) scheduler_.SetNow(nowUs);
  return true;
}

bool EventLoop::DeliverInput(std::int64_t readUs, const std::function<void()>& handler) {
  if (!RunDueTicks(readUs)) return false;
  if (handler) handler();
  if (ended_()) return false;
  if (redraw_) redraw_();
  return true;
}

}  // namespace platform
