// message_box.h -- SDL's own message box, where it draws one; the game's own box elsewhere is
// the shared code's (platform/desktop.h).
#pragma once

#include <string>

namespace platform::sdl2 {

// SDL's X11 box or Windows' own, never SDL's zenity fallback; false (reason in SDL_GetError,
// empty where SDL has no box of its own) if not shown.
bool ShowSdlMessageBox(const std::string& text);

}  // namespace platform::sdl2
