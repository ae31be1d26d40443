// event_loop.cpp -- due ticks at their own deadlines, then input, a redraw after each handler.
#include "platform/event_loop.h"

#include <algorithm>
#include <climits>

namespace platform {

// Runs the game's handlers one at a time, with a check for the program's end between each handler
// and its redraw. Keys and clicks pass through DeliverObserved, which adds the reports, into
// DeliverInput, which runs the due ticks first. GoesOn is the shared gate that stops the loop.
// Load must come before DeliverKey can reach the score bar, since it stores the window.
EventLoop::EventLoop(Scheduler& scheduler, std::function<bool()> ended,
                     std::function<void()> redraw)
    : scheduler_(scheduler), ended_(std::move(ended)), redraw_(std::move(redraw)) {}

bool EventLoop::Load(const Window& window) {
  // Only the address is kept, so the window must outlive the loop's use of it.
  window_ = &window;
  scheduler_.SetNow(0);
  PlayEvent event;
  event.kind = PlayEvent::Kind::kLoad;
  Tell([&](PlayObserver& observer) { observer.Delivering(event); });
  if (window.Load) window.Load();
  Tell([&](PlayObserver& observer) { observer.Delivered(event); });
  return GoesOn();
}

int EventLoop::WaitMs(std::int64_t nowUs) const {
  const std::optional<std::int64_t> deadlineUs = scheduler_.NextDeadline();
  if (!deadlineUs) return -1;
  constexpr std::int64_t kUsPerMs = 1000;
  // A deadline already past gives a wait of 0, never a negative one that would read as "no timer".
  const std::int64_t waitUs = std::max<std::int64_t>(0, *deadlineUs - nowUs);
  // A wait of 1500 us gives (1500 + 999) / 1000 = 2 ms. The cap keeps the cast within int.
  return static_cast<int>(std::min<std::int64_t>((waitUs + kUsPerMs - 1) / kUsPerMs, INT_MAX));
}

bool EventLoop::GoesOn() {
  if (!ended_()) return true;
  Stop();
  return false;
}

bool EventLoop::RunDueTicks(std::int64_t nowUs) {
  // Checked before the first tick too, because the program may have ended since the last wake.
  if (!GoesOn()) return false;
  while (const std::optional<HandledTick> handled = scheduler_.RunOneDue(nowUs)) {
    if (observers_ != nullptr) {
      PlayEvent event;
      event.kind = PlayEvent::Kind::kTick;
      // A tick due at 5000 and run by a wake at 7200 reports both: clockUs 5000, wokeUs 7200.
      event.clockUs = handled->dueUs;
      event.wokeUs = nowUs;
      event.timer = handled->timer;
      Tell([&](PlayObserver& observer) { observer.Delivered(event); });
      if (handled->droppedTicks > 0) {
        Tell([&](PlayObserver& observer) { observer.TicksDropped(*handled); });
      }
    }
    if (!GoesOn()) return false;
    if (redraw_) redraw_();
  }
  // Whatever comes next in this wake (an input) happens at the moment the backend woke.
  if (nowUs > scheduler_.Now()) scheduler_.SetNow(nowUs);
  return true;
}

bool EventLoop::DeliverInput(std::int64_t readUs, const std::function<void()>& handler) {
  if (!RunDueTicks(readUs)) return false;
  if (handler) handler();
  if (!GoesOn()) return false;
  if (redraw_) redraw_();
  return true;
}

bool EventLoop::DeliverObserved(const PlayEvent& event, const std::function<void()>& handler) {
  if (observers_ == nullptr) return DeliverInput(event.clockUs, handler);
  // The reports sit inside the handler so that the ticks due by then are reported before
  // Delivering. Capturing by reference works because DeliverInput calls the handler before it
  // returns.
  return DeliverInput(event.clockUs, [&] {
    Tell([&](PlayObserver& observer) { observer.Delivering(event); });
    handler();
    Tell([&](PlayObserver& observer) { observer.Delivered(event); });
  });
}

bool EventLoop::DeliverKey(std::int64_t readUs, std::uint16_t keyCode, std::uint16_t shift) {
  const PictureHolder* bar = window_ != nullptr ? window_->bar : nullptr;
  // A key the game cannot receive is an input all the same: the ticks due by then run.
  if (keyCode == 0 || bar == nullptr) return DeliverInput(readUs, nullptr);
  return DeliverKeyTo(readUs, *bar, keyCode, shift);
}

bool EventLoop::DeliverKeyTo(std::int64_t readUs, const PictureHolder& focus, std::uint16_t keyCode,
                             std::uint16_t shift) {
  // No event is reported for a holder without a key handler, but due ticks and the redraw still
  // run.
  if (!focus.KeyDown) return DeliverInput(readUs, nullptr);
  PlayEvent event;
  event.kind = PlayEvent::Kind::kKey;
  event.clockUs = event.wokeUs = readUs;
  event.keyCode = keyCode;
  event.shift = shift;
  return DeliverObserved(event, [&] { focus.KeyDown(keyCode, shift); });
}

bool EventLoop::DeliverClick(std::int64_t readUs, const Button& button) {
  PlayEvent event;
  event.kind = PlayEvent::Kind::kClick;
  event.clockUs = event.wokeUs = readUs;
  event.button = &button;
  return DeliverObserved(event, [&] {
    if (button.Click) button.Click();
  });
}

void EventLoop::Stop() {
  if (stopped_) return;
  // Set before the observers are told, so a Stop called from PlayEnded returns at once.
  stopped_ = true;
  Tell([&](PlayObserver& observer) { observer.PlayEnded(scheduler_.Now()); });
}

}  // namespace platform
