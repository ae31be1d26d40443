// desktop.cpp -- the one play of the game on a desktop backend: start-up, the wait loop that
// hands each input to the event loop, the end of play, and the game's own message box.
#include "platform/desktop.h"

#include <cstdio>

#include "platform/event_loop.h"
#include "platform/game_on_screen.h"
#include "platform/message_box_window.h"
#include "platform/push_buttons.h"

namespace platform {

namespace {

// The inputs of one window's event loop, each at its own clock reading.
class LoopInput final : public DesktopInput {
 public:
  LoopInput(EventLoop& loop, const PlayClock& clock, PushButtons& buttons,
            std::function<void()> redrawAll)
      : loop_(loop), clock_(clock), buttons_(buttons), redrawAll_(std::move(redrawAll)) {}

  // Whether the loop goes on: no handler has ended the game and no close was asked for.
  bool GoesOn() const { return goesOn_; }

  // One wait of the backend: Waited says whether anything was handed over since.
  void BeginWait() { handed_ = false; }
  // The wait ended with nothing handed over: the ticks due by now run.
  void WaitEnded() {
    if (!handed_ && goesOn_) goesOn_ = loop_.RunDueTicks(clock_.NowUs());
  }

  void Key(std::uint16_t keyCode, std::uint16_t shift) override {
    if (Take()) goesOn_ = loop_.DeliverKey(clock_.NowUs(), keyCode, shift);
  }
  void LeftPress(int xPx, int yPx) override {
    if (Take()) goesOn_ = loop_.DeliverInput(clock_.NowUs(), [&] { buttons_.Press(xPx, yPx); });
  }
  void LeftRelease(int xPx, int yPx) override {
    if (!Take()) return;
    const std::int64_t readUs = clock_.NowUs();
    if (const Button* clicked = buttons_.Release(xPx, yPx)) {
      goesOn_ = loop_.DeliverClick(readUs, *clicked);
    } else {
      goesOn_ = loop_.DeliverInput(readUs, nullptr);
    }
  }
  void Exposed() override {
    if (!Take()) return;
    goesOn_ = loop_.RunDueTicks(clock_.NowUs());
    if (goesOn_) redrawAll_();
  }
  void CloseRequested() override {
    if (!Take()) return;
    loop_.RunDueTicks(clock_.NowUs());
    goesOn_ = false;
  }
  void Other() override {
    if (Take()) goesOn_ = loop_.DeliverInput(clock_.NowUs(), nullptr);
  }
  void DisplayLost(const std::string& reason) override {
    if (!Take()) return;
    // As at a close request, play ends at this reading of the clock.
    loop_.RunDueTicks(clock_.NowUs());
    std::fprintf(stderr, "zolvar: %s\n", reason.c_str());
    displayLost_ = true;
    goesOn_ = false;
  }

  bool DisplayWasLost() const { return displayLost_; }

 private:
  // Whether an input is still delivered; either way the wait has handed something over.
  bool Take() {
    handed_ = true;
    return goesOn_;
  }

  EventLoop& loop_;
  const PlayClock& clock_;
  PushButtons& buttons_;
  std::function<void()> redrawAll_;
  bool goesOn_ = true;
  bool handed_ = false;
  bool displayLost_ = false;
};

// Waits and delivers until the input's loop stops; after each wait, what a stand-in player
// asked for meanwhile.
template <typename AfterWait>
void RunWaits(Desktop& desktop, const EventLoop& loop, const PlayClock& clock, LoopInput& input,
              const AfterWait& afterWait) {
  while (input.GoesOn()) {
    input.BeginWait();
    desktop.Wait(loop.WaitMs(clock.NowUs()), input);
    input.WaitEnded();
    afterWait();
  }
}

}  // namespace

void DesktopServices::QueuedStandIn::HandTo(DesktopInput& input) {
  // Index by index: a key handed over may make the hooks press another.
  for (std::size_t i = 0; i < keys_.size(); ++i) input.Key(keys_[i].first, keys_[i].second);
  keys_.clear();
  if (close_) input.CloseRequested();
  close_ = false;
}

DesktopServices::DesktopServices(Desktop& desktop)
    : BackendServices(SystemSeed()), desktop_(desktop) {
  SetScreenWidthPx(desktop.ScreenWidthPx());
}

int DesktopServices::Play(const Window& window) {
  EventLoop& loop = Loop();
  if (!loop.Load(window)) return 0;  // the narrow-screen message: no window is ever made
  std::string whyNot;
  const std::unique_ptr<Screen> screen = desktop_.OpenWindow(window, Desktop::Role::kGame, &whyNot);
  if (screen == nullptr) {
    desktop_.ReportNoDisplay(whyNot);
    return 1;
  }
  GameOnScreen shown(*this, window, *screen, [this] { return desktop_.MonotonicUs(); });
  shown.StartClock();
  PushButtons buttons(window);
  LoopInput input(loop, shown.Clock(), buttons, [&shown] { shown.RedrawAll(); });
  // Each turn: sleep until the next deadline or until input arrives, whichever comes first;
  // then each input at its own reading of the clock, the ticks due by then first.
  RunWaits(desktop_, loop, shown.Clock(), input, [&] { standIn_.HandTo(input); });
  // A handler that ended the game has stopped the loop already; a close request or the end of
  // the display stops it here.
  loop.Stop();
  return input.DisplayWasLost() ? 1 : 0;
}

void DesktopServices::ShowMessageBox(const std::string& text) {
  std::string systemWhyNot, ownWhyNot;
  if (desktop_.ShowSystemMessageBox(text, &systemWhyNot)) return;
  if (ShowOwnMessageBox(text, &ownWhyNot)) return;
  const std::string reason = systemWhyNot.empty() ? ownWhyNot : systemWhyNot + "; " + ownWhyNot;
  std::fprintf(stderr, "zolvar: %s (no message box could be shown: %s)\n", text.c_str(),
               reason.c_str());
}

bool DesktopServices::ShowOwnMessageBox(const std::string& text, std::string* whyNot) {
  const MessageBoxWindow box(text);
  const std::unique_ptr<Screen> screen =
      desktop_.OpenWindow(box.Design(), Desktop::Role::kMessageBox, whyNot);
  if (screen == nullptr) return false;
  // Nobody watches the box's frames, and it has no timers: its clock stays at 0.
  const PlayObservers noObservers;
  const PlayClock stopped([] { return std::int64_t{0}; });
  FramePainter painter(box.Design(), *screen, noObservers, stopped);
  painter.RedrawAll();
  // A modal wait: its keys and its button go through an event loop of its own, as the game's
  // do, while the game's handler that showed it waits for it to close.
  Scheduler noTimers;
  EventLoop loop(
      noTimers, [&box] { return box.Closed(); }, [&painter] { painter.Update(); });
  loop.Load(box.Design());
  PushButtons buttons(box.Design());
  LoopInput input(loop, stopped, buttons, [&painter] { painter.RedrawAll(); });
  RunWaits(desktop_, loop, stopped, input, [] {});
  // Shown, though perhaps not read to the end: the text stays on stderr.
  if (input.DisplayWasLost()) std::fprintf(stderr, "zolvar: %s\n", text.c_str());
  return true;
}

}  // namespace platform
