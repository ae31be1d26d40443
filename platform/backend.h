// backend.h -- what every backend shares, and the short list of what a backend supplies itself.
//
// A BACKEND SUPPLIES FOUR THINGS, and only these:
// 1. How it waits: until the next deadline, EventLoop::WaitMs (whole milliseconds, rounded up;
//    -1 when only input can wake it), or until input arrives, whichever comes first; then it
//    hands the wake to the loop (EventLoop::RunDueTicks). A backend that cannot block (a page)
//    arms a timeout for the same moment instead, anew after every handler.
// 2. Where its clock comes from: one monotonic reading in microseconds per wake, never going
//    back, zero when the first frame is on the screen (after EventLoop::Load and the first
//    FramePainter::RedrawAll).
// 3. How rectangles of pixels reach the screen: a Screen (frame_painter.h) that lends a block of
//    0x00RRGGBB pixels to compose into and shows the rectangles composed in it; the backend's
//    FramePainter calls it after every handler (EventLoop::SetRedraw).
// 4. How input arrives: each key press as a virtual key code (key_codes.h, with the keypad rule
//    of keypad.h) and its shift state, handed to EventLoop::DeliverKey, which gives it to the
//    score bar; each left press and release at a window pixel to PushButtons (push_buttons.h),
//    and the button it clicks to EventLoop::DeliverClick; anything else that wakes it to
//    EventLoop::DeliverInput with no handler, so the ticks due by then run.
// Besides these it shows a message box (ShowMessageBox; message_box_window.h is the game's own,
// for a backend whose system has none) and says how wide the screen is (SetScreenWidthPx).
// Everything else is here and in event_loop.h: the services' bookkeeping (the one scheduler,
// End, the ended flag, the seeded random source), start-up (EventLoop::Load: Load first, nothing
// shown if it ended the program), the order of events, the routing of keys to the score bar,
// and the step from damage to the screen (frame_painter.h).
//
// ONE ENTRY POINT: each backend's services implement Play(window): start-up, the window shown,
// its events delivered until the game ends, the exit code returned (a page returns at once and
// goes on in the browser's callbacks; the headless backend returns after start-up and is then
// driven by hand).
//
// OBSERVERS (play_observer.h): AddObserver, before the game is built, lets a program watch every
// event delivered with its time, the random values drawn, the messages, the drops and the
// frames. Every backend reports the same way, through the code here; the game never knows.
#pragma once

#include <cstdint>
#include <string>

#include "platform/event_loop.h"
#include "platform/platform.h"
#include "platform/play_observer.h"
#include "platform/scheduler.h"
#include "platform/uniform_random.h"

namespace platform {

// The Services of every backend: the scheduler, the ended flag and the random source, with the
// observers told of each value drawn and each message shown.
class BackendServices : public Services {
 public:
  // seed: the seed of the uniform sequence (uniform_random.h) Random() draws from; a game played
  // by a person is seeded from the system (SystemSeed).
  explicit BackendServices(std::uint64_t seed);
  virtual ~BackendServices() = default;
  // The event loop and the timers hold on to this very object.
  BackendServices(const BackendServices&) = delete;
  BackendServices& operator=(const BackendServices&) = delete;

  float ScreenWidthTwips() final { return static_cast<float>(screenWidthPx_ * kTwipsPerPixel); }
  void MessageBox(const std::string& text) final;
  double Random() final;
  void End() final { ended_ = true; }
  Scheduler& Timers() final { return scheduler_; }
  const Scheduler& Timers() const { return scheduler_; }

  bool Ended() const { return ended_; }
  int ScreenWidthPx() const { return screenWidthPx_; }
  // Set once, before the game is built: the screen of the game's screen check.
  void SetScreenWidthPx(int widthPx) { screenWidthPx_ = widthPx; }

  // Adds a watcher of the game; call before the game is built, so that it sees every draw.
  void AddObserver(PlayObserver& observer) { observers_.Add(observer); }
  const PlayObservers& Observers() const { return observers_; }

  // THE ENTRY POINT, the same in every backend: called once by main, after the game has built
  // its elements on these services. Runs start-up (Loop().Load), shows the window and delivers
  // its events until the game ends; returns the exit code: 0 when the game ended, 1 when no
  // window could be shown (with the reason said). A backend that cannot block (a page) returns
  // 0 at once and goes on in its callbacks; the headless one returns after start-up and is then
  // driven by hand.
  virtual int Play(const Window& window) = 0;

  // The one event loop (event_loop.h) of this game, with the observers attached, on which the
  // backend delivers every event.
  EventLoop& Loop() { return loop_; }

 protected:
  // The backend's message box: modal where the backend can wait for the player (its return
  // means the box was closed), shown and returned from at once where it cannot (a page).
  virtual void ShowMessageBox(const std::string& text) = 0;
  // The next value of the sequence; a backend replaying a run gives the recorded values first.
  virtual double NextRandom() { return generator_.Next(); }

 private:
  UniformRandom generator_;
  Scheduler scheduler_;
  PlayObservers observers_;
  EventLoop loop_;
  int screenWidthPx_ = 0;
  bool ended_ = false;
};

// 64 bits from the system's random source: the seed of a game no one asked to repeat.
std::uint64_t SystemSeed();

}  // namespace platform
