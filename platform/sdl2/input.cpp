// input.cpp -- SDL's events as the game's key presses, clicks, exposes and close requests.
#include "platform/sdl2/input.h"

#include "platform/sdl2/keys.h"

namespace platform::sdl2 {

namespace {

// Whether the window lost its pixels (uncovered, shown, restored, resized): drawn whole again.
bool NeedsFullRedraw(const SDL_WindowEvent& event) {
  switch (event.event) {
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

}  // namespace

void HandOver(const SDL_Event& event, DesktopInput& input) {
  switch (event.type) {
    case SDL_QUIT:  // a close request of the window manager (signals.h: never a signal)
      input.CloseRequested();
      return;
    case SDL_KEYDOWN:
      // SDL makes the system's repeats of a held key (X11's, Windows'), each one more press.
      input.Key(VirtualKeyCode(event.key.keysym.sym, event.key.keysym.mod),
                ShiftState(event.key.keysym.mod));
      return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (event.button.button != SDL_BUTTON_LEFT) break;
      if (event.type == SDL_MOUSEBUTTONDOWN) {
        input.LeftPress(event.button.x, event.button.y);
      } else {
        input.LeftRelease(event.button.x, event.button.y);
      }
      return;
    case SDL_WINDOWEVENT:
      if (!NeedsFullRedraw(event.window)) break;
      input.Exposed();
      return;
    default:
      break;
  }
  input.Other();
}

}  // namespace platform::sdl2
