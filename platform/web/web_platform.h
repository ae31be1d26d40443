// web_platform.h -- the game in a web page: a 2D canvas, the page's keys and clicks, and the
// browser's timers driving the one scheduler.
//
// PLATFORM: a browser, through emscripten's html5.h and a few lines of JavaScript (EM_JS); no SDL
// and no ASYNCIFY, so nothing ever blocks: the loop is a chain of callbacks. LIMITATIONS: one
// canvas of the window's size at the page's top-left corner, drawn in software; the message box
// cannot block, so the game it ends stops when the handler that showed it returns. Only this
// folder includes emscripten headers, and this header needs none of them.
#pragma once

#include <string>

#include "platform/platform.h"
#include "platform/uniform_random.h"

namespace platform::web {

// The services a game handler may call while the page runs it.
class WebServices : public Services {
 public:
  // Reads the page's width (window.innerWidth, CSS pixels) once: the screen of the screen check;
  // and the address's seed.
  WebServices();

  float ScreenWidthTwips() override;
  // An in-page modal box with the text and one OK button (Enter and Escape close it too).
  // Returns at once: a page cannot wait for the player without giving up the thread.
  void MessageBox(const std::string& text) override;
  // The uniform sequence of the replay runner (uniform_random.h): from the address's seed=N when
  // it has one, otherwise from a seed of the browser's random source. An address with a seed= that
  // is not a seed plays nothing (SeedRefusal).
  double Random() override;
  void End() override { ended_ = true; }
  Scheduler& Timers() override { return scheduler_; }

  bool Ended() const { return ended_; }
  // Why the address's seed= cannot be played (empty when it can, or when there is none).
  const std::string& SeedRefusal() const { return seedRefusal_; }

 private:
  std::string seedRefusal_;  // before generator_, whose seed sets it
  int screenWidthPx_;
  UniformRandom generator_;
  Scheduler scheduler_;
  bool ended_ = false;
};

// Starts the game whose window is `window` in the page and returns; the browser's callbacks go
// on delivering its events until the game ends. Called by main once, after the game has built
// its elements on `services`; both must live for as long as the page. Runs start-up
// (window.Load) first; then shows the canvas, draws it whole and from then on delivers timer
// ticks, keys pressed anywhere on the page and clicks of the bar's buttons one at a time,
// redrawing what each handler changed. Once a handler has called End() nothing more is handled
// or drawn, and the page says that the game has ended, with a button to play again. When the
// address's seed= is refused, the page says why and the game does not start.
void Play(const Window& window, WebServices& services);

}  // namespace platform::web
