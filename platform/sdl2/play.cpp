// play.cpp -- the SDL2 backend's services and its play loop: the wait for the next deadline or
// the next input, on SDL's performance counter, each wake handed to the event loop.
#include <SDL.h>

#include <cstdio>

#include "platform/push_buttons.h"
#include "platform/sdl2/desktop.h"
#include "platform/sdl2/game_window.h"
#include "platform/sdl2/input.h"
#include "platform/sdl2/message_box.h"
#include "platform/sdl2/sdl2_platform.h"
#include "platform/sdl2/wait_event.h"

namespace platform::sdl2 {

namespace {

constexpr std::int64_t kUsPerSecond = 1000000;

// The monotonic clock in microseconds since the clock was made.
class Clock {
 public:
  Clock() : frequency_(SDL_GetPerformanceFrequency()), originTicks_(SDL_GetPerformanceCounter()) {}
  std::int64_t NowUs() const {
    const Uint64 ticks = SDL_GetPerformanceCounter() - originTicks_;
    // Split into whole seconds and the rest, so ticks * 10^6 cannot overflow in a long session.
    const Uint64 seconds = ticks / frequency_;
    const Uint64 rest = ticks % frequency_;
    return static_cast<std::int64_t>(seconds) * kUsPerSecond +
           static_cast<std::int64_t>(rest * kUsPerSecond / frequency_);
  }

 private:
  Uint64 frequency_;
  Uint64 originTicks_;
};

}  // namespace

Sdl2Services::Sdl2Services(int screenWidthPx) : BackendServices(SystemSeed()) {
  SetScreenWidthPx(screenWidthPx);
}

void Sdl2Services::ShowMessageBox(const std::string& text) {
  if (ShowSdlMessageBox(text)) return;
  const std::string sdlReason = SDL_GetError();
  if (ShowOwnMessageBox(text)) return;
  std::string reason = SDL_GetError();
  if (!sdlReason.empty()) reason = sdlReason + "; " + reason;
  std::fprintf(stderr, "zolvar: %s (no message box could be shown: %s)\n", text.c_str(),
               reason.c_str());
}

int Sdl2Services::Play(const Window& window) {
  EventLoop& loop = Loop();
  if (!loop.Load(window)) return 0;  // the narrow-screen message: no window is ever made

  GameWindow gameWindow(window, &Observers());
  // The top-left corner, off the task bar (a Wayland compositor places the window itself and
  // ignores both).
  if (!gameWindow.Open(0, 0, SDL_WINDOW_BORDERLESS | SDL_WINDOW_SKIP_TASKBAR)) {
    ReportNoDisplay(SDL_GetError());
    return 1;
  }
  PushButtons buttons(window);
  // The timers count from the moment the player first sees the window.
  Clock clock;
  gameWindow.Painter().SetClock([&clock] { return clock.NowUs(); });
  loop.SetRedraw([&gameWindow] { gameWindow.Painter().Update(); });

  // Each turn of the loop:
  // 1. sleeps until the next deadline or until input arrives, whichever comes first;
  // 2. reads the clock once and hands it to the event loop, which runs the ticks due by then;
  // 3. delivers the input event, if one came, at that same reading.
  // The loop stops after the handler that called End(), or at a close request.
  SDL_Event event;
  for (;;) {
    const bool got = WaitForEvent(&event, loop.WaitMs(clock.NowUs()));
    const std::int64_t wokeUs = clock.NowUs();
    if (!got || NeedsFullRedraw(event)) {
      if (!loop.RunDueTicks(wokeUs)) break;
      if (got) gameWindow.Painter().RedrawAll();
      continue;
    }
    if (!DeliverEvent(event, wokeUs, loop, buttons)) break;
  }
  loop.Stop();
  return 0;
}

}  // namespace platform::sdl2
