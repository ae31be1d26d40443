// damage_tracker.cpp -- which regions of the window changed since the backend last drew it.
#include "platform/damage_tracker.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "platform/pixel_boxes.h"

namespace platform {

namespace {

using namespace pixel_boxes;

// More regions than this are joined pairwise: each one costs the backend a pass over the images.
constexpr std::size_t kMaxDamageRegions = 12;

Box Bound(const Box& a, const Box& b) {
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

bool Overlap(const Box& a, const Box& b) { return !Intersect(a, b).Empty(); }

// What of `box` still shows in front of `cover` when the cover hides whole rows of it: scenery
// that scrolls up behind the bar needs no redraw for the rows the bar hides anyway.
Box Uncovered(Box box, const Box& cover) {
  if (cover.x0 > box.x0 || cover.x1 < box.x1) return box;
  if (cover.y0 <= box.y0) {
    box.y0 = std::max(box.y0, cover.y1);
  } else if (cover.y1 >= box.y1) {
    box.y1 = std::min(box.y1, cover.y0);
  }
  return box;
}

// Joins boxes until none overlap and at most kMaxDamageRegions remain. Overlapping boxes become
// their bounding box; past the limit the pair whose bounding box adds the fewest pixels is joined.
std::vector<Box> JoinRegions(std::vector<Box> boxes) {
  for (;;) {
    bool joined = true;
    while (joined) {
      joined = false;
      for (std::size_t i = 0; i < boxes.size() && !joined; ++i) {
        for (std::size_t j = i + 1; j < boxes.size() && !joined; ++j) {
          if (!Overlap(boxes[i], boxes[j])) continue;
          boxes[i] = Bound(boxes[i], boxes[j]);
          boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(j));
          joined = true;
        }
      }
    }
    if (boxes.size() <= kMaxDamageRegions) return boxes;
    std::size_t bestI = 0, bestJ = 1;
    std::int64_t bestWaste = INT64_MAX;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      for (std::size_t j = i + 1; j < boxes.size(); ++j) {
        const std::int64_t waste =
            Bound(boxes[i], boxes[j]).Area() - boxes[i].Area() - boxes[j].Area();
        if (waste < bestWaste) bestWaste = waste, bestI = i, bestJ = j;
      }
    }
    boxes[bestI] = Bound(boxes[bestI], boxes[bestJ]);
    boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(bestJ));
  }
}

}  // namespace

bool DamageTracker::Compare(const Window& window, std::vector<PixelRect>& damaged) {
  const Box windowBox = WindowBox(window);
  std::size_t next = 0;
  bool countChanged = false;
  // Set once the window or the bar moved or changed: every element's pixels must be worked out
  // again, since they are clipped by the window and the bar's children placed in the bar.
  bool frameChanged = false;
  // This runs after every handler, mostly to find that nothing changed: an element whose own
  // fields are as they were (and the window and bar with them) is passed over without working
  // out its pixels, and a caption is copied only when it changed. Returns whether the element's
  // placement changed.
  auto visit = [&](const Placement& placed, const std::string* caption, auto shownBox) {
    if (next == last_.size()) {
      last_.emplace_back();
      countChanged = true;
    }
    Look& look = last_[next++];
    static const std::string kNoCaption;
    const std::string& text = caption != nullptr ? *caption : kNoCaption;
    const bool samePlace = look.known && look.placed == placed;
    if (samePlace && !frameChanged && look.caption == text) return false;
    const Box clipped = Intersect(shownBox(), windowBox);
    const PixelRect area = clipped.Empty() ? PixelRect{} : ToRect(clipped);
    const bool sameLook = look.known && look.area.x == area.x && look.area.y == area.y &&
                          look.area.w == area.w && look.area.h == area.h &&
                          look.placed.picture == placed.picture &&
                          look.placed.colour == placed.colour && look.caption == text;
    if (!sameLook) {
      damaged.push_back(look.area);
      damaged.push_back(area);
    }
    look.known = true;
    look.placed = placed;
    look.area = area;
    if (look.caption != text) look.caption = text;
    return !samePlace;
  };
  auto handle = [](const PictureObject* picture) { return picture ? picture->Handle() : 0; };
  auto nothing = [] { return Box{}; };

  frameChanged |= visit({window.Width, window.Height, 0, 0, 0, window.BackColor}, nullptr,
                        [&] { return windowBox; });
  const bool barShown = BarShown(window);
  const Box barBox = barShown ? PlacedBox(*window.bar, 0, 0) : Box{};
  const PictureHolder* bar = window.bar;
  frameChanged |= visit(barShown ? Placement{bar->Left, bar->Top, bar->Width, bar->Height,
                                             handle(bar->Picture), bar->BackColor}
                                 : Placement{},
                        nullptr, [&] { return barBox; });
  for (const Image* image : window.imagesFrontToBack) {
    if (!Drawn(image)) {
      visit({}, nullptr, nothing);
      continue;
    }
    visit({image->Left, image->Top, 0, 0, image->Picture->Handle(), 0}, nullptr,
          [&] { return barShown ? Uncovered(ImageBox(*image), barBox) : ImageBox(*image); });
  }
  // The bar's children show only inside the bar, and not at all while it is hidden.
  auto inBar = [&barBox](const auto& child) {
    return [&barBox, element = &child] {
      return Intersect(barBox, PlacedBox(*element, barBox.x0, barBox.y0));
    };
  };
  for (const Label* label : window.barLabels) {
    if (label == nullptr) {
      visit({}, nullptr, nothing);
      continue;
    }
    visit({label->Left, label->Top, label->Width, label->Height, 0, 0}, &label->Caption,
          inBar(*label));
  }
  for (const PictureHolder* swatch : window.barSwatches) {
    if (swatch == nullptr || !swatch->Visible) {
      visit({}, nullptr, nothing);
      continue;
    }
    visit({swatch->Left, swatch->Top, swatch->Width, swatch->Height, handle(swatch->Picture),
           swatch->BackColor},
          nullptr, inBar(*swatch));
  }
  for (const Button* button : window.barButtons) {
    if (button == nullptr) {
      visit({}, nullptr, nothing);
      continue;
    }
    visit({button->Left, button->Top, button->Width, button->Height, 0, 0}, &button->Caption,
          inBar(*button));
  }
  if (next != last_.size()) {
    last_.resize(next);
    countChanged = true;
  }
  return countChanged;
}

std::vector<PixelRect> DamageTracker::Changes(const Window& window) {
  std::vector<PixelRect> changed;
  const bool countChanged = Compare(window, changed);
  std::vector<Box> damaged;
  if (first_ || countChanged) {
    damaged.push_back(WindowBox(window));
  } else {
    for (const PixelRect& rect : changed) damaged.push_back(FromRect(rect));
  }
  first_ = false;

  damaged.erase(
      std::remove_if(damaged.begin(), damaged.end(), [](const Box& box) { return box.Empty(); }),
      damaged.end());
  std::vector<PixelRect> regions;
  for (const Box& box : JoinRegions(std::move(damaged))) regions.push_back(ToRect(box));
  return regions;
}

}  // namespace platform
