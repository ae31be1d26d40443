// input.h -- how SDL's events reach the game: each one handed to the shared play as a key
// press, a left press or release, an expose, a close request or any other wake.
#pragma once

#include <SDL.h>

#include "platform/desktop.h"

namespace platform::sdl2 {

// Hands one SDL event, just read, to `input` (desktop.h).
void HandOver(const SDL_Event& event, DesktopInput& input);

}  // namespace platform::sdl2
