// bake_font.cpp -- build tool: renders fonts' printable ASCII into a C++ source the game compiles.
//
// Usage: bake_font OUTPUT.cpp {SYMBOL FONT_FILE SIZE_PX ASCENT_PX LINE_PX}...
// Each SYMBOL becomes a platform::font::BakedFont (platform/font/baked_font.h) holding every
// glyph from kFirstChar to kLastChar as anti-aliased 8-bit coverage, cropped to its ink, with
// its advance, its place against the pen and baseline, and the font's kerning pairs. ASCENT_PX
// and LINE_PX set the line's metrics, "-" taking the font's own: a stand-in for another font
// keeps the line of the font it stands in for, so its text sits where that font's would. Run
// by the build (platform/CMakeLists.txt) so that the game itself never opens a font file.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/font/baked_font.h"

namespace {

using platform::font::kFirstChar;
using platform::font::kLastChar;

struct BakedGlyph {
  int advance = 0;
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> coverage;
};

struct FontRequest {
  std::string symbol;
  std::string path;
  int sizePx = 0;
  int ascentPx = 0;  // 0: the font's own
  int linePx = 0;    // 0: the font's own
};

int PixelsOrOwn(const char* arg) { return std::string(arg) == "-" ? 0 : std::atoi(arg); }

// Whole pixels of a 26.6 fixed-point length, rounded down or up.
int FloorPx(FT_Pos length) { return static_cast<int>((length & -64) / 64); }
int CeilPx(FT_Pos length) { return FloorPx(length + 63); }

// Light hinting keeps the stems crisp at these small sizes without bending the letter shapes.
constexpr FT_Int32 kLoadFlags = FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT;

// The font's own ascent: the design ascender scaled to the size, rounded up to a whole pixel.
int OwnAscentPx(FT_Face face) {
  return CeilPx(FT_MulFix(face->ascender, face->size->metrics.y_scale));
}

// Renders one glyph and keeps the coverage of its inked box, placed against the pen and the
// baseline. It is placed as the game's text has always been baked, each glyph as a text line of
// its own whose top is the font's ascent above the baseline, or the glyph's grid-fitted top where
// that rises higher; the line's baseline is then taken as the ascent below its top, so a glyph
// rising above the ascent sits lower by as much as it rises.
bool BakeGlyph(FT_Face face, char ch, BakedGlyph& glyph) {
  const FT_UInt index = FT_Get_Char_Index(face, static_cast<FT_ULong>(ch));
  if (index == 0 || FT_Load_Glyph(face, index, kLoadFlags) != 0) return false;
  const FT_Glyph_Metrics& metrics = face->glyph->metrics;
  glyph.advance = CeilPx(metrics.horiAdvance);
  if (ch == ' ') return true;  // nothing to ink, only the advance
  const int loweredPx = std::max(0, FloorPx(metrics.horiBearingY) - OwnAscentPx(face));

  if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) return false;
  const FT_GlyphSlot slot = face->glyph;
  const FT_Bitmap& bitmap = slot->bitmap;
  if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return false;
  auto coverageAt = [&](int x, int row) {
    const unsigned char* rowStart =
        bitmap.pitch >= 0
            ? bitmap.buffer + row * bitmap.pitch
            : bitmap.buffer + (static_cast<int>(bitmap.rows) - 1 - row) * -bitmap.pitch;
    return static_cast<std::uint8_t>(rowStart[x]);
  };
  const int x1 = static_cast<int>(bitmap.width), y1 = static_cast<int>(bitmap.rows);
  int inkLeft = x1, inkRight = -1, inkTop = y1, inkBottom = -1;
  for (int y = 0; y < y1; ++y) {
    for (int x = 0; x < x1; ++x) {
      if (coverageAt(x, y) == 0) continue;
      inkLeft = std::min(inkLeft, x);
      inkRight = std::max(inkRight, x);
      inkTop = std::min(inkTop, y);
      inkBottom = std::max(inkBottom, y);
    }
  }
  if (inkRight >= 0) {
    glyph.left = slot->bitmap_left + inkLeft;
    glyph.top = inkTop - slot->bitmap_top + loweredPx;
    glyph.width = inkRight - inkLeft + 1;
    glyph.height = inkBottom - inkTop + 1;
    for (int y = inkTop; y <= inkBottom; ++y)
      for (int x = inkLeft; x <= inkRight; ++x) glyph.coverage.push_back(coverageAt(x, y));
  }
  return true;
}

