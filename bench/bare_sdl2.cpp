// bare_sdl2.cpp -- zolvar-bench-bare: the floor the game is measured against, a bare SDL2
// program with one empty white window of the game's size that does nothing but wait for events.
//
//   zolvar-bench-bare --report FILE [--exit-after-first-frame] [--wake-every-ms N]
//
// It opens its window the way the game does (video subsystem only, window surface without
// OpenGL, borderless at the top-left corner, no text input), so what the game costs beyond it
// is the game's own. With --wake-every-ms it also wakes on a grid of N ms and does nothing then:
// the least a program with a timer of that period can cost through SDL's event wait. Ends on
// SIGTERM, SIGINT or a close request and writes its figures to FILE: first_present_ns
// (CLOCK_MONOTONIC, when the first frame had been handed to the display) and peak_rss_kib.
#include <SDL.h>

#include <cstdio>
#include <string>

#include "bench/stats.h"

namespace {

constexpr int kWidthPx = 1024;
constexpr int kHeightPx = 768;

void Present(SDL_Window* window) {
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (surface == nullptr) return;
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 255, 255, 255));
  SDL_UpdateWindowSurface(window);
}

}  // namespace

int main(int argc, char** argv) {
  std::string reportPath;
  bool exitAfterFirstFrame = false;
  int wakeEveryMs = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--report" && i + 1 < argc) {
      reportPath = argv[++i];
    } else if (arg == "--exit-after-first-frame") {
      exitAfterFirstFrame = true;
    } else if (arg == "--wake-every-ms" && i + 1 < argc) {
      wakeEveryMs = std::stoi(argv[++i]);
    } else {
      std::fprintf(stderr,
                   "usage: zolvar-bench-bare --report FILE [--exit-after-first-frame] "
                   "[--wake-every-ms N]\n");
      return 2;
    }
  }

  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "zolvar-bench-bare: %s\n", SDL_GetError());
    return 1;
  }
  SDL_StopTextInput();
  SDL_Window* window = SDL_CreateWindow("bare", 0, 0, kWidthPx, kHeightPx,
                                        SDL_WINDOW_BORDERLESS | SDL_WINDOW_SKIP_TASKBAR);
  if (window == nullptr) {
    std::fprintf(stderr, "zolvar-bench-bare: %s\n", SDL_GetError());
    SDL_Quit();
    return 1;
  }
  Present(window);
  bench::Report report;
  report.Set("first_present_ns", static_cast<double>(bench::MonotonicNs()));

  SDL_Event event;
  Uint64 nextWakeMs = SDL_GetTicks64() + wakeEveryMs;
  while (!exitAfterFirstFrame) {
    if (wakeEveryMs > 0) {
      const Uint64 nowMs = SDL_GetTicks64();
      if (nowMs >= nextWakeMs) {
        nextWakeMs += wakeEveryMs;
        continue;
      }
      if (!SDL_WaitEventTimeout(&event, static_cast<int>(nextWakeMs - nowMs))) continue;
    } else if (!SDL_WaitEvent(&event)) {
      break;
    }
    if (event.type == SDL_QUIT) break;
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED) {
      Present(window);
    }
  }
  report.Set("peak_rss_kib", static_cast<double>(bench::PeakRssKib()));
  SDL_DestroyWindow(window);
  SDL_Quit();
  if (!reportPath.empty() && !report.Write(reportPath)) return 1;
  return 0;
}
