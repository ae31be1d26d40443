// game_window.h -- a window of the game on SDL2 and the surface it is drawn through: the game's
// own window, and its message box's.
#pragma once

#include <SDL.h>

#include <vector>

#include "platform/frame_painter.h"
#include "platform/platform.h"

namespace platform::sdl2 {

// One window of a fixed size for `design`, drawn in software into its window surface.
class GameWindow final : public Screen {
 public:
  explicit GameWindow(const Window& design) : design_(design) {}
  GameWindow(const GameWindow&) = delete;
  GameWindow& operator=(const GameWindow&) = delete;
  ~GameWindow() override;

  // Creates the window hidden at xPx, yPx (or an SDL_WINDOWPOS_ value) with the extra SDL
  // window flags, then shows and raises it, for the shared code to draw whole at once. False
  // (with the reason in SDL_GetError) if SDL could not make it or gave it no surface to draw
  // into: a window that shows nothing is never shown.
  bool Open(int xPx, int yPx, Uint32 flags);

  // How the pixels reach the screen (frame_painter.h). The surface is fetched for every frame:
  // SDL makes it anew after a size change and hands back the same one otherwise. The common case
  // composes straight into the surface, which has the compositor's own pixel layout; any other
  // layout is composed into a buffer of our own that SDL converts while it copies.
  PixelView BeginFrame() override;
  void Composed(const PixelRect& rect) override;
  void EndFrame(const std::vector<PixelRect>& rects) override;

 private:
  const Window& design_;
  SDL_Window* window_ = nullptr;
  SDL_Surface* surface_ = nullptr;  // the frame's, between BeginFrame and EndFrame
  SDL_Surface* staging_ = nullptr;
  bool direct_ = false;
  bool hasAlpha_ = false;
};

}  // namespace platform::sdl2
