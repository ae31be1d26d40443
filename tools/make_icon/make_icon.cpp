// make_icon.cpp -- draws the desktop icon from the rider's straight-down sprite, as a PNG or as
// a Windows icon file holding several sizes.
//
//   zolvar-make-icon SIZE OUT.png
//   zolvar-make-icon --ico OUT.ico SIZE...
//
// The rider is scaled up by whole pixels (no smoothing, so the pixel art stays crisp) and
// centred on a snowy tile with a thin frame.
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "artwork/artwork.h"
#include "platform/compose.h"
#include "platform/png.h"

namespace {

// The icon at SIZE x SIZE pixels; SIZE from the rider's height to 1024.
platform::Frame DrawIcon(int size) {
  const artwork::Design& rider = artwork::kSkiDown;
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
  return icon;
}

void PutLittleEndian(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>(value >> (8 * i)));
}

// A Windows icon file: a directory of every size, each picture stored as a PNG (which Windows
// reads in icon files since Vista). Width and height 0 in an entry stand for 256.
bool SaveIco(const std::vector<int>& sizes, const std::string& path) {
  std::string directory, pictures;
  PutLittleEndian(directory, 0, 2);  // reserved
  PutLittleEndian(directory, 1, 2);  // an icon, not a cursor
  PutLittleEndian(directory, static_cast<std::uint32_t>(sizes.size()), 2);
  const std::size_t firstPictureAt = 6 + 16 * sizes.size();
  for (const int size : sizes) {
    const std::string png = platform::EncodePng(DrawIcon(size));
    if (png.empty()) return false;
    directory.push_back(static_cast<char>(size >= 256 ? 0 : size));
    directory.push_back(static_cast<char>(size >= 256 ? 0 : size));
    PutLittleEndian(directory, 0, 2);   // no palette, reserved
    PutLittleEndian(directory, 1, 2);   // colour planes
    PutLittleEndian(directory, 32, 2);  // bits per pixel
    PutLittleEndian(directory, static_cast<std::uint32_t>(png.size()), 4);
    PutLittleEndian(directory, static_cast<std::uint32_t>(firstPictureAt + pictures.size()), 4);
    pictures += png;
  }
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << directory << pictures;
  file.close();
  return static_cast<bool>(file);
}

bool ValidSize(int size) { return size >= artwork::kSkiDown.heightPx && size <= 1024; }

int Usage() {
  std::cerr << "usage: zolvar-make-icon SIZE OUT.png\n"
               "       zolvar-make-icon --ico OUT.ico SIZE...\n"
               "SIZE is from "
            << artwork::kSkiDown.heightPx << " to 1024 (at most 256 in an .ico)\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 4 && std::string(argv[1]) == "--ico") {
    std::vector<int> sizes;
    for (int i = 3; i < argc; ++i) {
      sizes.push_back(std::atoi(argv[i]));
      if (!ValidSize(sizes.back()) || sizes.back() > 256) return Usage();
    }
    if (!SaveIco(sizes, argv[2])) {
      std::cerr << "zolvar-make-icon: cannot write " << argv[2] << "\n";
      return 1;
    }
    return 0;
  }
  if (argc != 3) return Usage();
  const int size = std::atoi(argv[1]);
  if (!ValidSize(size)) return Usage();
  if (!platform::SavePng(DrawIcon(size), argv[2])) {
    std::cerr << "zolvar-make-icon: cannot write " << argv[2] << "\n";
    return 1;
  }
  return 0;
}
