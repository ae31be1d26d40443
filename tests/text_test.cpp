// text_test.cpp -- a line of text in the built-in fonts, blended onto pixels.
#include "platform/text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/frame_fixture.h"

namespace {

using namespace frame_test;

TEST(Text, BlendsItsColourOverWhatIsBelowAndStaysInsideTheClip) {
  Frame frame = SolidFrame(80, 30, platform::kBlue);
  const PixelRect clip{10, 0, 20, 30};
  // The text starts at x 5, left of the clip's edge at 10, so its first pixels must be dropped
  // rather than drawn or shifted.
  platform::DrawText(frame.View(), clip, 5, 5, "Quit Missed", platform::kWhite,
                     platform::Font::kLabel);
  int inked = 0;
  for (int y = 0; y < frame.height; ++y) {
    for (int x = 0; x < frame.width; ++x) {
      const Colour pixel = At(frame, x, y);
      if (!Inside(clip, x, y)) {
        ASSERT_EQ(pixel, platform::kBlue) << x << "," << y;
        continue;
      }
      // White over blue mixes red and green equally and keeps blue full.
      ASSERT_EQ(pixel & 0xFF, 0xFFu) << x << "," << y;
      ASSERT_EQ((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF) << x << "," << y;
      inked += pixel == platform::kWhite;
    }
  }
  // An untouched blue pixel also passes the channel checks above, with red and green both 0, so
  // without this count a call that drew nothing would pass.
  EXPECT_GT(inked, 0);
}

TEST(Text, CharactersWithoutAGlyphAreDrawnAsQuestionMarks) {
  for (platform::Font font : {platform::Font::kLabel, platform::Font::kButton}) {
    // The string is three bytes, a tab and the two UTF-8 bytes of one accented letter, and each
    // byte counts as its own question mark.
    EXPECT_EQ(platform::TextWidth("\t\xC3\xA9", font), platform::TextWidth("???", font));
    Frame odd = SolidFrame(60, 30, platform::kWhite);
    Frame plain = odd;
    platform::DrawText(odd.View(), {0, 0, 60, 30}, 2, 2, "\t\xC3\xA9", platform::kBlack, font);
    platform::DrawText(plain.View(), {0, 0, 60, 30}, 2, 2, "???", platform::kBlack, font);
    EXPECT_EQ(odd.pixels, plain.pixels);
    // Two blank frames would also be equal, so this proves that the question marks left ink.
    EXPECT_NE(plain.pixels, std::vector<std::uint32_t>(60 * 30, platform::kWhite));
  }
}

}  // namespace
