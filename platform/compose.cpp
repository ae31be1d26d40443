// compose.cpp -- draws the window's frame: playfield, images in stacking order, the score bar.
#include "platform/compose.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "platform/text.h"

namespace platform {

namespace {

// The classic desktop's 3D colours, for the button and the swatch's sunken frame.
constexpr Colour kButtonFace = 0xD4D0C8;
constexpr Colour kButtonHighlight = 0xFFFFFF;
constexpr Colour kButtonShadow = 0x808080;
constexpr Colour kButtonDarkShadow = 0x404040;
constexpr Colour kButtonText = kBlack;
constexpr Colour kLabelText = kBlack;

// More regions than this are joined pairwise: each one costs the backend a pass over the images.
constexpr std::size_t kMaxDamageRegions = 12;

// A half-open box of pixels, x0 <= x < x1 and y0 <= y < y1; easier to clip than a PixelRect.
struct Box {
  int x0 = 0;
  int y0 = 0;
  int x1 = 0;
  int y1 = 0;
  bool Empty() const { return x0 >= x1 || y0 >= y1; }
  std::int64_t Area() const { return Empty() ? 0 : std::int64_t{x1 - x0} * (y1 - y0); }
};

Box Intersect(const Box& a, const Box& b) {
  return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

Box Bound(const Box& a, const Box& b) {
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

bool Overlap(const Box& a, const Box& b) { return !Intersect(a, b).Empty(); }

Box Inset(const Box& box, int by) { return {box.x0 + by, box.y0 + by, box.x1 - by, box.y1 - by}; }

Box FromRect(const PixelRect& rect) {
  // A caller may pass a clip far larger than the view; keep the sum inside int.
  auto end = [](int start, int length) {
    return static_cast<int>(
        std::clamp<std::int64_t>(std::int64_t{start} + length, INT32_MIN, INT32_MAX));
  };
  return {rect.x, rect.y, end(rect.x, rect.w), end(rect.y, rect.h)};
}

PixelRect ToRect(const Box& box) { return {box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0}; }

// The pixel a whole-twips coordinate falls in: floor division, so -1 twip is pixel -1 and
// -10000 twips pixel -667. Positions far off-screen are pinned at a distance that no picture
// can reach across, which keeps every later sum inside int.
int TwipsToPixel(float twips) {
  constexpr double kFarPx = 1 << 28;
  const double px = std::floor(static_cast<double>(twips) / kTwipsPerPixel);
  if (!(px > -kFarPx)) return static_cast<int>(-kFarPx);  // NaN lands here too
  if (px > kFarPx) return static_cast<int>(kFarPx);
  return static_cast<int>(px);
}

Box ImageBox(const Image& image) {
  const int x = TwipsToPixel(image.Left), y = TwipsToPixel(image.Top);
  return {x, y, x + image.Picture->WidthPx(), y + image.Picture->HeightPx()};
}

bool Drawn(const Image* image) {
  return image != nullptr && image->Visible && image->Picture != nullptr;
}

// The box of an element placed in a container whose top-left pixel is (originX, originY).
template <typename Element>
Box PlacedBox(const Element& element, int originX, int originY) {
  return {originX + TwipsToPixel(element.Left), originY + TwipsToPixel(element.Top),
          originX + TwipsToPixel(element.Left + element.Width),
          originY + TwipsToPixel(element.Top + element.Height)};
}

Box WindowBox(const Window& window) {
  constexpr int kLargestSidePx = 1 << 14;
  return {0, 0, std::clamp(TwipsToPixel(window.Width), 0, kLargestSidePx),
          std::clamp(TwipsToPixel(window.Height), 0, kLargestSidePx)};
}

bool BarShown(const Window& window) { return window.bar != nullptr && window.bar->Visible; }

// A row of `width` pixels of one colour, to copy from: a copy runs at memory speed where a loop
// storing one pixel at a time does not. Kept for the few colours a frame uses.
const Colour* SolidLine(Colour colour, int width) {
  struct Line {
    Colour colour;
    std::vector<Colour> pixels;
  };
  constexpr std::size_t kColoursKept = 8;
  thread_local std::vector<Line> lines;
  const std::size_t needed = static_cast<std::size_t>(std::max(width, 0));
  auto line = std::find_if(lines.begin(), lines.end(),
                           [colour](const Line& kept) { return kept.colour == colour; });
  if (line == lines.end()) {
    if (lines.size() == kColoursKept) lines.pop_back();
    lines.insert(lines.begin(), Line{colour, {}});
    line = lines.begin();
  }
  if (line->pixels.size() < needed) line->pixels.assign(needed, colour);
  return line->pixels.data();
}

void Fill(PixelView target, const Box& box, Colour colour) {
  if (box.Empty()) return;
  const Colour* solid = SolidLine(colour, box.x1 - box.x0);
  for (int y = box.y0; y < box.y1; ++y) {
    std::uint32_t* row = target.pixels + static_cast<std::ptrdiff_t>(y) * target.pitchPixels;
    std::copy(solid, solid + (box.x1 - box.x0), row + box.x0);
  }
}

// The parts of one row that something in front has drawn already: sorted spans [x0, x1), none
// empty and no two touching. Drawing front to back against it paints each pixel once.
class RowCover {
 public:
  void Clear() { spans_.clear(); }

  // Hands each part of [x0, x1) that nothing covers yet to draw(from, to), left to right, then
  // covers all of [x0, x1).
  template <typename Draw>
  void DrawUncovered(int x0, int x1, Draw draw) {
    std::size_t first = 0;
    while (first < spans_.size() && spans_[first].x1 < x0) ++first;
    std::size_t last = first;
    int cursor = x0, joined0 = x0, joined1 = x1;
    for (; last < spans_.size() && spans_[last].x0 <= x1; ++last) {
      const Span& span = spans_[last];
      if (span.x0 > cursor) draw(cursor, span.x0);
      cursor = std::max(cursor, span.x1);
      joined0 = std::min(joined0, span.x0);
      joined1 = std::max(joined1, span.x1);
    }
    if (cursor < x1) draw(cursor, x1);
    const auto at = spans_.begin() + static_cast<std::ptrdiff_t>(first);
    if (first == last) {
      spans_.insert(at, Span{joined0, joined1});
    } else {
      *at = Span{joined0, joined1};
      spans_.erase(at + 1, spans_.begin() + static_cast<std::ptrdiff_t>(last));
    }
  }

  // Hands each part of [x0, x1) that nothing covers to fill(from, to).
  template <typename Fill>
  void ForEachGap(int x0, int x1, Fill fill) const {
    int cursor = x0;
    for (const Span& span : spans_) {
      if (cursor >= x1) return;
      if (span.x0 > cursor) fill(cursor, std::min(span.x0, x1));
      cursor = std::max(cursor, span.x1);
    }
    if (cursor < x1) fill(cursor, x1);
  }

 private:
  using Span = PictureObject::Run;
  std::vector<Span> spans_;
};

// A picture to draw with its top-left pixel at (left, top), only inside `shown`.
struct Layer {
  Box shown;
  int left = 0;
  int top = 0;
  const PictureObject* picture = nullptr;
};

// Columns [x0, x1) of a row: copied from a layer's picture, or the background where layer is null.
struct Piece {
  int x0 = 0;
  int x1 = 0;
  const Layer* layer = nullptr;
};

// Adds to `pieces` what row y of the layer shows where `cover` leaves room, and covers it.
void LayerPieces(int y, const Layer& layer, RowCover& cover, std::vector<Piece>& pieces) {
  auto take = [&pieces, &layer](int from, int to) { pieces.push_back({from, to, &layer}); };
  if (!layer.picture->Transparent()) {
    cover.DrawUncovered(layer.shown.x0, layer.shown.x1, take);
    return;
  }
  const int pictureY = y - layer.top;
  const PictureObject::Run* end = layer.picture->RunsEnd(pictureY);
  for (const PictureObject::Run* run = layer.picture->RunsBegin(pictureY); run != end; ++run) {
    const int x0 = std::max(run->x0 + layer.left, layer.shown.x0);
    const int x1 = std::min(run->x1 + layer.left, layer.shown.x1);
    if (x0 < x1) cover.DrawUncovered(x0, x1, take);
    if (x1 >= layer.shown.x1) break;
  }
}

// Draws row y of the pieces: each a copy of prepared colours, the background a copy of `solid`.
void DrawPieces(std::uint32_t* row, int y, const std::vector<Piece>& pieces, const Colour* solid) {
  for (const Piece& piece : pieces) {
    const Colour* from = solid;
    if (const Layer* layer = piece.layer) {
      from = layer->picture->RowColours(y - layer->top) + (piece.x0 - layer->left);
    }
    std::copy(from, from + (piece.x1 - piece.x0), row + piece.x0);
  }
}

// Draws the picture unscaled with its top-left pixel at (left, top), only inside `area`.
void Blit(PixelView target, const Box& area, int left, int top, const PictureObject& picture) {
  const Layer layer{
      Intersect(area, {left, top, left + picture.WidthPx(), top + picture.HeightPx()}), left, top,
      &picture};
  RowCover cover;
  std::vector<Piece> pieces;
  for (int y = layer.shown.y0; y < layer.shown.y1; ++y) {
    cover.Clear();
    pieces.clear();
    LayerPieces(y, layer, cover, pieces);
    DrawPieces(target.pixels + static_cast<std::ptrdiff_t>(y) * target.pitchPixels, y, pieces,
               nullptr);
  }
}

// One ring of a 3D edge, as the classic desktop draws it: the top and left sides in one colour,
// the bottom and right sides (with both far corners) in the other.
void EdgeRing(PixelView target, const Box& area, const Box& ring, Colour topLeft,
              Colour bottomRight) {
  if (ring.Empty()) return;
  Fill(target, Intersect(area, {ring.x0, ring.y0, ring.x1 - 1, ring.y0 + 1}), topLeft);
  Fill(target, Intersect(area, {ring.x0, ring.y0, ring.x0 + 1, ring.y1 - 1}), topLeft);
  Fill(target, Intersect(area, {ring.x0, ring.y1 - 1, ring.x1, ring.y1}), bottomRight);
  Fill(target, Intersect(area, {ring.x1 - 1, ring.y0, ring.x1, ring.y1}), bottomRight);
}

// A picture holder on the bar: its colour in a thin sunken frame, its picture (if any) on top.
void DrawSwatch(PixelView target, const Box& area, const Box& box, const PictureHolder& swatch) {
  EdgeRing(target, area, box, kButtonShadow, kButtonHighlight);
  EdgeRing(target, area, Inset(box, 1), kButtonDarkShadow, kButtonFace);
  const Box inside = Inset(box, 2);
  Fill(target, Intersect(area, inside), swatch.BackColor);
  if (swatch.Picture != nullptr) {
    Blit(target, Intersect(area, inside), inside.x0, inside.y0, *swatch.Picture);
  }
}

// A raised push button: grey face, light top-left and dark bottom-right bevel, caption centred.
void DrawButton(PixelView target, const Box& area, const Box& box, const Button& button) {
  EdgeRing(target, area, box, kButtonHighlight, kButtonDarkShadow);
  EdgeRing(target, area, Inset(box, 1), kButtonFace, kButtonShadow);
  const Box face = Inset(box, 2);
  const Box faceArea = Intersect(area, face);
  Fill(target, faceArea, kButtonFace);
  const int textX = box.x0 + (box.x1 - box.x0 - TextWidth(button.Caption, Font::kButton)) / 2;
  const int textY = box.y0 + (box.y1 - box.y0 - LineHeight(Font::kButton)) / 2;
  if (!faceArea.Empty()) {
    DrawText(target, ToRect(faceArea), textX, textY, button.Caption, kButtonText, Font::kButton);
  }
}

// The score bar in front of every image: its colour, then its children clipped to its box.
// Labels are drawn on the bar itself, behind the swatches and buttons, as the desktop does.
void DrawBar(const Window& window, PixelView target, const Box& area) {
  const PictureHolder& bar = *window.bar;
  const Box barBox = PlacedBox(bar, 0, 0);
  const Box inBar = Intersect(area, barBox);
  if (inBar.Empty()) return;
  Fill(target, inBar, bar.BackColor);
  if (bar.Picture != nullptr) Blit(target, inBar, barBox.x0, barBox.y0, *bar.Picture);
  for (const Label* label : window.barLabels) {
    if (label == nullptr) continue;
    const Box box = PlacedBox(*label, barBox.x0, barBox.y0);
    const Box visible = Intersect(inBar, box);
    if (visible.Empty()) continue;
    DrawText(target, ToRect(visible), box.x0, box.y0, label->Caption, kLabelText, Font::kLabel);
  }
  for (const PictureHolder* swatch : window.barSwatches) {
    if (swatch == nullptr || !swatch->Visible) continue;
    DrawSwatch(target, inBar, PlacedBox(*swatch, barBox.x0, barBox.y0), *swatch);
  }
  for (const Button* button : window.barButtons) {
    if (button == nullptr) continue;
    DrawButton(target, inBar, PlacedBox(*button, barBox.x0, barBox.y0), *button);
  }
}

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

// The working lists of one ComposeFrame call.
struct Scratch {
  std::vector<Layer> layers;
  std::vector<int> bandEdges;
  std::vector<Piece> pieces;
  RowCover cover;
};

}  // namespace

void ComposeFrame(const Window& window, PixelView target, PixelRect clip) {
  const Box area = Intersect(FromRect(clip), {0, 0, target.width, target.height});
  if (area.Empty()) return;
  // Front to back, each pixel painted once: the bar in front of everything, then the images in
  // stacking order, then the playfield's colour wherever none of them drew.
  const Box inBar = BarShown(window) ? Intersect(area, PlacedBox(*window.bar, 0, 0)) : Box{};
  // Kept from call to call: a frame is a dozen calls, 20 frames a second.
  thread_local Scratch scratch;
  std::vector<Layer>& layers = scratch.layers;
  std::vector<int>& bandEdges = scratch.bandEdges;
  std::vector<Piece>& pieces = scratch.pieces;
  RowCover& cover = scratch.cover;
  layers.clear();
  // Rows where the same opaque layers start and end make a band whose rows all split into the
  // same pieces; a transparent picture's rows differ, so its rows are worked out one by one.
  bandEdges.assign({area.y0, area.y1});
  if (!inBar.Empty()) bandEdges.insert(bandEdges.end(), {inBar.y0, inBar.y1});
  for (const Image* image : window.imagesFrontToBack) {
    if (!Drawn(image)) continue;
    const Box box = ImageBox(*image);
    const Box shown = Intersect(area, box);
    if (shown.Empty()) continue;
    layers.push_back({shown, box.x0, box.y0, image->Picture});
    bandEdges.insert(bandEdges.end(), {shown.y0, shown.y1});
  }
  std::sort(bandEdges.begin(), bandEdges.end());
  bandEdges.erase(std::unique(bandEdges.begin(), bandEdges.end()), bandEdges.end());

  const Colour* solid = SolidLine(window.BackColor, area.x1 - area.x0);
  for (std::size_t band = 0; band + 1 < bandEdges.size(); ++band) {
    const int bandY0 = bandEdges[band], bandY1 = bandEdges[band + 1];
    bool sameRows = true;
    for (const Layer& layer : layers) {
      if (layer.shown.y0 <= bandY0 && bandY0 < layer.shown.y1 && layer.picture->Transparent()) {
        sameRows = false;
      }
    }
    for (int y = bandY0; y < bandY1; ++y) {
      if (y == bandY0 || !sameRows) {
        cover.Clear();
        pieces.clear();
        if (inBar.y0 <= y && y < inBar.y1) cover.DrawUncovered(inBar.x0, inBar.x1, [](int, int) {});
        for (const Layer& layer : layers) {
          if (layer.shown.y0 <= y && y < layer.shown.y1) LayerPieces(y, layer, cover, pieces);
        }
        cover.ForEachGap(area.x0, area.x1, [&pieces](int from, int to) {
          pieces.push_back({from, to, nullptr});
        });
      }
      DrawPieces(target.pixels + static_cast<std::ptrdiff_t>(y) * target.pitchPixels, y, pieces,
                 solid);
    }
  }
  if (!inBar.Empty()) DrawBar(window, target, area);
}

void ToCanvasBytes(PixelView target, PixelRect region) {
  const Box area = Intersect(FromRect(region), {0, 0, target.width, target.height});
  for (int y = area.y0; y < area.y1; ++y) {
    std::uint32_t* row = target.pixels + static_cast<std::ptrdiff_t>(y) * target.pitchPixels;
    for (int x = area.x0; x < area.x1; ++x) {
      const std::uint32_t rgb = row[x];
      // Little-endian memory: the word 0xAABBGGRR is the bytes R, G, B, A.
      row[x] = 0xFF000000u | ((rgb & 0xFFu) << 16) | (rgb & 0xFF00u) | ((rgb >> 16) & 0xFFu);
    }
  }
}

Frame ComposeWholeFrame(const Window& window) {
  const Box whole = WindowBox(window);
  Frame frame;
  frame.width = whole.x1;
  frame.height = whole.y1;
  frame.pixels.assign(static_cast<std::size_t>(frame.width) * frame.height, 0);
  ComposeFrame(window, frame.View(), ToRect(whole));
  return frame;
}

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
