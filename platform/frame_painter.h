// frame_painter.h -- the one step from a handler's changes to the screen, for every backend:
// what changed (the damage tracker), clipped to the screen, composed, handed to the screen.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/damage_tracker.h"
#include "platform/pixels.h"
#include "platform/platform.h"
#include "platform/play_observer.h"

namespace platform {

// How rectangles of pixels reach a backend's screen: the one thing about drawing a backend says.
class Screen {
 public:
  virtual ~Screen() = default;
  // Lends the block of pixels the next frame is composed into (the window's pixels, at least the
  // window's size), or a view without pixels when there is nothing to draw into now: the painter
  // then keeps what it owed and draws the whole window at the next frame.
  virtual PixelView BeginFrame() = 0;
  // Whether the screen takes a frame now; a compositor asks for each one (a frame callback),
  // and a hidden window is asked for none. While it does not, the painter draws nothing and what
  // changed waits; the backend reports the moment it takes one again as an input (for a desktop
  // backend DesktopInput::Other), whose redraw draws what waited.
  virtual bool ReadyForFrame() const { return true; }
  // `rect`, inside the view, has just been composed: the backend's own step for it, if any
  // (turning it into the screen's pixel layout, making the top byte opaque, copying it out).
  virtual void Composed(const PixelRect& /*rect*/) {}
  // Shows the frame's rectangles, all composed; called after every BeginFrame that lent pixels,
  // with no rectangles when nothing of the frame lay on the screen.
  virtual void EndFrame(const std::vector<PixelRect>& rects) = 0;
};

// The clock of play on a backend's real clock: 0 until Start, then the microseconds since Start.
// Start is called once, right after the window's first whole frame has been handed to the screen
// (game_on_screen.h does it), so the timers count from the moment the player first sees the game.
class PlayClock {
 public:
  // monotonicUs: the backend's monotonic clock in microseconds from any origin, never going back.
  explicit PlayClock(std::function<std::int64_t()> monotonicUs)
      : monotonicUs_(std::move(monotonicUs)) {}

  void Start() {
    originUs_ = monotonicUs_();
    started_ = true;
  }
  std::int64_t NowUs() const { return started_ ? monotonicUs_() - originUs_ : 0; }

 private:
  std::function<std::int64_t()> monotonicUs_;
  std::int64_t originUs_ = 0;
  bool started_ = false;
};

// Draws one window design onto one screen, telling the observers of every frame at the clock's
// reading. Called by the shared code after every handler (Update) and when the screen has lost
// its pixels (RedrawAll).
class FramePainter {
 public:
  // observers: told of every frame drawn (play_observer.h); an empty set for a window nobody
  // watches (the game's own message box). clock: the reading each frame is reported at. All of
  // them must outlive the painter.
  FramePainter(const Window& design, Screen& screen, const PlayObservers& observers,
               const PlayClock& clock)
      : design_(design), screen_(screen), observers_(observers), clock_(clock) {}

  // Draws what changed since the last frame, if anything did (everything, when the last frame
  // found the screen without pixels); nothing while the screen is not ready for a frame.
  void Update();
  // Draws every pixel again: the window was uncovered, or its pixels were made anew (once the
  // screen is ready for a frame, if it is not now).
  void RedrawAll();

  // The window's size in pixels.
  int WidthPx() const { return static_cast<int>(design_.Width) / kTwipsPerPixel; }
  int HeightPx() const { return static_cast<int>(design_.Height) / kTwipsPerPixel; }

 private:
  void Draw(const std::vector<PixelRect>& regions);

  const Window& design_;
  Screen& screen_;
  const PlayObservers& observers_;
  const PlayClock& clock_;
  DamageTracker damage_;
  // The last frame found no pixels to draw into, or a whole frame waits for the screen: the next
  // frame draws the whole window.
  bool owesWholeFrame_ = false;
};

}  // namespace platform
