// artwork.h -- the game's built-in pictures: 28 distinct designs behind the 38 picture holders.
//
// Every design is 8-bit indexed on the one shared palette. The window loads each holder's own
// picture object from these designs once, at creation (window/layout.cpp).
#pragma once

#include <array>
#include <cstdint>

namespace artwork {

// One design: widthPx * heightPx palette indices, row-major from the top-left pixel.
// Sprites are transparent (index 255 is not drawn); scenery is opaque on white (index 255).
struct Design {
  const char* name;
  int widthPx;
  int heightPx;
  bool transparent;
  const std::uint8_t* pixels;
};

// The shared 256-colour palette, 0x00RRGGBB; index 255 is white.
extern const std::array<std::uint32_t, 256> kPalette;
constexpr std::uint8_t kWhiteIndex = 255;

// Ski set (15 x 35, transparent). The skier image's own start picture uses kSkiDown.
extern const Design kSkiDown;
extern const Design kSkiFast;
extern const Design kSkiLeft;
extern const Design kSkiRight;
extern const Design kSkiXLeft;
extern const Design kSkiXRight;
extern const Design kSkiJump;
extern const Design kSkiCrash;
// Board set (15 x 35, transparent). Flip2 uses kBoardCrash: the rider upside down, board up.
extern const Design kBoardDown;
extern const Design kBoardFast;
extern const Design kBoardLeft;
extern const Design kBoardRight;
extern const Design kBoardXLeft;
extern const Design kBoardXRight;
extern const Design kBoardJump;
extern const Design kBoardCrash;
// Tricks and the finishing pose (15 x 35, transparent).
extern const Design kFlip1;
extern const Design kFlip3;
extern const Design kFlipLeft;
extern const Design kFlipRight;
extern const Design kFinPic;
// Scenery (opaque white background).
extern const Design kTree;      // 50 x 70
extern const Design kRamp;      // 100 x 30
extern const Design kRedGate;   // 150 x 50
extern const Design kBlueGate;  // 150 x 50
extern const Design kBoard;     // 20 x 10
extern const Design kFinish1;   // 600 x 200, tape whole
extern const Design kFinish2;   // 600 x 200, tape broken

}  // namespace artwork
