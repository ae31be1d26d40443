// wait_event.cpp -- the event wait of the SDL2 backend: SDL's own, or Windows' message wait.
#include "platform/sdl2/wait_event.h"

// The Windows route, unless a benchmark asks for SDL's everywhere (ZOLVAR_SDL_EVENT_WAIT) to
// measure against it.
#if defined(_WIN32) && !defined(ZOLVAR_SDL_EVENT_WAIT)
#define ZOLVAR_WINDOWS_EVENT_WAIT
#endif

#ifdef _WIN32
#include <windows.h>
// timeapi.h needs the types of windows.h before it.
#include <timeapi.h>
#endif

namespace platform::sdl2 {

#ifdef ZOLVAR_WINDOWS_EVENT_WAIT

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

#else

void BeginEventWaits() {}
void EndEventWaits() {}

bool WaitForEvent(SDL_Event* event, int timeoutMs) {
  return (timeoutMs < 0 ? SDL_WaitEvent(event) : SDL_WaitEventTimeout(event, timeoutMs)) != 0;
}

#endif

}  // namespace platform::sdl2
