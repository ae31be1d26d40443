// compose.cpp -- draws the window's frame (first cut: playfield and images only).
#include "platform/compose.h"

#include <algorithm>

namespace platform {

void ComposeFrame(const Window& window, PixelView target, PixelRect clip) {
  const int x0 = std::max(0, clip.x), y0 = std::max(0, clip.y);
  const int x1 = std::min(target.width, clip.x + clip.w);
  const int y1 = std::min(target.height, clip.y + clip.h);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) target.pixels[y * target.pitchPixels + x] = window.BackColor;
}

Frame ComposeWholeFrame(const Window& window) {
  Frame frame;
  frame.width = static_cast<int>(window.Width) / kTwipsPerPixel;
  frame.height = static_cast<int>(window.Height) / kTwipsPerPixel;
  frame.pixels.assign(static_cast<std::size_t>(frame.width * frame.height), 0);
  ComposeFrame(window, frame.View(), PixelRect{0, 0, frame.width, frame.height});
  return frame;
}

std::vector<PixelRect> DamageTracker::Changes(const Window& window) {
  if (!first_) return {};
  first_ = false;
  return {PixelRect{0, 0, static_cast<int>(window.Width) / kTwipsPerPixel,
                    static_cast<int>(window.Height) / kTwipsPerPixel}};
}

}  // namespace platform
