// canvas_bytes_test.cpp -- composed pixels turned into the bytes of a canvas.
#include "platform/canvas_bytes.h"

#include <gtest/gtest.h>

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

}  // namespace
