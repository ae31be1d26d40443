// canvas_bytes.cpp -- turns composed pixels into the bytes a canvas's ImageData holds.
#include "platform/canvas_bytes.h"

#include <cstddef>
#include <cstdint>

#include "platform/pixel_boxes.h"

namespace platform {

void ToCanvasBytes(PixelView target, PixelRect region) {
  const pixel_boxes::Box area =
      pixel_boxes::Intersect(pixel_boxes::FromRect(region), {0, 0, target.width, target.height});
  for (int y = area.y0; y < area.y1; ++y) {
    std::uint32_t* row = target.pixels + static_cast<std::ptrdiff_t>(y) * target.pitchPixels;
    for (int x = area.x0; x < area.x1; ++x) {
      const std::uint32_t rgb = row[x];
      // Little-endian memory: the word 0xAABBGGRR is the bytes R, G, B, A.
      row[x] = 0xFF000000u | ((rgb & 0xFFu) << 16) | (rgb & 0xFF00u) | ((rgb >> 16) & 0xFFu);
    }
  }
}

}  // namespace platform
