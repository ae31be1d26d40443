// pixels.h -- the blocks of pixels a frame is drawn into, and rectangles of them.
//
// Pixels are 0x00RRGGBB in 32-bit words, rows top to bottom.
#pragma once

#include <cstdint>
#include <vector>

namespace platform {

// A rectangle in pixels of the window: x, y of the top-left corner, width, height.
struct PixelRect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
};

// A block of 32-bit pixels (0x00RRGGBB) that a frame is drawn into; pitchPixels >= width.
struct PixelView {
  std::uint32_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  int pitchPixels = 0;
};

// An owned frame of the window's size, for headless capture and tests.
struct Frame {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
  PixelView View() { return PixelView{pixels.data(), width, height, width}; }
};

}  // namespace platform