// Writes one font's glyph tables to `tables` and its BakedFont definition to `definitions`.
bool BakeFont(FT_Library library, const FontRequest& request, std::ostringstream& tables,
              std::ostringstream& definitions) {
  FT_Face face = nullptr;
  if (FT_New_Face(library, request.path.c_str(), 0, &face) != 0) {
    std::fprintf(stderr, "bake_font: cannot open %s\n", request.path.c_str());
    return false;
  }
  // The size is in points at 72 dpi, so one point is one pixel.
  if (!FT_IS_SCALABLE(face) || FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0 ||
      FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(request.sizePx) * 64, 0, 0) != 0) {
    std::fprintf(stderr, "bake_font: %s is no scalable Unicode font\n", request.path.c_str());
    FT_Done_Face(face);
    return false;
  }

  std::vector<BakedGlyph> glyphs(kLastChar - kFirstChar + 1);
  for (char ch = kFirstChar; ch <= kLastChar; ++ch) {
    if (!BakeGlyph(face, ch, glyphs[ch - kFirstChar])) {
      std::fprintf(stderr, "bake_font: %s has no glyph for '%c'\n", request.path.c_str(), ch);
      FT_Done_Face(face);
      return false;
    }
  }
  struct Pair {
    char first, second;
    int adjust;
  };
  std::vector<Pair> kerning;
  // The font's kerning table, grid-fitted to whole pixels (rounded down).
  for (char first = kFirstChar; first <= kLastChar; ++first) {
    for (char second = kFirstChar; second <= kLastChar; ++second) {
      FT_Vector delta{};
      if (FT_Get_Kerning(face, FT_Get_Char_Index(face, static_cast<FT_ULong>(first)),
                         FT_Get_Char_Index(face, static_cast<FT_ULong>(second)), FT_KERNING_DEFAULT,
                         &delta) != 0) {
        continue;
      }
      const int adjust = static_cast<int>(delta.x >> 6);
      if (adjust != 0) kerning.push_back({first, second, std::clamp(adjust, -128, 127)});
    }
  }

  const std::string& name = request.symbol;
  const std::string family = face->family_name != nullptr ? face->family_name : "";
  const std::string style = face->style_name != nullptr ? face->style_name : "";
  tables << "\n// " << family << " " << style << " at " << request.sizePx << " px.\n";
  tables << "const std::uint8_t " << name << "Coverage[] = {";
  std::uint32_t offset = 0;
  std::vector<std::uint32_t> offsets;
  int column = 0;
  for (const BakedGlyph& glyph : glyphs) {
    offsets.push_back(offset);
    for (std::uint8_t alpha : glyph.coverage) {
      tables << (column++ % 24 == 0 ? "\n    " : " ") << static_cast<int>(alpha) << ",";
    }
    offset += static_cast<std::uint32_t>(glyph.coverage.size());
  }
  if (offset == 0) tables << "0";
  tables << "\n};\n";
  tables << "const Glyph " << name << "Glyphs[kGlyphCount] = {\n";
  for (std::size_t i = 0; i < glyphs.size(); ++i) {
    const BakedGlyph& g = glyphs[i];
    const char ch = static_cast<char>(kFirstChar + i);
    tables << "    {" << g.advance << ", " << g.left << ", " << g.top << ", " << g.width << ", "
           << g.height << ", " << offsets[i] << "},  // "
           << (ch == '\\'  ? "backslash"
               : ch == ' ' ? "space"
                           : std::string(1, ch))
           << "\n";
  }
  tables << "};\n";
  tables << "const KerningPair " << name << "Kerning[] = {";
  for (const Pair& pair : kerning) {
    tables << "\n    {" << static_cast<int>(pair.first) << ", " << static_cast<int>(pair.second)
           << ", " << pair.adjust << "},";
  }
  if (kerning.empty()) tables << "{0, 0, 0}";
  tables << "\n};\n";
  // The font's own line: its ascent, and its line spacing scaled and rounded up like the ascent.
  const int ascent = request.ascentPx > 0 ? request.ascentPx : OwnAscentPx(face);
  const int line = request.linePx > 0
                       ? request.linePx
                       : CeilPx(FT_MulFix(face->height, face->size->metrics.y_scale));
  definitions << "extern const BakedFont " << name << "{\"" << family << "\", " << request.sizePx
              << ", " << ascent << ", " << line << ", " << name << "Glyphs, " << name
              << "Coverage, " << name << "Kerning, " << kerning.size() << "};\n";
  FT_Done_Face(face);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 7 || (argc - 2) % 5 != 0) {
    std::fprintf(stderr, "usage: %s OUTPUT.cpp {SYMBOL FONT_FILE SIZE_PX ASCENT_PX LINE_PX}...\n",
                 argv[0]);
    return 2;
  }
  std::vector<FontRequest> requests;
  for (int i = 2; i + 4 < argc; i += 5) {
    requests.push_back({argv[i], argv[i + 1], std::atoi(argv[i + 2]), PixelsOrOwn(argv[i + 3]),
                        PixelsOrOwn(argv[i + 4])});
  }
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) {
    std::fprintf(stderr, "bake_font: FreeType cannot start\n");
    return 1;
  }
  std::ostringstream tables, definitions;
  bool ok = true;
  for (const FontRequest& request : requests) {
    ok = ok && BakeFont(library, request, tables, definitions);
  }
  FT_Done_FreeType(library);
  if (!ok) return 1;

  std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
  file << "// Generated by bake_font at build time from the fonts named below; not edited.\n"
       << "#include \"platform/font/baked_font.h\"\n\n"
       << "namespace platform::font {\n"
       << "namespace {\n"
       << tables.str() << "\n}  // namespace\n\n"
       << definitions.str() << "\n}  // namespace platform::font\n";
  file.close();
  if (!file) {
    std::fprintf(stderr, "bake_font: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
