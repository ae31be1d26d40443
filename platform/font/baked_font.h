// baked_font.h -- the shape of the fonts baked into the program at build time.
//
// bake_font (tools/bake_font/bake_font.cpp) renders printable ASCII of a font file into a
// generated source that defines the fonts declared here, so the game reads no font file when it
// runs. Only text.cpp draws with them; everything else goes through platform/text.h.
#pragma once

#include <cstdint>

namespace platform::font {

// The first and last character baked; every other character is drawn as kFallbackChar.
constexpr char kFirstChar = 32;
constexpr char kLastChar = 126;
constexpr int kGlyphCount = kLastChar - kFirstChar + 1;
constexpr char kFallbackChar = '?';

// One glyph: an 8-bit coverage bitmap (255 = fully inked) of width x height pixels, placed with
// its top-left corner at (pen x + left, baseline + top); top is negative above the baseline.
struct Glyph {
  std::int16_t advance;
  std::int16_t left;
  std::int16_t top;
  std::int16_t width;
  std::int16_t height;
  std::uint32_t coverageOffset;  // index of the first coverage byte in BakedFont::coverage
};

// Extra horizontal advance, in pixels, between the pair first, second (negative pulls together).
struct KerningPair {
  char first;
  char second;
  std::int8_t adjust;
};

struct BakedFont {
  const char* family;
  int sizePx;
  int ascent;           // pixels from the top of the line to the baseline
  int lineHeight;       // pixels from the top of one line to the top of the next
  const Glyph* glyphs;  // kGlyphCount glyphs, from kFirstChar
  const std::uint8_t* coverage;
  const KerningPair* kerning;  // sorted by (first, second)
  int kerningCount;
};

// The labels' font (Comic Neue Regular, standing in for Comic Sans MS 12pt).
extern const BakedFont kLabelFont;
// The push button's user-interface font (DejaVu Sans).
extern const BakedFont kButtonFont;

}  // namespace platform::font
