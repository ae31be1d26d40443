// text.cpp -- draws text with the baked fonts: per-glyph coverage blended over the target.
#include "platform/text.h"

#include <algorithm>

#include "platform/font/baked_font.h"

namespace platform {

namespace {

const font::BakedFont& Baked(Font font) {
  return font == Font::kButton ? font::kButtonFont : font::kLabelFont;
}

// Keeps the glyph index in WalkPen inside the table. A byte above 127 is replaced too, so a
// two-byte UTF-8 character draws two fallback glyphs.
char Printable(char ch) {
  return ch < font::kFirstChar || ch > font::kLastChar ? font::kFallbackChar : ch;
}

// Binary search, so the kerning table must be sorted by first character, then by second. A pair
// that is not in it adjusts by 0.
int Kerning(const font::BakedFont& baked, char first, char second) {
  const font::KerningPair* begin = baked.kerning;
  const font::KerningPair* end = baked.kerning + baked.kerningCount;
  const font::KerningPair* pair =
      std::lower_bound(begin, end, font::KerningPair{first, second, 0},
                       [](const font::KerningPair& a, const font::KerningPair& b) {
                         return a.first != b.first ? a.first < b.first : a.second < b.second;
                       });
  return pair != end && pair->first == first && pair->second == second ? pair->adjust : 0;
}

// Walks the pen over the text, handing each glyph and its pen position to `visit`.
template <typename Visit>
int WalkPen(const font::BakedFont& baked, std::string_view text, Visit visit) {
  int pen = 0;
  char previous = 0;
  for (char raw : text) {
    const char ch = Printable(raw);
    // Zero marks the start of the text, where there is no pair to kern. The adjustment comes
    // before the visit because it moves the second glyph of the pair.
    if (previous != 0) pen += Kerning(baked, previous, ch);
    const font::Glyph& glyph = baked.glyphs[ch - font::kFirstChar];
    visit(glyph, pen);
    pen += glyph.advance;
    previous = ch;
  }
  return pen;
}

// Mixes each channel by coverage from 0 to 255, rounding to nearest: 200 over 100 at coverage 128
// gives (25600 + 12700 + 127) / 255 = 150. The top byte of the result is zero.
std::uint32_t Blend(std::uint32_t below, Colour colour, unsigned coverage) {
  const unsigned keep = 255 - coverage;
  auto channel = [&](int shift) {
    const unsigned mixed = ((colour >> shift) & 0xFF) * coverage + ((below >> shift) & 0xFF) * keep;
    return ((mixed + 127) / 255) << shift;
  };
  return channel(16) | channel(8) | channel(0);
}

}  // namespace

void DrawText(PixelView target, PixelRect clip, int x, int y, std::string_view text, Colour colour,
              Font font) {
  const font::BakedFont& baked = Baked(font);
  // Clip and target are intersected once here, so the loops below need no bounds check per pixel.
  const int clipLeft = std::max(0, clip.x), clipTop = std::max(0, clip.y);
  const int clipRight = std::min(target.width, clip.x + clip.w);
  const int clipBottom = std::min(target.height, clip.y + clip.h);
  if (clipLeft >= clipRight || clipTop >= clipBottom) return;
  const int baseline = y + baked.ascent;
  WalkPen(baked, text, [&](const font::Glyph& glyph, int pen) {
    // Rows count downwards: a glyph top of -9 on baseline 20 starts at row 11.
    const int left = x + pen + glyph.left, top = baseline + glyph.top;
    const int fromX = std::max(left, clipLeft), toX = std::min(left + glyph.width, clipRight);
    const int fromY = std::max(top, clipTop), toY = std::min(top + glyph.height, clipBottom);
    for (int py = fromY; py < toY; ++py) {
      // Skips the rows clipped off above: with top at -2 and clipTop at 0, drawing starts at
      // coverage row 2.
      const std::uint8_t* coverage = baked.coverage + glyph.coverageOffset +
                                     static_cast<std::ptrdiff_t>(py - top) * glyph.width;
      std::uint32_t* row = target.pixels + static_cast<std::ptrdiff_t>(py) * target.pitchPixels;
      for (int px = fromX; px < toX; ++px) {
        const std::uint8_t alpha = coverage[px - left];
        if (alpha != 0) row[px] = Blend(row[px], colour, alpha);
      }
    }
  });
}

// Shares DrawText's walk, so measured and drawn text agree on fallback characters and kerning;
// empty text gives 0.
int TextWidth(std::string_view text, Font font) {
  return WalkPen(Baked(font), text, [](const font::Glyph&, int) {});
}

int Ascent(Font font) { return Baked(font).ascent; }

int LineHeight(Font font) { return Baked(font).lineHeight; }

}  // namespace platform
