// canvas_bytes_test.cpp -- composed pixels turned into the bytes of a canvas.
#include "platform/canvas_bytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "tests/frame_fixture.h"

namespace {

using namespace frame_test;

TEST(CanvasBytes, TurnOnlyTheRegionIntoRedGreenBlueAndOpaqueAlpha) {
  Frame frame = SolidFrame(4, 3, 0x00123456);
  platform::ToCanvasBytes(frame.View(), {1, 1, 10, 10});  // runs past the right and bottom edges
  for (int y = 0; y < frame.height; ++y) {
    for (int x = 0; x < frame.width; ++x) {
      const Colour pixel = At(frame, x, y);
      if (x < 1 || y < 1) {
        EXPECT_EQ(pixel, 0x00123456u) << x << "," << y;
        continue;
      }
      // Read byte by byte from little-endian memory: 0x12, 0x34, 0x56, 0xFF, which is R, G, B, A.
      EXPECT_EQ(pixel, 0xFF563412u) << x << "," << y;
    }
  }
}

// Every pixel its own colour, in regions of odd and even widths starting at odd and even
// columns: each pixel's bytes stay its own, none taken from its neighbour.
TEST(CanvasBytes, TurnEachPixelOnItsOwnWhateverTheRegionsWidth) {
  constexpr PixelRect kRegions[] = {{0, 0, 6, 2}, {1, 0, 5, 2}, {1, 1, 4, 1}, {2, 0, 1, 2}};
  for (const PixelRect& region : kRegions) {
    Frame frame = SolidFrame(6, 2, 0);
    for (int y = 0; y < frame.height; ++y) {
      for (int x = 0; x < frame.width; ++x) {
        frame.pixels[static_cast<std::size_t>(y * frame.width + x)] =
            0x00102030u + static_cast<Colour>(y * 16 + x) * 0x00010101u;
      }
    }
    const Frame before = frame;
    platform::ToCanvasBytes(frame.View(), region);
    for (int y = 0; y < frame.height; ++y) {
      for (int x = 0; x < frame.width; ++x) {
        const Colour rgb = At(before, x, y);
        const Colour pixel = At(frame, x, y);
        const std::string where = std::to_string(x) + "," + std::to_string(y) + " in a region " +
                                  std::to_string(region.w) + " wide from column " +
                                  std::to_string(region.x);
        if (!Inside(region, x, y)) {
          EXPECT_EQ(pixel, rgb) << where;
          continue;
        }
        std::uint8_t bytes[4];
        std::memcpy(bytes, &pixel, sizeof bytes);
        const std::uint8_t expected[4] = {static_cast<std::uint8_t>(rgb >> 16),
                                          static_cast<std::uint8_t>(rgb >> 8),
                                          static_cast<std::uint8_t>(rgb), 0xFF};
        EXPECT_EQ(std::memcmp(bytes, expected, sizeof bytes), 0) << where;
      }
    }
  }
}

}  // namespace
