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
  // window's size), or a view without pixels when there is nothing to draw into now (the next
  // full redraw draws it all).
  virtual PixelView BeginFrame() = 0;
  // `rect`, inside the view, has just been composed: the backend's own step for it, if any
  // (turning it into the screen's pixel layout, copying it out).
  virtual void Composed(const PixelRect& /*rect*/) {}
  // Shows the frame's rectangles, all composed; called after every BeginFrame that lent pixels,
  // with no rectangles when nothing of the frame lay on the screen.
  virtual void EndFrame(const std::vector<PixelRect>& rects) = 0;
};

// Draws one window design onto one screen. Called by the backend after every handler (Update)
// and when the screen has lost its pixels (RedrawAll).
class FramePainter {
 public:
  // observers: told of every frame drawn (play_observer.h), or none; it must outlive this.
  FramePainter(const Window& design, Screen& screen, const PlayObservers* observers = nullptr)
      : design_(design), screen_(screen), observers_(observers) {}

  // Draws what changed since the last frame, if anything did.
  void Update();
  // Draws every pixel again: the window was uncovered, or its pixels were made anew.
  void RedrawAll();
  // The backend's clock, once it runs, for the observers' FramePresented; frames drawn before
  // it is set (the first) are reported at 0, the clock's zero.
  void SetClock(std::function<std::int64_t()> clockUs) { clockUs_ = std::move(clockUs); }

  // The window's size in pixels.
  int WidthPx() const { return static_cast<int>(design_.Width) / kTwipsPerPixel; }
  int HeightPx() const { return static_cast<int>(design_.Height) / kTwipsPerPixel; }

 private:
  void Draw(const std::vector<PixelRect>& regions);

  const Window& design_;
  Screen& screen_;
  const PlayObservers* observers_;
  std::function<std::int64_t()> clockUs_;
  DamageTracker damage_;
};

}  // namespace platform
