// game_on_screen.h -- the game's window on a backend's screen from its first frame on: drawn
// whole, then the clock started and a redraw after every handler. The one order of showing the
// game.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/backend.h"
#include "platform/frame_painter.h"
#include "platform/platform.h"

namespace platform {

class GameOnScreen {
 public:
  // Made by a backend's start-up once EventLoop::Load has run and the window is open on
  // `screen`: draws the window whole and hands it to the screen. Every frame is reported to the
  // services' observers, at the clock's reading. monotonicUs: the backend's monotonic clock
  // (PlayClock).
  GameOnScreen(BackendServices& services, const Window& design, Screen& screen,
               std::function<std::int64_t()> monotonicUs)
      : loop_(services.Loop()),
        clock_(std::move(monotonicUs)),
        painter_(design, screen, services.Observers(), clock_) {
    painter_.RedrawAll();
  }
  // The loop draws nothing more once the screen is gone.
  ~GameOnScreen() { loop_.SetRedraw(nullptr); }
  GameOnScreen(const GameOnScreen&) = delete;
  GameOnScreen& operator=(const GameOnScreen&) = delete;

  // The run starts: the clock at zero, and from then on what each handler of the services' loop
  // changed is drawn. Called once, right after the constructor (the desktop), or when the player
  // gives the word to start (a page that shows its first frame under a start card): the timers
  // count from the moment the run starts.
  void StartClock() {
    clock_.Start();
    loop_.SetRedraw([this] { painter_.Update(); });
  }

  // The clock of play: what every event of the loop is read at.
  const PlayClock& Clock() const { return clock_; }
  std::int64_t NowUs() const { return clock_.NowUs(); }
  // The window lost its pixels (uncovered, its buffers made anew): drawn whole again.
  void RedrawAll() { painter_.RedrawAll(); }

 private:
  EventLoop& loop_;
  PlayClock clock_;
  FramePainter painter_;
};

}  // namespace platform
