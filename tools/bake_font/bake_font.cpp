// bake_font.cpp -- build tool: renders fonts' printable ASCII into a C++ source the game compiles.
//
// Usage: bake_font OUTPUT.cpp {SYMBOL FONT_FILE SIZE_PX ASCENT_PX LINE_PX}...
// Each SYMBOL becomes a platform::font::BakedFont (platform/font/baked_font.h) holding every
// glyph from kFirstChar to kLastChar as anti-aliased 8-bit coverage, cropped to its ink, with
// its advance, its place against the pen and baseline, and the font's kerning pairs. ASCENT_PX
// and LINE_PX set the line's metrics, "-" taking the font's own: a stand-in for another font
// keeps the line of the font it stands in for, so its text sits where that font's would. Run
// by the build (platform/CMakeLists.txt) so that the game itself never opens a font file.
#include <SDL_ttf.h>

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

// Renders one glyph white on transparent and keeps the alpha of its inked box. SDL_ttf draws
// the pen origin at column max(0, -minx) of the surface and the baseline below row ascent - 1.
bool BakeGlyph(TTF_Font* font, char ch, BakedGlyph& glyph) {
  int minX = 0, maxX = 0, minY = 0, maxY = 0;
  if (TTF_GlyphMetrics(font, static_cast<Uint16>(ch), &minX, &maxX, &minY, &maxY, &glyph.advance) !=
      0) {
    return false;
  }
  if (ch == ' ') return true;  // nothing to ink, only the advance
  SDL_Surface* rendered =
      TTF_RenderGlyph_Blended(font, static_cast<Uint16>(ch), SDL_Color{255, 255, 255, 255});
  if (rendered == nullptr) return false;
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(rendered);
  if (argb == nullptr) return false;

  auto alphaAt = [argb](int x, int y) {
    const auto* row = reinterpret_cast<const Uint32*>(
        static_cast<const std::uint8_t*>(argb->pixels) + y * argb->pitch);
    return static_cast<std::uint8_t>(row[x] >> 24);
  };
  int inkLeft = argb->w, inkRight = -1, inkTop = argb->h, inkBottom = -1;
  for (int y = 0; y < argb->h; ++y) {
    for (int x = 0; x < argb->w; ++x) {
      if (alphaAt(x, y) == 0) continue;
      inkLeft = std::min(inkLeft, x);
      inkRight = std::max(inkRight, x);
      inkTop = std::min(inkTop, y);
      inkBottom = std::max(inkBottom, y);
    }
  }
  if (inkRight >= 0) {
    const int penColumn = std::max(0, -minX);
    glyph.left = inkLeft - penColumn;
    glyph.top = inkTop - TTF_FontAscent(font);
    glyph.width = inkRight - inkLeft + 1;
    glyph.height = inkBottom - inkTop + 1;
    for (int y = inkTop; y <= inkBottom; ++y)
      for (int x = inkLeft; x <= inkRight; ++x) glyph.coverage.push_back(alphaAt(x, y));
  }
  SDL_FreeSurface(argb);
  return true;
}

// Writes one font's glyph tables to `tables` and its BakedFont definition to `definitions`.
bool BakeFont(const FontRequest& request, std::ostringstream& tables,
              std::ostringstream& definitions) {
  TTF_Font* font = TTF_OpenFont(request.path.c_str(), request.sizePx);
  if (font == nullptr) {
    std::fprintf(stderr, "bake_font: cannot open %s: %s\n", request.path.c_str(), TTF_GetError());
    return false;
  }
  // Light hinting keeps the stems crisp at these small sizes without bending the letter shapes.
  TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
  TTF_SetFontKerning(font, 1);

  std::vector<BakedGlyph> glyphs(kLastChar - kFirstChar + 1);
  for (char ch = kFirstChar; ch <= kLastChar; ++ch) {
    if (!BakeGlyph(font, ch, glyphs[ch - kFirstChar])) {
      std::fprintf(stderr, "bake_font: %s has no glyph for '%c'\n", request.path.c_str(), ch);
      TTF_CloseFont(font);
      return false;
    }
  }
  struct Pair {
    char first, second;
    int adjust;
  };
  std::vector<Pair> kerning;
  for (char first = kFirstChar; first <= kLastChar; ++first) {
    for (char second = kFirstChar; second <= kLastChar; ++second) {
      const int adjust = TTF_GetFontKerningSizeGlyphs(font, static_cast<Uint16>(first),
                                                      static_cast<Uint16>(second));
      if (adjust != 0) kerning.push_back({first, second, std::clamp(adjust, -128, 127)});
    }
  }

  const std::string& name = request.symbol;
  tables << "\n// " << TTF_FontFaceFamilyName(font) << " " << TTF_FontFaceStyleName(font) << " at "
         << request.sizePx << " px.\n";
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
  const int ascent = request.ascentPx > 0 ? request.ascentPx : TTF_FontAscent(font);
  const int line = request.linePx > 0 ? request.linePx : TTF_FontLineSkip(font);
  definitions << "extern const BakedFont " << name << "{\"" << TTF_FontFaceFamilyName(font)
              << "\", " << request.sizePx << ", " << ascent << ", " << line << ", " << name
              << "Glyphs, " << name << "Coverage, " << name << "Kerning, " << kerning.size()
              << "};\n";
  TTF_CloseFont(font);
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
  if (TTF_Init() != 0) {
    std::fprintf(stderr, "bake_font: %s\n", TTF_GetError());
    return 1;
  }
  std::ostringstream tables, definitions;
  bool ok = true;
  for (const FontRequest& request : requests) ok = ok && BakeFont(request, tables, definitions);
  TTF_Quit();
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
