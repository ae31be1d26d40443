// headless_platform.h -- just enough of a platform to run the game with no window: a virtual
// clock advanced by hand, scripted screen width, key presses, clicks and random values.
//
// Tests and tools (the replay runner, the soak) drive it; it draws with the same compose code
// as the real window, so what it captures is what a player would see.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Whoever runs the game headless takes its frames with ComposeWholeFrame and saves them with
// SavePng.
#include "platform/backend.h"
#include "platform/compose.h"
#include "platform/platform.h"
#include "platform/png.h"

namespace platform {

// How it waits: not at all, it is told when to wake (RunUntil). Its clock: virtual, set by hand.
// Its screen: none; whoever wants a frame composes it (ComposeWholeFrame). Its input: scripted
// (PressKey, Click).
class HeadlessPlatform : public BackendServices {
 public:
  // seed: the seed of the uniform generator that takes over once queued values are used up.
  // The screen is 1024 pixels wide unless SetScreenWidthPx says otherwise.
  explicit HeadlessPlatform(std::uint64_t seed = 1);

  // ---- Script, set before Play ----
  // Values Random() returns first, in order.
  void QueueRandom(double value) { queuedRandom_.push_back(value); }
  // Where Random() looks once the queued values are used up, before the generator takes over:
  // the replay runner hands its scenario's values over this way as it reads them.
  void SetRandomSource(std::function<std::optional<double>()> source) {
    randomSource_ = std::move(source);
  }

  // ---- Driving ----
  // Runs start-up at virtual time 0 and returns 0; timers created before it count from 0.
  int Play(const Window& window) override;
  // Handles every tick due at or before timeMs (timeUs), each woken at its own deadline as a
  // clock that is never late would, then sets the clock to that time. Stops early if the
  // program ended. Virtual time never goes back.
  void RunUntil(std::int64_t timeMs) { RunUntilUs(timeMs * 1000); }
  void RunUntilUs(std::int64_t timeUs);
  // Delivers a key press to the holder with the keyboard focus (the score bar), at the clock's
  // time; nothing happens once the program has ended.
  void PressKey(const PictureHolder& focus, std::uint16_t keyCode, std::uint16_t shift = 0);
  void Click(const Button& button);

  // Repeats a drop of a live run: right after the tick of the timer named timerName that is due
  // at atUs, its ticks due at or before lastDroppedUs are dropped (Timer::DropTicksUpTo). Planned
  // drops are given in time order, at most one per timer and moment; one whose tick never comes,
  // or whose tick's handler re-armed or stopped its timer, does nothing.
  void PlanDrop(std::string timerName, std::int64_t atUs, std::int64_t lastDroppedUs);

  std::int64_t NowMs() const { return NowUs() / 1000; }
  std::int64_t NowUs() const { return Timers().Now(); }

  // Called after every handled timer tick (for traces and checks).
  void SetAfterTick(std::function<void(const Timer&)> afterTick) {
    afterTick_ = std::move(afterTick);
  }

  // What happened since the last call: random values drawn, message box text shown.
  std::vector<double> TakeDraws();
  std::optional<std::string> TakeMessage();

 private:
  // Records the text and returns at once, as if OK had been pressed.
  void ShowMessageBox(const std::string& text) override;
  // The queued values, then the source's, then the seeded sequence's; each one recorded.
  double NextRandom() override;

  struct PlannedDrop {
    std::string timerName;
    std::int64_t atUs;
    std::int64_t lastDroppedUs;
  };
  void AfterTick(const Timer& timer);

  std::function<void(const Timer&)> afterTick_;
  std::deque<PlannedDrop> plannedDrops_;
  std::deque<double> queuedRandom_;
  std::function<std::optional<double>()> randomSource_;
  std::vector<double> draws_;
  std::optional<std::string> message_;
};

}  // namespace platform
