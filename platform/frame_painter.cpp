// frame_painter.cpp -- damage, clip, compose, present.
#include "platform/frame_painter.h"

#include <algorithm>

#include "platform/compose.h"

namespace platform {

void FramePainter::Update() {
  // What changed stays in the damage tracker, which compares with the last frame drawn.
  if (!screen_.ReadyForFrame()) return;
  if (owesWholeFrame_) {
    RedrawAll();
    return;
  }
  const std::vector<PixelRect> changes = damage_.Changes(design_);
  if (!changes.empty()) Draw(changes);
}

void FramePainter::RedrawAll() {
  if (!screen_.ReadyForFrame()) {
    owesWholeFrame_ = true;
    return;
  }
  damage_.Changes(design_);  // what it reports is drawn now anyway
  Draw({PixelRect{0, 0, WidthPx(), HeightPx()}});
}

void FramePainter::Draw(const std::vector<PixelRect>& regions) {
  const bool observed = !observers_.Empty();
  if (observed) observers_.Each([](PlayObserver& observer) { observer.FrameBegun(); });
  const PixelView view = screen_.BeginFrame();
  // The damage is already taken from the tracker: drawing the whole window next time is what
  // keeps this frame's changes from being lost.
  owesWholeFrame_ = view.pixels == nullptr;
  if (owesWholeFrame_) return;
  std::vector<PixelRect> rects;
  for (const PixelRect& region : regions) {
    const int x0 = std::max(0, region.x), y0 = std::max(0, region.y);
    const int x1 = std::min(view.width, region.x + region.w);
    const int y1 = std::min(view.height, region.y + region.h);
    if (x0 >= x1 || y0 >= y1) continue;
    const PixelRect clipped{x0, y0, x1 - x0, y1 - y0};
    ComposeFrame(design_, view, clipped);
    screen_.Composed(clipped);
    rects.push_back(clipped);
  }
  if (observed && !rects.empty()) {
    observers_.Each([&](PlayObserver& observer) { observer.FrameComposed(rects); });
  }
  screen_.EndFrame(rects);
  if (observed && !rects.empty()) {
    const std::int64_t presentedUs = clock_.NowUs();
    observers_.Each([&](PlayObserver& observer) { observer.FramePresented(rects, presentedUs); });
  }
}

}  // namespace platform
