// wait_event_windows.cpp -- the event wait of the SDL2 backend on Windows: the system's own
// message wait on a 1 ms system timer.
#include <windows.h>
// timeapi.h needs the types of windows.h before it.
#include <timeapi.h>

#include "platform/sdl2/wait_event.h"

namespace platform::sdl2 {

void BeginEventWaits() { timeBeginPeriod(1); }
void EndEventWaits() { timeEndPeriod(1); }

bool WaitForEvent(SDL_Event* event, int timeoutMs) {
  if (timeoutMs < 0) return SDL_WaitEvent(event) != 0;
  const Uint64 startMs = SDL_GetTicks64();
  for (;;) {
    // Reads the thread's message queue into SDL's, then takes the first event.
    if (SDL_PollEvent(event)) return true;
    const Uint64 waitedMs = SDL_GetTicks64() - startMs;
    if (waitedMs >= static_cast<Uint64>(timeoutMs)) return false;
    // Wakes for any message in the queue, even one a poll looked at without taking it.
    MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(timeoutMs - waitedMs), QS_ALLINPUT,
                                MWMO_INPUTAVAILABLE);
  }
}

}  // namespace platform::sdl2
