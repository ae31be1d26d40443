// play.cpp -- the SDL2 desktop's clock, windows, wait and message box.
#include <SDL.h>

#include "platform/sdl2/desktop.h"
#include "platform/sdl2/game_window.h"
#include "platform/sdl2/input.h"
#include "platform/sdl2/message_box.h"
#include "platform/sdl2/sdl2_platform.h"
#include "platform/sdl2/wait_event.h"

namespace platform::sdl2 {

std::int64_t Sdl2Desktop::MonotonicUs() const {
  constexpr std::int64_t kUsPerSecond = 1000000;
  const Uint64 ticks = SDL_GetPerformanceCounter();
  // Split into whole seconds and the rest, so ticks * 10^6 cannot overflow.
  const Uint64 seconds = ticks / counterFrequency_;
  // The rest stays below one second's worth of ticks, so its product stays small. At 10,000,000
  // ticks a second, 25,000,000 ticks give 2 seconds and a rest of 5,000,000, which makes 2,500,000
  // us.
  const Uint64 rest = ticks % counterFrequency_;
  return static_cast<std::int64_t>(seconds) * kUsPerSecond +
         static_cast<std::int64_t>(rest * kUsPerSecond / counterFrequency_);
}

std::unique_ptr<Screen> Sdl2Desktop::OpenWindow(const Window& design, Role role,
                                                std::string* whyNot) {
  auto window = std::make_unique<GameWindow>(design);
  const bool opened = role == Role::kGame
                          ? window->Open(0, 0, SDL_WINDOW_BORDERLESS | SDL_WINDOW_SKIP_TASKBAR)
                          : window->Open(SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 0);
  // `whyNot` is written only on failure, and before the unopened window is destroyed on return.
  if (opened) return window;
  *whyNot = SDL_GetError();
  return nullptr;
}

void Sdl2Desktop::Wait(int timeoutMs, DesktopInput& input) {
  SDL_Event event;
  // After a timeout `event` holds nothing to read, so `input` is not called; otherwise one call
  // hands over one event.
  if (WaitForEvent(&event, timeoutMs)) HandOver(event, input);
}

bool Sdl2Desktop::ShowSystemMessageBox(const std::string& text, std::string* whyNot) {
  // On Wayland this fails with SDL's error cleared, so `whyNot` comes back empty.
  if (ShowSdlMessageBox(text)) return true;
  *whyNot = SDL_GetError();
  return false;
}

// Without the `sdl2::` qualifier the name would find this method again and recurse without end.
void Sdl2Desktop::ReportNoDisplay(const std::string& reason) { sdl2::ReportNoDisplay(reason); }

std::unique_ptr<Desktop> OpenDesktop() {
  auto desktop = std::make_unique<Sdl2Desktop>();
  // Returning null destroys the desktop, so its destructor also runs after a failed start.
  if (!desktop->Ok()) return nullptr;
  return desktop;
}

}  // namespace platform::sdl2
