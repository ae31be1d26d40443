// png_test.cpp -- frames saved as PNG files read back pixel for pixel.
#include "platform/png.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/frame_fixture.h"

namespace {

using namespace frame_test;

// The cast to an unsigned byte keeps a char of 0x80 or above from sign-extending into the higher
// bits. Bytes 00 00 01 2C give 300. The caller must make sure four bytes exist at the offset.
std::uint32_t BigEndian32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<std::uint8_t>(bytes[at + i]);
  return value;
}

// Ties go to a, then b, then c. With a=10, b=20, c=15, p is 15 and the distances are 5, 5 and 0,
// so c wins.
int Paeth(int a, int b, int c) {
  const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// Reads an 8-bit RGB PNG back into pixels, checking every chunk's CRC on the way.
Frame ReadPng(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  Frame frame;
  EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  std::string packed;
  bool ended = false;
  // Twelve bytes is the smallest chunk: length, type and CRC of four each, with no data.
  for (std::size_t at = 8; at + 12 <= bytes.size() && !ended;) {
    const std::uint32_t length = BigEndian32(bytes, at);
    const std::string type = bytes.substr(at + 4, 4);
    const std::string data = bytes.substr(at + 8, length);
    // The CRC covers the type and the data but not the length field, hence the start at +4 and the
    // 4 + length bytes.
    const auto* checked = reinterpret_cast<const Bytef*>(bytes.data() + at + 4);
    EXPECT_EQ(BigEndian32(bytes, at + 8 + length), crc32(0L, checked, 4 + length)) << type;
    if (type == "IHDR") {
      EXPECT_EQ(at, 8u) << "IHDR comes first";
      frame.width = static_cast<int>(BigEndian32(data, 0));
      frame.height = static_cast<int>(BigEndian32(data, 4));
      EXPECT_EQ(data.substr(8), std::string("\x08\x02\x00\x00\x00", 5))
          << "8-bit RGB, deflate, adaptive filters, no interlace";
    } else if (type == "IDAT") {
      // Consecutive IDAT chunks carry one zlib stream, so they are joined before inflating.
      packed += data;
    } else if (type == "IEND") {
      ended = true;
    }
    at += 12 + length;
  }
  EXPECT_TRUE(ended);
  // Each row has a filter byte before its RGB bytes: width 2 gives 7.
  const std::size_t stride = 1 + 3 * static_cast<std::size_t>(frame.width);
  std::vector<std::uint8_t> rows(stride * frame.height);
  // uncompress takes the buffer's capacity here and writes back the bytes produced, so the later
  // comparison catches a short stream.
  uLongf size = static_cast<uLongf>(rows.size());
  EXPECT_EQ(uncompress(rows.data(), &size, reinterpret_cast<const Bytef*>(packed.data()),
                       static_cast<uLong>(packed.size())),
            Z_OK);
  EXPECT_EQ(size, rows.size());
  // The row above the first counts as zeros.
  std::vector<std::uint8_t> previous(stride, 0), line(stride, 0);
  for (int y = 0; y < frame.height; ++y) {
    const std::uint8_t* in = &rows[y * stride];
    for (std::size_t i = 1; i < stride; ++i) {
      // Bytes 1 to 3 are the first pixel, which has no left neighbour.
      const int left = i > 3 ? line[i - 3] : 0, up = previous[i],
                upLeft = i > 3 ? previous[i - 3] : 0;
      const int predictors[] = {0, left, up, (left + up) / 2, Paeth(left, up, upLeft)};
      EXPECT_LE(in[0], 4) << "filter type";
      // The sum wraps modulo 256: 250 + 10 gives 4. A failed EXPECT_LE doesn't stop the loop, so
      // the clamp keeps the index inside the array.
      line[i] = static_cast<std::uint8_t>(in[i] + predictors[std::min<int>(in[0], 4)]);
    }
    for (int x = 0; x < frame.width; ++x) {
      frame.pixels.push_back(std::uint32_t{line[1 + 3 * x]} << 16 | line[2 + 3 * x] << 8 |
                             line[3 + 3 * x]);
    }
    // Filters predict from reconstructed bytes, not filtered ones.
    previous = line;
  }
  return frame;
}

TEST_F(ComposeTest, TheStartFrameSavedAsPngReadsBackPixelForPixel) {
  const Frame frame = Compose();
  // ZOLVAR_FRAME_PNG keeps the picture for a person to look at.
  const char* keep = std::getenv("ZOLVAR_FRAME_PNG");
  const std::string path = keep ? keep : ::testing::TempDir() + "zolvar_start_frame.png";
  ASSERT_TRUE(platform::SavePng(frame, path));
  const Frame read = ReadPng(path);
  EXPECT_EQ(read.width, kWindowWidthPx);
  EXPECT_EQ(read.height, kWindowHeightPx);
  EXPECT_EQ(read.pixels, frame.pixels);
  if (!keep) std::remove(path.c_str());
}

TEST(Png, ReportsAFileItCannotWriteAndAFrameWithNoPixels) {
  Frame tiny;
  tiny.width = tiny.height = 1;
  // The pixel count matches the size, leaving the path as the only reason to fail.
  tiny.pixels = {platform::kRed};
  EXPECT_FALSE(platform::SavePng(tiny, "/nonexistent-folder/frame.png"));
  EXPECT_FALSE(platform::SavePng(Frame{}, ::testing::TempDir() + "empty.png"));
}

}  // namespace
