// damage_tracker.h -- which regions of the window changed since a backend last drew it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/pixels.h"
#include "platform/platform.h"

namespace platform {

// Remembers what each element showed when last asked and tells which regions of the window
// changed since then. Called by a backend after each handler, which then composes and presents
// only those regions; it compares a snapshot of the window's few dozen elements and draws nothing.
class DamageTracker {
 public:
  // The regions to redraw since the previous call (all of the window on the first call): a
  // short list (at most a dozen) of non-overlapping rectangles inside the window, covering the
  // old and the new pixels of every element that moved, changed picture, colour, caption or
  // visibility; empty when nothing visible changed. Rows of an image that the score bar hides,
  // before and after, are left out.
  std::vector<PixelRect> Changes(const Window& window);

 private:
  // An element's own fields that place it and decide its pixels, as it had them when last asked
  // (all zero while it shows nothing).
  struct Placement {
    float left = 0;
    float top = 0;
    float width = 0;
    float height = 0;
    std::uintptr_t picture = 0;
    Colour colour = 0;
    bool operator==(const Placement& other) const {
      return left == other.left && top == other.top && width == other.width &&
             height == other.height && picture == other.picture && colour == other.colour;
    }
  };
  // What one element showed when last asked: its placement, the window pixels it covers (empty
  // when it shows nothing) and everything that decides its pixels there.
  struct Look {
    Placement placed;
    bool known = false;
    PixelRect area;
    std::string caption;
  };
  // Compares what each element shows now with last_ (the window, the bar, then every image,
  // label, swatch and button, in the window's order), keeps the new look, and adds the old and
  // new pixels of each one that changed to `damaged`. True when the number of elements changed.
  bool Compare(const Window& window, std::vector<PixelRect>& damaged);

  std::vector<Look> last_;
  bool first_ = true;
};

}  // namespace platform
