// game_window.cpp -- the window, its surface, and composing into it.
#include "platform/sdl2/game_window.h"

#include "platform/sdl2/x11_errors.h"

namespace platform::sdl2 {

GameWindow::~GameWindow() {
  if (staging_ != nullptr) SDL_FreeSurface(staging_);
  // SDL may still have a wake-up message to this window on its way (x11_errors.h), whether the
  // game's window or its message box.
  IgnoreX11Errors();
  if (window_ != nullptr) SDL_DestroyWindow(window_);
}

bool GameWindow::Open(int xPx, int yPx, Uint32 flags) {
  const int widthPx = static_cast<int>(design_.Width) / kTwipsPerPixel;
  const int heightPx = static_cast<int>(design_.Height) / kTwipsPerPixel;
  window_ = SDL_CreateWindow(design_.Caption.c_str(), xPx, yPx, widthPx, heightPx,
                             flags | SDL_WINDOW_HIDDEN);
  if (window_ == nullptr) return false;
  // Equal size limits tell the window manager the size is fixed.
  SDL_SetWindowMinimumSize(window_, widthPx, heightPx);
  SDL_SetWindowMaximumSize(window_, widthPx, heightPx);
  SDL_ClearError();
  if (SDL_GetWindowSurface(window_) == nullptr) {
    // SDL leaves the reason empty when its driver has no framebuffer of its own and the texture
    // one is not allowed.
    if (*SDL_GetError() == '\0') {
      SDL_SetError("SDL's \"%s\" video driver gave the window no surface to draw into",
                   SDL_GetCurrentVideoDriver());
    }
    return false;
  }
  SDL_ShowWindow(window_);
  SDL_RaiseWindow(window_);
  return true;
}

PixelView GameWindow::BeginFrame() {
  surface_ = SDL_GetWindowSurface(window_);
  if (surface_ == nullptr) return PixelView{};
  const Uint32 format = surface_->format->format;
  direct_ = format == SDL_PIXELFORMAT_XRGB8888 || format == SDL_PIXELFORMAT_ARGB8888;
  hasAlpha_ = format == SDL_PIXELFORMAT_ARGB8888;
  if (direct_) {
    if (SDL_MUSTLOCK(surface_) && SDL_LockSurface(surface_) != 0) return PixelView{};
    return PixelView{static_cast<std::uint32_t*>(surface_->pixels), surface_->w, surface_->h,
                     surface_->pitch / 4};
  }
  if (staging_ == nullptr || staging_->w != surface_->w || staging_->h != surface_->h) {
    if (staging_ != nullptr) SDL_FreeSurface(staging_);
    staging_ =
        SDL_CreateRGBSurfaceWithFormat(0, surface_->w, surface_->h, 32, SDL_PIXELFORMAT_XRGB8888);
    if (staging_ == nullptr) return PixelView{};
  }
  return PixelView{static_cast<std::uint32_t*>(staging_->pixels), staging_->w, staging_->h,
                   staging_->pitch / 4};
}

void GameWindow::Composed(const PixelRect& rect) {
  if (direct_) {
    // A compositing desktop would see through pixels whose alpha is 0.
    if (!hasAlpha_) return;
    auto* pixels = static_cast<std::uint32_t*>(surface_->pixels);
    const int pitchPixels = surface_->pitch / 4;
    for (int y = rect.y; y < rect.y + rect.h; ++y) {
      std::uint32_t* row = pixels + y * pitchPixels;
      for (int x = rect.x; x < rect.x + rect.w; ++x) row[x] |= 0xFF000000u;
    }
    return;
  }
  SDL_Rect source{rect.x, rect.y, rect.w, rect.h}, target = source;  // SDL may clip them
  SDL_BlitSurface(staging_, &source, surface_, &target);
}

void GameWindow::EndFrame(const std::vector<PixelRect>& rects) {
  if (direct_ && SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
  if (rects.empty()) return;
  std::vector<SDL_Rect> sdlRects;
  sdlRects.reserve(rects.size());
  for (const PixelRect& rect : rects) sdlRects.push_back(SDL_Rect{rect.x, rect.y, rect.w, rect.h});
  SDL_UpdateWindowSurfaceRects(window_, sdlRects.data(), static_cast<int>(sdlRects.size()));
}

}  // namespace platform::sdl2
