// make_icon.cpp -- draws the desktop icon from the rider's straight-down sprite, as a PNG.
//
//   zolvar-make-icon SIZE OUT.png
//
// The rider is scaled up by whole pixels (no smoothing, so the pixel art stays crisp) and
// centred on a snowy tile with a thin frame.
#include <cstdlib>
#include <iostream>
#include <string>

#include "artwork/artwork.h"
#include "platform/compose.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: zolvar-make-icon SIZE OUT.png\n";
    return 2;
  }
  const int size = std::atoi(argv[1]);
  const artwork::Design& rider = artwork::kSkiDown;
  if (size < rider.heightPx || size > 1024) {
    std::cerr << "zolvar-make-icon: SIZE must be from " << rider.heightPx << " to 1024\n";
    return 2;
  }
  platform::Frame icon;
  icon.width = size;
  icon.height = size;
  icon.pixels.assign(static_cast<std::size_t>(size * size), 0xFFFFFF);
  const int frame = size >= 96 ? 2 : 1;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const bool edge = x < frame || y < frame || x >= size - frame || y >= size - frame;
      // A faint blue snow shade towards the bottom, so the white rider stands out.
      const int shade = 255 - (y * 24) / size;
      icon.pixels[y * size + x] = edge ? 0x5A7FA8u
                                       : (static_cast<std::uint32_t>(shade - 12) << 16) |
                                             (static_cast<std::uint32_t>(shade - 4) << 8) | 0xFFu;
    }
  }
  // Leave a margin of a tenth of the tile around the rider.
  const int scale = std::max(1, (size * 9 / 10) / rider.heightPx);
  const int left = (size - rider.widthPx * scale) / 2;
  const int top = (size - rider.heightPx * scale) / 2;
  for (int y = 0; y < rider.heightPx; ++y) {
    for (int x = 0; x < rider.widthPx; ++x) {
      const std::uint8_t index = rider.pixels[y * rider.widthPx + x];
      if (rider.transparent && index == artwork::kWhiteIndex) continue;
      for (int dy = 0; dy < scale; ++dy) {
        for (int dx = 0; dx < scale; ++dx) {
          icon.pixels[(top + y * scale + dy) * size + left + x * scale + dx] =
              artwork::kPalette[index];
        }
      }
    }
  }
  if (!platform::SavePng(icon, argv[2])) {
    std::cerr << "zolvar-make-icon: cannot write " << argv[2] << "\n";
    return 1;
  }
  return 0;
}
