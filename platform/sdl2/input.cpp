// input.cpp -- SDL's events as the game's key presses and clicks.
#include "platform/sdl2/input.h"

#include "platform/sdl2/keys.h"

namespace platform::sdl2 {

bool DeliverEvent(const SDL_Event& event, std::int64_t readUs, EventLoop& loop,
                  PushButtons& buttons) {
  switch (event.type) {
    case SDL_QUIT:  // a close request of the window manager (signals.h: never a signal)
      loop.RunDueTicks(readUs);
      return false;
    case SDL_KEYDOWN:
      // Held keys repeat, and each repeat is one more press, as on the desktop the game was
      // made for.
      return loop.DeliverKey(readUs, VirtualKeyCode(event.key.keysym.sym, event.key.keysym.mod),
                             ShiftState(event.key.keysym.mod));
    case SDL_MOUSEBUTTONDOWN:
      return loop.DeliverInput(readUs, [&] {
        if (event.button.button == SDL_BUTTON_LEFT) buttons.Press(event.button.x, event.button.y);
      });
    case SDL_MOUSEBUTTONUP:
      if (event.button.button == SDL_BUTTON_LEFT) {
        if (const Button* clicked = buttons.Release(event.button.x, event.button.y)) {
          return loop.DeliverClick(readUs, *clicked);
        }
      }
      return loop.DeliverInput(readUs, nullptr);
    default:
      return loop.DeliverInput(readUs, nullptr);
  }
}

bool NeedsFullRedraw(const SDL_Event& event) {
  if (event.type != SDL_WINDOWEVENT) return false;
  switch (event.window.event) {
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESIZED:
      return true;
    default:
      return false;
  }
}

}  // namespace platform::sdl2
