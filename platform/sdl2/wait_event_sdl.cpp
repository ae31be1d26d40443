// wait_event_sdl.cpp -- the event wait of the SDL2 backend where SDL's own is exact (Linux), and
// on Windows for a benchmark that measures against it.
#include "platform/sdl2/wait_event.h"

namespace platform::sdl2 {

void BeginEventWaits() {}
void EndEventWaits() {}

bool WaitForEvent(SDL_Event* event, int timeoutMs) {
  return (timeoutMs < 0 ? SDL_WaitEvent(event) : SDL_WaitEventTimeout(event, timeoutMs)) != 0;
}

}  // namespace platform::sdl2
