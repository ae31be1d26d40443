// bare_sdl2.cpp -- zolvar-bench-bare: the floors the game is measured against, a bare SDL2
// program with one white window of the game's size.
//
//   zolvar-bench-bare --report FILE [--exit-after-first-frame] [--wake-every-ms N]
//                     [--present-px P [--rects R] | --full-redraw]
//
// It opens its window the way the game does (video subsystem only, window surface without
// OpenGL, borderless at the top-left corner, no text input), so what the game costs beyond it
// is the game's own. Alone it does nothing but wait for events. With --wake-every-ms it also
// wakes on a grid of N ms: the least a program with a timer of that period can cost through
// SDL's event wait. At each wake-up, --present-px copies P pixels in R rectangles (default 10)
// from a buffer drawn beforehand into the window surface and hands just those to the display
// with SDL_UpdateWindowSurfaceRects, as the game does with a frame of P pixels: the least a
// frame of that size can cost (the dirty-rectangle floor). --full-redraw copies and hands over
// the whole window instead (the full-redraw floor). The rectangles move down a little every
// frame, as the game's do. Ends on SIGTERM, SIGINT or a close request and writes its figures to
// FILE: first_present_ns (CLOCK_MONOTONIC, when the first frame had been handed to the
// display), presents (frames handed over after the first), copy_ns_per_px_p50 (the median over
// those frames of the CPU time from fetching the surface to handing the frame over, per pixel:
// the figure the game's composing time per pixel compares with), peak_rss_kib.
#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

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

// A frame of the window's size drawn before the clock starts, in the surface's 32-bit layout:
// bands of colour, so that every copied rectangle differs from what it replaces.
std::vector<std::uint32_t> PreparedFrame() {
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kWidthPx) * kHeightPx);
  for (int y = 0; y < kHeightPx; ++y) {
    for (int x = 0; x < kWidthPx; ++x) {
      pixels[static_cast<std::size_t>(y) * kWidthPx + x] =
          0xFF000000u | static_cast<std::uint32_t>((x * 7 + y * 3) & 0xFF) << 8 |
          static_cast<std::uint32_t>((x + y) / 5 & 0xFF);
    }
  }
  return pixels;
}

// CPU time of the calling thread in nanoseconds.
std::int64_t ThreadCpuNs() {
  timespec cpu{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
  return std::int64_t{cpu.tv_sec} * 1000000000 + cpu.tv_nsec;
}

// Copies the rectangles from the prepared frame into the window surface, row by row, and hands
// them to the display. The rectangles lie inside the window. Returns the CPU time from fetching
// the surface to handing the frame over, in nanoseconds (what the game's figure for composing
// a frame covers), or -1 if there was no surface to draw on.
std::int64_t PresentRects(SDL_Window* window, const std::vector<std::uint32_t>& prepared,
                          const std::vector<SDL_Rect>& rects) {
  const std::int64_t startNs = ThreadCpuNs();
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (surface == nullptr || surface->format->BytesPerPixel != 4) return -1;
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return -1;
  for (const SDL_Rect& rect : rects) {
    for (int y = rect.y; y < rect.y + rect.h; ++y) {
      auto* row = static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch;
      std::memcpy(row + rect.x * 4, &prepared[static_cast<std::size_t>(y) * kWidthPx + rect.x],
                  static_cast<std::size_t>(rect.w) * 4);
    }
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  const std::int64_t copiedNs = ThreadCpuNs() - startNs;
  SDL_UpdateWindowSurfaceRects(window, rects.data(), static_cast<int>(rects.size()));
  return copiedNs;
}

// Frame number `frame` of `count` rectangles of about presentPx pixels in all: 64 pixels wide,
// side by side across the window, a row further down each frame, wrapping at the bottom.
std::vector<SDL_Rect> DirtyRects(int presentPx, int count, int frame) {
  constexpr int kRectWidthPx = 64;
  const int heightPx = std::clamp(presentPx / std::max(count, 1) / kRectWidthPx, 1, kHeightPx);
  std::vector<SDL_Rect> rects;
  for (int i = 0; i < count; ++i) {
    const int x = (i * (kRectWidthPx + 32)) % (kWidthPx - kRectWidthPx);
    const int y = (frame * 13 + i * 71) % (kHeightPx - heightPx + 1);
    rects.push_back(SDL_Rect{x, y, kRectWidthPx, heightPx});
  }
  return rects;
}

}  // namespace

int main(int argc, char** argv) {
  std::string reportPath;
  bool exitAfterFirstFrame = false;
  int wakeEveryMs = 0;
  int presentPx = 0;
  int rectCount = 10;
  bool fullRedraw = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--report" && i + 1 < argc) {
      reportPath = argv[++i];
    } else if (arg == "--exit-after-first-frame") {
      exitAfterFirstFrame = true;
    } else if (arg == "--wake-every-ms" && i + 1 < argc) {
      wakeEveryMs = std::stoi(argv[++i]);
    } else if (arg == "--present-px" && i + 1 < argc) {
      presentPx = std::stoi(argv[++i]);
    } else if (arg == "--rects" && i + 1 < argc) {
      rectCount = std::max(1, std::stoi(argv[++i]));
    } else if (arg == "--full-redraw") {
      fullRedraw = true;
    } else {
      std::fprintf(stderr,
                   "usage: zolvar-bench-bare --report FILE [--exit-after-first-frame] "
                   "[--wake-every-ms N] [--present-px P [--rects R] | --full-redraw]\n");
      return 2;
    }
  }
  const bool presents = presentPx > 0 || fullRedraw;
  // A frame every 50 ms, like the game's world tick, unless asked otherwise.
  if (presents && wakeEveryMs <= 0) wakeEveryMs = 50;
  const std::vector<std::uint32_t> prepared =
      presents ? PreparedFrame() : std::vector<std::uint32_t>{};
  int frames = 0;
  std::vector<double> copyNsPerPx;  // each frame's copying time / its pixels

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
        if (presents) {
          const std::vector<SDL_Rect> rects =
              fullRedraw ? std::vector<SDL_Rect>{SDL_Rect{0, 0, kWidthPx, kHeightPx}}
                         : DirtyRects(presentPx, rectCount, frames);
          double px = 0;
          for (const SDL_Rect& rect : rects) px += double{1} * rect.w * rect.h;
          const std::int64_t copiedNs = PresentRects(window, prepared, rects);
          if (copiedNs >= 0) copyNsPerPx.push_back(static_cast<double>(copiedNs) / px);
          ++frames;
        }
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
  report.Set("presents", frames);
  report.Set("copy_ns_per_px_p50", bench::Percentile(copyNsPerPx, 50));
  report.Set("peak_rss_kib", static_cast<double>(bench::PeakRssKib()));
  SDL_DestroyWindow(window);
  SDL_Quit();
  if (!reportPath.empty() && !report.Write(reportPath)) return 1;
  return 0;
}
