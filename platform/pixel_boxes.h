// pixel_boxes.h -- where the window's elements land in its pixels, for the frame's composition,
// the damage tracker and the canvas conversion, so that all of them clip and place alike.
#pragma once

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "platform/pixels.h"
#include "platform/platform.h"

namespace platform::pixel_boxes {

// A half-open box of pixels, x0 <= x < x1 and y0 <= y < y1; easier to clip than a PixelRect.
struct Box {
  int x0 = 0;
  int y0 = 0;
  int x1 = 0;
  int y1 = 0;
  bool Empty() const { return x0 >= x1 || y0 >= y1; }
  std::int64_t Area() const { return Empty() ? 0 : std::int64_t{x1 - x0} * (y1 - y0); }
};

inline Box Intersect(const Box& a, const Box& b) {
  return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

inline Box FromRect(const PixelRect& rect) {
  // A caller may pass a clip far larger than the view; keep the sum inside int.
  auto end = [](int start, int length) {
    return static_cast<int>(
        std::clamp<std::int64_t>(std::int64_t{start} + length, INT32_MIN, INT32_MAX));
  };
  return {rect.x, rect.y, end(rect.x, rect.w), end(rect.y, rect.h)};
}

inline PixelRect ToRect(const Box& box) {
  return {box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0};
}

// The pixel a whole-twips coordinate falls in: floor division, so -1 twip is pixel -1 and
// -10000 twips pixel -667. Positions far off-screen are pinned at a distance that no picture
// can reach across, which keeps every later sum inside int.
inline int TwipsToPixel(float twips) {
  constexpr double kFarPx = 1 << 28;
  const double px = std::floor(static_cast<double>(twips) / kTwipsPerPixel);
  if (!(px > -kFarPx)) return static_cast<int>(-kFarPx);  // NaN lands here too
  if (px > kFarPx) return static_cast<int>(kFarPx);
  return static_cast<int>(px);
}

inline Box ImageBox(const Image& image) {
  const int x = TwipsToPixel(image.Left), y = TwipsToPixel(image.Top);
  return {x, y, x + image.Picture->WidthPx(), y + image.Picture->HeightPx()};
}

inline bool Drawn(const Image* image) {
  return image != nullptr && image->Visible && image->Picture != nullptr;
}

// The box of an element placed in a container whose top-left pixel is (originX, originY).
template <typename Element>
inline Box PlacedBox(const Element& element, int originX, int originY) {
  return {originX + TwipsToPixel(element.Left), originY + TwipsToPixel(element.Top),
          originX + TwipsToPixel(element.Left + element.Width),
          originY + TwipsToPixel(element.Top + element.Height)};
}

inline Box WindowBox(const Window& window) {
  constexpr int kLargestSidePx = 1 << 14;
  return {0, 0, std::clamp(TwipsToPixel(window.Width), 0, kLargestSidePx),
          std::clamp(TwipsToPixel(window.Height), 0, kLargestSidePx)};
}

inline bool BarShown(const Window& window) { return window.bar != nullptr && window.bar->Visible; }

}  // namespace platform::pixel_boxes
