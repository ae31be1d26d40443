// compose.cpp -- draws the window's frame: playfield, images in stacking order, the score bar.
#include "platform/compose.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/pixel_boxes.h"
#include "platform/text.h"

namespace platform {

namespace {

using namespace pixel_boxes;

// The classic desktop's 3D colours, for the button and the swatch's sunken frame.
constexpr Colour kButtonFace = 0xD4D0C8;
constexpr Colour kButtonHighlight = 0xFFFFFF;
constexpr Colour kButtonShadow = 0x808080;
constexpr Colour kButtonDarkShadow = 0x404040;
constexpr Colour kButtonText = kBlack;
constexpr Colour kLabelText = kBlack;

Box Inset(const Box& box, int by) { return {box.x0 + by, box.y0 + by, box.x1 - by, box.y1 - by}; }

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

Frame ComposeWholeFrame(const Window& window) {
  const Box whole = WindowBox(window);
  Frame frame;
  frame.width = whole.x1;
  frame.height = whole.y1;
  frame.pixels.assign(static_cast<std::size_t>(frame.width) * frame.height, 0);
  ComposeFrame(window, frame.View(), ToRect(whole));
  return frame;
}

}  // namespace platform
