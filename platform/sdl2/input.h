// input.h -- how SDL's events reach the game: key presses to the score bar, left clicks to the
// bar's buttons, through the event loop.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "platform/event_loop.h"
#include "platform/push_buttons.h"

namespace platform::sdl2 {

// Hands one SDL event read at readUs to the event loop: key presses to the bar, left clicks to
// the bar's buttons, anything else as an input that runs the ticks due by then. Returns false
// once the program has ended or the window manager asked to close the window.
bool DeliverEvent(const SDL_Event& event, std::int64_t readUs, EventLoop& loop,
                  PushButtons& buttons);

// Whether the event says the window lost its pixels (uncovered, shown, restored, resized): it
// is drawn whole again.
bool NeedsFullRedraw(const SDL_Event& event);

}  // namespace platform::sdl2
