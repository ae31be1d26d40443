// wait_event.h -- waiting for the next SDL event until a timeout, to the millisecond on every
// system the SDL2 backend runs on.
//
// SDL 2.26's SDL_WaitEventTimeout waits on Windows with a window timer, which never fires
// sooner than 10 ms (and on a default Windows timer only every 15.6 ms); a timer due in 3 ms
// would be late by 7 ms or more. On Windows the wait is the system's own message wait instead,
// on a 1 ms system timer; elsewhere it is SDL's.
#pragma once

#include <SDL.h>

namespace platform::sdl2 {

// Called once by Sdl2Desktop after SDL_Init and before the first wait; the matching EndEventWaits
// once by its destructor. On Windows they ask for and give back the 1 ms system timer.
void BeginEventWaits();
void EndEventWaits();

// Waits until an event arrives (true, with the event in *event) or until timeoutMs milliseconds
// have passed (false); a negative timeoutMs waits for an event without end. Called by Wait.
bool WaitForEvent(SDL_Event* event, int timeoutMs);

}  // namespace platform::sdl2
