// frame_clock.c -- a preloaded shim for the fault tests: stamps every frame the game hands to
// SDL and every key press it reads, so a test can tell when each world tick was drawn and how
// many presses arrived, without the game measuring anything.
//
//   LD_PRELOAD=libzolvar_frame_clock.so ZOLVAR_FRAME_LOG=FILE zolvar
//
// FILE gets one line per stamp, CLOCK_MONOTONIC in microseconds: "F us" when the game calls
// SDL_UpdateWindowSurfaceRects (its way of showing what a handler changed), "K us" when
// SDL_WaitEvent or SDL_WaitEventTimeout hands it a key press.
//
// With ZOLVAR_CLOCK_SPEED=N (a whole number above 1) the game's clock also runs N times as fast
// as the real one: SDL_GetPerformanceCounter, the game's only clock, counts N ticks for each
// real one, and a wait of SDL_WaitEventTimeout lasts a Nth of what the game asked (rounded up),
// so every deadline comes on time on the faster clock. Ten minutes of play then take a Nth of
// that. The stamps stay on the real clock.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

// SDL_KEYDOWN in SDL_events.h; every SDL_Event begins with its 32-bit type.
enum { kKeyDownEventType = 0x300 };

typedef int (*UpdateRectsFunction)(void* window, const void* rects, int count);
typedef int (*WaitEventFunction)(void* event);
typedef int (*WaitEventTimeoutFunction)(void* event, int timeoutMs);
typedef uint64_t (*PerformanceCounterFunction)(void);

// The speed-up of ZOLVAR_CLOCK_SPEED, 1 when it is unset or not a whole number above 1.
static uint64_t ClockSpeed(void) {
  static uint64_t speed;
  if (speed == 0) {
    const char* text = getenv("ZOLVAR_CLOCK_SPEED");
    char* end = NULL;
    const unsigned long long asked = text != NULL ? strtoull(text, &end, 10) : 0;
    speed = (end != NULL && end != text && *end == '\0' && asked > 1 && asked <= 1000) ? asked : 1;
  }
  return speed;
}

static void Stamp(char kind) {
  static FILE* log;
  static int opened;
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  if (!opened) {
    const char* path = getenv("ZOLVAR_FRAME_LOG");
    opened = 1;
    if (path != NULL) log = fopen(path, "w");
  }
  if (log == NULL) return;
  // Flushed at once: a test reads the file while the game runs, and a killed game must not
  // lose its last stamps.
  fprintf(log, "%c %lld\n", kind, (long long)now.tv_sec * 1000000 + now.tv_nsec / 1000);
  fflush(log);
}

static void StampIfKey(int got, const void* event) {
  if (got && event != NULL && *(const uint32_t*)event == kKeyDownEventType) Stamp('K');
}

int SDL_UpdateWindowSurfaceRects(void* window, const void* rects, int count) {
  static UpdateRectsFunction real;
  if (real == NULL) real = (UpdateRectsFunction)dlsym(RTLD_NEXT, "SDL_UpdateWindowSurfaceRects");
  Stamp('F');
  return real(window, rects, count);
}

int SDL_WaitEvent(void* event) {
  static WaitEventFunction real;
  if (real == NULL) real = (WaitEventFunction)dlsym(RTLD_NEXT, "SDL_WaitEvent");
  const int got = real(event);
  StampIfKey(got, event);
  return got;
}

int SDL_WaitEventTimeout(void* event, int timeoutMs) {
  static WaitEventTimeoutFunction real;
  if (real == NULL) real = (WaitEventTimeoutFunction)dlsym(RTLD_NEXT, "SDL_WaitEventTimeout");
  const uint64_t speed = ClockSpeed();
  // Rounded up, so a wait is never over before its deadline on the faster clock.
  if (timeoutMs > 0) timeoutMs = (int)((timeoutMs + speed - 1) / speed);
  const int got = real(event, timeoutMs);
  StampIfKey(got, event);
  return got;
}

uint64_t SDL_GetPerformanceCounter(void) {
  static PerformanceCounterFunction real;
  static uint64_t origin;
  if (real == NULL) {
    real = (PerformanceCounterFunction)dlsym(RTLD_NEXT, "SDL_GetPerformanceCounter");
    origin = real();
  }
  // Counted from the first reading, so the faster clock starts where the real one stood.
  return origin + (real() - origin) * ClockSpeed();
}
