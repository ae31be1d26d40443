// canvas_bytes.cpp -- turns composed pixels into the bytes a canvas's ImageData holds.
#include "platform/canvas_bytes.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/pixel_boxes.h"

namespace platform {

void ToCanvasBytes(PixelView target, PixelRect region) {
  const pixel_boxes::Box area =
      pixel_boxes::Intersect(pixel_boxes::FromRect(region), {0, 0, target.width, target.height});
  // Little-endian memory: the word 0xAABBGGRR is the bytes R, G, B, A. Two pixels a step, as one
  // 64-bit word: the page's first frame turns every pixel of the window before the browser has
  // optimised this loop, when each step costs the most.
  constexpr std::uint64_t kBlue = 0x000000FF000000FFu;
  constexpr std::uint64_t kGreen = 0x0000FF000000FF00u;
  constexpr std::uint64_t kOpaque = 0xFF000000FF000000u;
  for (int y = area.y0; y < area.y1; ++y) {
    std::uint32_t* row = target.pixels + static_cast<std::ptrdiff_t>(y) * target.pitchPixels;
    int x = area.x0;
    for (; x + 1 < area.x1; x += 2) {
      std::uint64_t two;
      std::memcpy(&two, row + x, sizeof two);
      two = kOpaque | ((two & kBlue) << 16) | (two & kGreen) | ((two >> 16) & kBlue);
      std::memcpy(row + x, &two, sizeof two);
    }
    if (x < area.x1) {
      const std::uint32_t rgb = row[x];
      row[x] = 0xFF000000u | ((rgb & 0xFFu) << 16) | (rgb & 0xFF00u) | ((rgb >> 16) & 0xFFu);
    }
  }
}

}  // namespace platform
