// play_observer.h -- what a backend tells a program that watches the game play: each event it
// delivers, the random values drawn, the messages shown, the ticks dropped, the frames drawn.
//
// WHO USES IT: programs built on the game's own main that measure or record it (the live
// recorder, the game benchmark; main_hooks.h attaches them), never the game. Every backend
// reports through it the same way: the event loop and start-up (event_loop.h) report the events
// and drops, the services (backend.h) the draws and messages, the frame painter the frames.
// Observers only watch: a backend with none behaves exactly as one with any.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/pixels.h"
#include "platform/platform.h"
#include "platform/scheduler.h"

namespace platform {

// One event a backend handed to the game.
struct PlayEvent {
  enum class Kind { kLoad, kTick, kKey, kClick };
  Kind kind = Kind::kLoad;
  // The clock the handler sees, in microseconds of the backend's clock (zero at the first frame):
  // a tick's own deadline, the reading at which an input was read, 0 for Load.
  std::int64_t clockUs = 0;
  // The reading of the wake that delivered it: wokeUs - clockUs is how late a tick ran.
  std::int64_t wokeUs = 0;
  const Timer* timer = nullptr;  // kTick: the timer that ticked
  std::uint16_t keyCode = 0;     // kKey: the virtual key code and shift state the bar receives
  std::uint16_t shift = 0;
  const Button* button = nullptr;  // kClick: the button clicked
};

// Every call comes on the game's one thread, in the order things happen. The default of each
// is to do nothing.
class PlayObserver {
 public:
  virtual ~PlayObserver() = default;

  // Before the handler of Load, a key or a click runs (not before ticks: a tick is reported once
  // it has run, with its deadline and its wake).
  virtual void Delivering(const PlayEvent& /*event*/) {}
  // After the handler of any event and before its redraw; the services' Ended() says whether it
  // ended the program.
  virtual void Delivered(const PlayEvent& /*event*/) {}
  // A value Services::Random() returns, as the game draws it.
  virtual void RandomDrawn(double /*value*/) {}
  // A text the game shows in a message box, before the box is shown.
  virtual void MessageShown(const std::string& /*text*/) {}
  // A late tick overran later ticks of its timer, reported after the tick's Delivered.
  virtual void TicksDropped(const HandledTick& /*drop*/) {}
  // A frame of the game's window begins: the backend is about to compose it.
  virtual void FrameBegun() {}
  // The frame's rectangles (in window pixels) are composed and about to be handed to the screen.
  virtual void FrameComposed(const std::vector<PixelRect>& /*rects*/) {}
  // They have been handed over, at presentedUs on the backend's clock (0 for the first frame:
  // the clock starts when it is on the screen).
  virtual void FramePresented(const std::vector<PixelRect>& /*rects*/,
                              std::int64_t /*presentedUs*/) {}
  // The backend stops delivering events: the game ended, or the window was closed; clockUs is the
  // clock's last reading.
  virtual void PlayEnded(std::int64_t /*clockUs*/) {}
};

// The observers of one game, called in the order they were added.
class PlayObservers {
 public:
  void Add(PlayObserver& observer) { observers_.push_back(&observer); }
  bool Empty() const { return observers_.empty(); }

  // Calls `report` on every observer: observers.Each([&](PlayObserver& o) { o.RandomDrawn(v); }).
  template <typename Report>
  void Each(const Report& report) const {
    for (PlayObserver* observer : observers_) report(*observer);
  }

 private:
  std::vector<PlayObserver*> observers_;
};

}  // namespace platform
