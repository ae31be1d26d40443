// event_loop.h -- the one order of events of every backend: due ticks, then input, a redraw after
// each handler, nothing after End.
//
// WHO CALLS IT: the shared code of every backend (desktop.h, game_on_screen.h) and the backends
// themselves, each time they wake, with the clock's reading (backend.h lists a backend's duties).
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
// 6. Once the program has ended (Services::End), no tick, input or redraw is delivered again, and
//    the loop has stopped (Stop) by itself: the observers are told that play ended.
// 7. Observers (play_observer.h), when there are any, see every event it delivers: Load, each
//    key and click before and after its handler, each tick after it, then the ticks it dropped.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "platform/platform.h"
#include "platform/play_observer.h"
#include "platform/scheduler.h"

namespace platform {

class EventLoop {
 public:
  // ended: whether the program has ended (the backend's End() was called).
  // redraw: draws what the last handler changed; may be empty (the headless backend draws on
  // demand).
  EventLoop(Scheduler& scheduler, std::function<bool()> ended, std::function<void()> redraw);

  // Start-up, before the backend shows anything: runs window.Load with the clock at 0 and keeps
  // the window for the keys (DeliverKey). Returns false if Load ended the program, and the loop
  // has then stopped: the backend shows nothing at all (the narrow-screen message ends the game
  // before its window). Otherwise the backend shows the game (game_on_screen.h).
  bool Load(const Window& window);

  // The backend woke at nowUs: runs every tick due by then (promises 1, 2, 3, 5) and leaves the
  // clock at nowUs. Returns false once the program has ended.
  bool RunDueTicks(std::int64_t nowUs);

  // The backend read one input at readUs: runs the ticks due by then, then `handler` with the
  // clock at readUs, then the redraw. Returns false once the program has ended (and then calls
  // nothing).
  bool DeliverInput(std::int64_t readUs, const std::function<void()>& handler);

  // A key press read at readUs, as a virtual key code (key_codes.h) and shift state: it goes to
  // the score bar, which holds the keyboard focus for the whole game. A code of 0 (a key the
  // game has no code for) is not delivered. Returns false once the program has ended.
  bool DeliverKey(std::int64_t readUs, std::uint16_t keyCode, std::uint16_t shift);

  // A key press read at readUs for `focus` (a holder the script names: the headless backend's
  // PressKey), whatever its code. Returns false once the program has ended.
  bool DeliverKeyTo(std::int64_t readUs, const PictureHolder& focus, std::uint16_t keyCode,
                    std::uint16_t shift);

  // A click of `button` (pressed and released over it) read at readUs. Returns false once the
  // program has ended.
  bool DeliverClick(std::int64_t readUs, const Button& button);

  // Play ends: tells the observers, once. The loop calls it itself when a handler has ended the
  // program; the shared desktop play calls it when the window was asked to close.
  void Stop();

  // Replaces the redraw callback: a backend whose window opens after start-up sets it then.
  void SetRedraw(std::function<void()> redraw) { redraw_ = std::move(redraw); }

  // The observers of the game, or none; they must outlive the loop.
  void SetObservers(const PlayObservers* observers) { observers_ = observers; }

  // The latest moment the backend should wake: the next deadline, or nothing when no timer is
  // enabled and only input can wake it.
  std::optional<std::int64_t> NextWakeUs() const { return scheduler_.NextDeadline(); }

  // How long a backend that read its clock at nowUs waits for the next deadline, in whole
  // milliseconds rounded up (a wake a millisecond early would find nothing due and wait again);
  // -1 when no timer is enabled and only input can wake it.
  int WaitMs(std::int64_t nowUs) const;

  bool Ended() const { return ended_(); }

 private:
  // False once the program has ended, having stopped the loop.
  bool GoesOn();
  // Runs one input handler with the observers told before and after.
  bool DeliverObserved(const PlayEvent& event, const std::function<void()>& handler);
  template <typename Report>
  void Tell(const Report& report) const {
    if (observers_ != nullptr) observers_->Each(report);
  }

  Scheduler& scheduler_;
  std::function<bool()> ended_;
  std::function<void()> redraw_;
  const Window* window_ = nullptr;
  const PlayObservers* observers_ = nullptr;
  bool stopped_ = false;
};

}  // namespace platform
