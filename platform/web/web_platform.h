// web_platform.h -- the game in a web page: a 2D canvas, the page's keys and clicks, and the
// browser's timers driving the one scheduler.
//
// PLATFORM: a browser, through emscripten's html5.h and a few lines of JavaScript (EM_JS); no SDL
// and no ASYNCIFY, so nothing ever blocks: the loop is a chain of callbacks. LIMITATIONS: one
// canvas of the window's size at the page's top-left corner, drawn in software; the message box
// cannot block, so the game it ends stops when the handler that showed it returns. Only this
// folder includes emscripten headers, and this header needs none of them.
#pragma once

#include <cstdint>
#include <string>

#include "platform/backend.h"

namespace platform::web {

// The services a game handler may call while the page runs it: the shared bookkeeping
// (backend.h), with the page's width and seed and its message box.
class WebServices : public BackendServices {
 public:
  // Reads the page's width (window.innerWidth, CSS pixels) once: the screen of the screen check;
  // and the address's seed: the uniform sequence (uniform_random.h) comes from seed=N when the
  // address has one, otherwise from a seed of the browser's random source. An address with a
  // seed= that is not a seed plays nothing (SeedRefusal).
  WebServices();
  // The address's seed, with why it cannot be played when it cannot.
  struct PageSeed {
    std::string refusal;
    std::uint64_t seed = 0;
  };

  // Why the address's seed= cannot be played (empty when it can, or when there is none).
  const std::string& SeedRefusal() const { return seedRefusal_; }

  // Starts the game in the page and returns 0 at once; the browser's callbacks go on delivering
  // its events until the game ends (backend.h). The services and the game must live for as long
  // as the page. Runs start-up first; then shows the canvas and draws it whole, under the page's
  // start card, and waits for the player's word (a key, StartsTheRun, or a click on the card),
  // which reaches no handler of the game. From then on, with the clock at zero, it delivers timer
  // ticks, keys pressed anywhere on the page and clicks of the bar's buttons one at a time,
  // redrawing what each handler changed. Once a handler has called End() nothing more is handled
  // or drawn, and the page says that the game has ended, with a button to play again. When the
  // address's seed= is refused, the page says why and the game does not start.
  int Play(const Window& window) override;

 protected:
  // An in-page modal box with the text and one OK button (Enter and Escape close it too).
  // Returns at once: a page cannot wait for the player without giving up the thread.
  void ShowMessageBox(const std::string& text) override;

 private:
  explicit WebServices(PageSeed seed);

  std::string seedRefusal_;
};

}  // namespace platform::web
