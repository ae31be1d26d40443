// placeholders.cpp -- stand-in pictures of the right sizes until the drawn artwork is in.
#include <array>
#include <vector>

#include "artwork/artwork.h"

namespace artwork {

namespace {

// Draws simple pictures in memory and publishes them, with their palette, as the constants the
// header declares. Box outlines the opaque scenery and Figure draws the transparent sprites; both
// return pixels that a Design then points to. Everything is built during static initialisation, so
// another file's static initialiser must not rely on it being ready.
std::array<std::uint32_t, 256> MakePalette() {
  std::array<std::uint32_t, 256> palette{};
  palette[0] = 0x000000;
  palette[1] = 0x808080;
  palette[2] = 0xFF0000;
  palette[3] = 0x0000FF;
  palette[4] = 0x00A000;
  palette[5] = 0x000080;
  palette[6] = 0xFFFF00;
  for (int i = 7; i < 255; ++i) palette[i] = 0x808080;
  palette[255] = 0xFFFFFF;
  return palette;
}

// A white box with an outline in the given colour.
const std::uint8_t* Box(int w, int h, std::uint8_t outline) {
  // The vector is deliberately not deleted: the Design keeps only the raw pointer, which must stay
  // valid for the whole run.
  auto* pixels = new std::vector<std::uint8_t>(static_cast<std::size_t>(w * h), kWhiteIndex);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (x == 0 || y == 0 || x == w - 1 || y == h - 1) (*pixels)[y * w + x] = outline;
    }
  }
  return pixels->data();
}

// A transparent 15 x 35 stick figure; `mark` tells the poses apart.
const std::uint8_t* Figure(std::uint8_t body, int mark) {
  auto* pixels = new std::vector<std::uint8_t>(15 * 35, kWhiteIndex);
  // Nothing checks bounds here, so callers must keep x in 0..14 and y in 0..34.
  auto set = [&](int x, int y, std::uint8_t c) { (*pixels)[y * 15 + x] = c; };
  for (int y = 2; y < 8; ++y)
    for (int x = 5; x < 10; ++x) set(x, y, 6);
  for (int y = 8; y < 26; ++y)
    for (int x = 5; x < 10; ++x) set(x, y, body);
  // The legs form a diagonal that wraps at the right edge: with mark 0, row 26 lands on x = 11,
  // row 29 on 14 and row 30 on 0. Marks 15 apart would look the same.
  for (int y = 26; y < 34; ++y) set((mark + y) % 15, y, 5);
  return pixels->data();
}

}  // namespace

const std::array<std::uint32_t, 256> kPalette = MakePalette();

// The header's extern declarations give these const objects external linkage; without them each
// would be local to this file.
#define ZOLVAR_SPRITE(name, body, mark) \
  const Design name{#name, 15, 35, true, Figure(body, mark)};
ZOLVAR_SPRITE(kSkiDown, 0, 0)
ZOLVAR_SPRITE(kSkiFast, 0, 1)
ZOLVAR_SPRITE(kSkiLeft, 0, 2)
ZOLVAR_SPRITE(kSkiRight, 0, 3)
ZOLVAR_SPRITE(kSkiXLeft, 0, 4)
ZOLVAR_SPRITE(kSkiXRight, 0, 5)
ZOLVAR_SPRITE(kSkiJump, 0, 6)
ZOLVAR_SPRITE(kSkiCrash, 0, 7)
ZOLVAR_SPRITE(kBoardDown, 3, 0)
ZOLVAR_SPRITE(kBoardFast, 3, 1)
ZOLVAR_SPRITE(kBoardLeft, 3, 2)
ZOLVAR_SPRITE(kBoardRight, 3, 3)
ZOLVAR_SPRITE(kBoardXLeft, 3, 4)
ZOLVAR_SPRITE(kBoardXRight, 3, 5)
ZOLVAR_SPRITE(kBoardJump, 3, 6)
ZOLVAR_SPRITE(kBoardCrash, 3, 7)
ZOLVAR_SPRITE(kFlip1, 2, 8)
ZOLVAR_SPRITE(kFlip3, 2, 9)
ZOLVAR_SPRITE(kFlipLeft, 2, 10)
ZOLVAR_SPRITE(kFlipRight, 2, 11)
ZOLVAR_SPRITE(kFinPic, 4, 12)
#undef ZOLVAR_SPRITE

const Design kTree{"kTree", 50, 70, false, Box(50, 70, 4)};
const Design kRamp{"kRamp", 100, 30, false, Box(100, 30, 3)};
const Design kRedGate{"kRedGate", 150, 50, false, Box(150, 50, 2)};
const Design kBlueGate{"kBlueGate", 150, 50, false, Box(150, 50, 3)};
const Design kBoard{"kBoard", 20, 10, false, Box(20, 10, 5)};
const Design kFinish1{"kFinish1", 600, 200, false, Box(600, 200, 2)};
// Differs from kFinish1 only in its outline, grey instead of red.
const Design kFinish2{"kFinish2", 600, 200, false, Box(600, 200, 1)};

}  // namespace artwork
