// message_box.h -- the message boxes of the SDL2 backend: SDL's own where it draws one, the
// game's own otherwise.
#pragma once

#include <string>

namespace platform::sdl2 {

// SDL's X11 box or Windows' own, never SDL's zenity fallback; false (reason in SDL_GetError) if
// not shown.
bool ShowSdlMessageBox(const std::string& text);

// The game's own box (message_box_window.h) in a small window of its own, centred; returns once
// it is closed (OK, Enter, Escape or a close request of the window manager), false (reason in
// SDL_GetError) if no window could be made for it.
bool ShowOwnMessageBox(const std::string& text);

}  // namespace platform::sdl2
