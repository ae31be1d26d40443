// compose_test.cpp -- the frame a player sees: playfield, stacking, the score bar, clipping.
#include "platform/compose.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "platform/text.h"
#include "tests/frame_fixture.h"
#include "tests/game_fixture.h"

namespace {

using namespace frame_test;

bool Dark(Colour colour) {
  return ((colour >> 16) & 0xFF) < 0x60 && ((colour >> 8) & 0xFF) < 0x60 && (colour & 0xFF) < 0x60;
}

bool Greyish(Colour colour) {
  const int r = (colour >> 16) & 0xFF, g = (colour >> 8) & 0xFF, b = colour & 0xFF;
  return std::max({r, g, b}) - std::min({r, g, b}) < 0x30;
}

Colour PictureColour(const PictureObject& picture, int x, int y) {
  return picture.Palette()[picture.IndexAt(x, y)] & 0xFFFFFF;
}

bool Opaque(const PictureObject& picture, int x, int y) {
  return !picture.Transparent() || picture.IndexAt(x, y) != PictureObject::kTransparentIndex;
}

TEST_F(ComposeTest, TheBarIsYellowInFrontOfTheSceneryAndThePlayfieldWhiteBelowIt) {
  const Frame frame = Compose();
  ASSERT_EQ(frame.width, kWindowWidthPx);
  ASSERT_EQ(frame.height, kWindowHeightPx);
  // Tree1 (top 24 px) reaches up behind the bar; the bar hides it.
  for (int y = 0; y < kBarHeightPx; ++y) {
    for (int x = 0; x < kWindowWidthPx; ++x) {
      if (!InAnyBarChild(x, y)) {
        ASSERT_EQ(At(frame, x, y), platform::kYellow) << x << "," << y;
      }
    }
  }
  // Just below the bar: Tree1 where it stands, white wherever no image is.
  const PixelRect tree1 = ImageBox(form.Tree1);
  for (int x = 0; x < kWindowWidthPx; ++x) {
    bool covered = false;
    for (const Image* image : form.window.imagesFrontToBack)
      covered = covered || Inside(ImageBox(*image), x, kBarHeightPx);
    if (Inside(tree1, x, kBarHeightPx)) {
      EXPECT_EQ(At(frame, x, kBarHeightPx),
                PictureColour(*form.Tree1.Picture, x - tree1.x, kBarHeightPx - tree1.y));
    } else if (!covered) {
      EXPECT_EQ(At(frame, x, kBarHeightPx), platform::kWhite) << x;
    }
  }
}

TEST_F(ComposeTest, TheSwatchShowsTheColourOfTheGateDueNext) {
  // Its box at 6120, 120 twips, 375 x 375; a thin frame may take the outer pixels.
  const PixelRect swatch{408, 8, 25, 25};
  constexpr int kFramePx = 3;
  for (Colour colour : {platform::kRed, platform::kBlue}) {
    form.NextGate.BackColor = colour;
    const Frame frame = Compose();
    for (int y = swatch.y; y < swatch.y + swatch.h; ++y) {
      for (int x = swatch.x; x < swatch.x + swatch.w; ++x) {
        const bool inner = x >= swatch.x + kFramePx && x < swatch.x + swatch.w - kFramePx &&
                           y >= swatch.y + kFramePx && y < swatch.y + swatch.h - kFramePx;
        if (inner) {
          ASSERT_EQ(At(frame, x, y), colour) << x << "," << y;
        }
        ASSERT_NE(At(frame, x, y), platform::kYellow) << x << "," << y;
      }
    }
  }
}

TEST_F(ComposeTest, EveryLabelShowsItsTextInsideItsOwnBox) {
  const Frame frame = Compose();
  for (const platform::Label* label : form.window.barLabels) {
    const PixelRect box = BarChildBox(*label);
    int dark = 0;
    for (int y = box.y; y < box.y + box.h; ++y)
      for (int x = box.x; x < box.x + box.w; ++x) dark += Dark(At(frame, x, y));
    // Every character leaves a few fully inked pixels.
    EXPECT_GE(dark, 4 * static_cast<int>(label->Caption.size())) << label->Caption;
  }
  // No ink anywhere else on the bar but on the swatch's frame and the button.
  for (int y = 0; y < kBarHeightPx; ++y) {
    for (int x = 0; x < kWindowWidthPx; ++x) {
      if (Dark(At(frame, x, y))) {
        ASSERT_TRUE(InAnyBarChild(x, y)) << x << "," << y;
      }
    }
  }
}

TEST_F(ComposeTest, ALabelTooLongForItsBoxIsCutAtTheBoxEdge) {
  const Frame before = Compose();
  form.info.Caption = "Gates Finished: and a great many more words";
  const Frame after = Compose();
  const PixelRect info = BarChildBox(form.info);
  const PixelRect finished = BarChildBox(form.Finished);
  for (int y = 0; y < kBarHeightPx; ++y) {
    // The yellow gap between the two labels and the Finished label itself stay as they were.
    for (int x = info.x + info.w; x < finished.x + finished.w; ++x) {
      ASSERT_EQ(At(after, x, y), At(before, x, y)) << x << "," << y;
    }
  }
  // The text does run up to the edge of its own box.
  bool inkNearEdge = false;
  for (int y = info.y; y < info.y + info.h; ++y)
    for (int x = info.x + info.w - 8; x < info.x + info.w; ++x)
      inkNearEdge = inkNearEdge || Dark(At(after, x, y));
  EXPECT_TRUE(inkNearEdge);
}

TEST_F(ComposeTest, QuitIsAGreyButtonWithItsCaptionCentred) {
  const Frame frame = Compose();
  const PixelRect quit = BarChildBox(form.Quit);
  int inkLeft = INT_MAX, inkRight = INT_MIN, inkTop = INT_MAX, inkBottom = INT_MIN;
  for (int y = quit.y; y < quit.y + quit.h; ++y) {
    for (int x = quit.x; x < quit.x + quit.w; ++x) {
      ASSERT_TRUE(Greyish(At(frame, x, y))) << x << "," << y;
      // The caption: dark pixels away from the bevel.
      if (x > quit.x + 2 && x < quit.x + quit.w - 3 && y > quit.y + 2 && y < quit.y + quit.h - 3 &&
          Dark(At(frame, x, y))) {
        inkLeft = std::min(inkLeft, x), inkRight = std::max(inkRight, x);
        inkTop = std::min(inkTop, y), inkBottom = std::max(inkBottom, y);
      }
    }
  }
  ASSERT_LE(inkLeft, inkRight) << "no caption on the button";
  const int centreX2 = 2 * quit.x + quit.w, centreY2 = 2 * quit.y + quit.h;
  EXPECT_NEAR(inkLeft + inkRight + 1, centreX2, 4);
  EXPECT_NEAR(inkTop + inkBottom + 1, centreY2, 6);
}

TEST_F(ComposeTest, EachImageIsInFrontOfTheNextInTheStackingOrder) {
  // Front to back, as the window lists them (the order itself is the layout's, checked there).
  const std::vector<const Image*> order = form.window.imagesFrontToBack;
  int pairsSeen = 0;
  for (std::size_t i = 0; i + 1 < order.size(); ++i) {
    MoveAllImagesAway();
    Image& front = const_cast<Image&>(*order[i]);
    Image& back = const_cast<Image&>(*order[i + 1]);
    for (Image* image : {&front, &back}) image->Left = 300 * kTwips, image->Top = 300 * kTwips;
    const Frame frame = Compose();
    // Only a pixel both pictures cover, in different colours, tells which one is in front.
    bool told = false;
    const int w = std::min(front.Picture->WidthPx(), back.Picture->WidthPx());
    const int h = std::min(front.Picture->HeightPx(), back.Picture->HeightPx());
    for (int y = 0; y < h && !told; ++y) {
      for (int x = 0; x < w && !told; ++x) {
        if (!Opaque(*front.Picture, x, y) || !Opaque(*back.Picture, x, y)) continue;
        const Colour frontColour = PictureColour(*front.Picture, x, y);
        if (frontColour == PictureColour(*back.Picture, x, y)) continue;
        EXPECT_EQ(At(frame, 300 + x, 300 + y), frontColour)
            << zolvar_test::ImageName(form, &front) << " in front of "
            << zolvar_test::ImageName(form, &back);
        told = true;
      }
    }
    pairsSeen += told;
  }
  // Same-looking neighbours (two trees) cannot be told apart, but all others can.
  EXPECT_GE(pairsSeen, 5);
}

TEST_F(ComposeTest, TheFigureShowsTheTreeBehindItThroughItsTransparentPixels) {
  MoveAllImagesAway();
  // The figure stands over the tree's left edge: part over the tree, part over the snow.
  form.Tree3.Left = 300 * kTwips, form.Tree3.Top = 300 * kTwips;
  form.Zolvar.Left = 293 * kTwips, form.Zolvar.Top = 310 * kTwips;
  const Frame frame = Compose();
  const PictureObject& sprite = *form.Zolvar.Picture;
  const PictureObject& tree = *form.Tree3.Picture;
  const PixelRect treeBox = ImageBox(form.Tree3);
  int seenThrough = 0;
  for (int y = 0; y < sprite.HeightPx(); ++y) {
    for (int x = 0; x < sprite.WidthPx(); ++x) {
      const int fx = 293 + x, fy = 310 + y;
      Colour expected = platform::kWhite;
      if (Opaque(sprite, x, y)) {
        expected = PictureColour(sprite, x, y);
      } else if (Inside(treeBox, fx, fy)) {
        expected = PictureColour(tree, fx - treeBox.x, fy - treeBox.y);
        ++seenThrough;
      }
      ASSERT_EQ(At(frame, fx, fy), expected) << x << "," << y;
    }
  }
  EXPECT_GT(seenThrough, 0);
}

struct PlaceCase {
  float leftTwips;
  float topTwips;
  long long leftPx;  // where its top-left pixel lands: twips / 15 rounded down
  long long topPx;
};

// GoogleTest prints each row by this, in a failure and in the test's listing.
void PrintTo(const PlaceCase& c, std::ostream* os) {
  *os << c.leftTwips << "," << c.topTwips << " twips at pixel " << c.leftPx << "," << c.topPx;
}

class ImagePlacement : public ComposeTest, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(ImagePlacement, AnImageLandsOnTheFloorOfItsTwipsAndIsClippedByTheWindow) {
  MoveAllImagesAway();
  form.Tree3.Left = GetParam().leftTwips;
  form.Tree3.Top = GetParam().topTwips;
  const Frame frame = Compose();
  const PictureObject& tree = *form.Tree3.Picture;
  for (int y = kBarHeightPx; y < kWindowHeightPx; ++y) {
    for (int x = 0; x < kWindowWidthPx; ++x) {
      const long long tx = x - GetParam().leftPx, ty = y - GetParam().topPx;
      const bool onTree = tx >= 0 && tx < tree.WidthPx() && ty >= 0 && ty < tree.HeightPx();
      const Colour expected = onTree
                                  ? PictureColour(tree, static_cast<int>(tx), static_cast<int>(ty))
                                  : platform::kWhite;
      ASSERT_EQ(At(frame, x, y), expected) << x << "," << y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Places, ImagePlacement,
    ::testing::Values(PlaceCase{6000, 6000, 400, 400},     // on whole pixels
                      PlaceCase{22, 6000, 1, 400},         // 1.47 px
                      PlaceCase{-22, 6000, -2, 400},       // -1.47 px, cut at the left edge
                      PlaceCase{-15, 6000, -1, 400},       // exactly -1 px
                      PlaceCase{-700, 5000, -47, 333},     // mostly off to the left
                      PlaceCase{15340, 6000, 1022, 400},   // two columns left at the right edge
                      PlaceCase{6000, 11500, 400, 766},    // two rows left at the bottom
                      PlaceCase{6000, -10000, 400, -667},  // far above the window
                      PlaceCase{6000, 1500, 400, 100},     // top rows behind the bar
                      PlaceCase{1e9f, 1e9f, 66666666, 66666666},
                      PlaceCase{-1e9f, -1e9f, -66666667, -66666667}));

TEST_F(ComposeTest, ComposingAClipChangesOnlyThatClipAndMatchesTheWholeFrame) {
  const Frame whole = Compose();
  const PixelRect clips[] = {
      {100, 20, 300, 200},             // across the bar's edge and Tree1
      {-50, -50, 100, 100},            // partly before the top-left corner
      {1000, 700, 500, 500},           // partly past the bottom-right corner
      {960, 0, 64, 49},                // the button and the bar's last column
      {INT_MIN / 2, 300, INT_MAX, 5},  // absurdly wide
      {200, 200, 0, 10},               // empty
      {2000, 2000, 10, 10},            // outside the window
  };
  constexpr Colour kUntouched = 0x123456;
  for (const PixelRect& clip : clips) {
    Frame frame;
    frame.width = kWindowWidthPx;
    frame.height = kWindowHeightPx;
    frame.pixels.assign(static_cast<std::size_t>(kWindowWidthPx) * kWindowHeightPx, kUntouched);
    platform::ComposeFrame(form.window, frame.View(), clip);
    const long long x1 = static_cast<long long>(clip.x) + clip.w;
    const long long y1 = static_cast<long long>(clip.y) + clip.h;
    for (int y = 0; y < kWindowHeightPx; ++y) {
      for (int x = 0; x < kWindowWidthPx; ++x) {
        const bool inClip = x >= clip.x && x < x1 && y >= clip.y && y < y1;
        ASSERT_EQ(At(frame, x, y), inClip ? At(whole, x, y) : kUntouched)
            << "clip " << clip.x << "," << clip.y << " at " << x << "," << y;
      }
    }
  }
}

// ---- Against a plain reference ----

// Which picture a scene puts on an image.
enum class Pic { kNone, kTree, kSkier, kSpeckled, kBlock };

struct Placed {
  Pic pic;
  float leftTwips;
  float topTwips;
  bool visible = true;
};

struct Scene {
  const char* what;
  std::vector<Placed> frontToBack;
  PixelRect clip;
};
void PrintTo(const Scene& scene, std::ostream* out) { *out << scene.what; }

// A transparent picture whose rows start, end and break with transparent pixels, one of them
// all transparent, and a palette whose top bytes are not zero (they never reach the frame).
constexpr int kSpeckledW = 9, kSpeckledH = 6;
constexpr std::uint8_t T = PictureObject::kTransparentIndex;
constexpr std::uint8_t kSpeckledPixels[kSpeckledW * kSpeckledH] = {
    T, 1, 2, T, T, 3, T, 4, T,  // runs of two and one, transparent at both ends
    1, 1, 1, 1, 1, 1, 1, 1, 1,  // a full row
    T, T, T, T, T, T, T, T, T,  // nothing
    5, T, 5, T, 5, T, 5, T, 5,  // single pixels
    T, T, T, T, 6, 6, 6, 6, 6,  // one run to the right edge
    7, 7, 7, T, T, T, T, T, T,  // one run from the left edge
};
// An opaque picture that uses the transparent index as an ordinary colour.
constexpr int kBlockW = 12, kBlockH = 10;

class AgainstReference : public ComposeTest, public ::testing::WithParamInterface<Scene> {
 protected:
  const PictureObject* Picture(Pic pic) const {
    switch (pic) {
      case Pic::kTree:
        return form.Tree3.Picture;
      case Pic::kSkier:
        return form.SLeft.Picture;
      case Pic::kSpeckled:
        return &speckled;
      case Pic::kBlock:
        return &block;
      case Pic::kNone:
        break;
    }
    return nullptr;
  }

  // The window the scene describes: the game's playfield colour and score bar, its own images.
  platform::Window SceneWindow(std::vector<Image>& images) const {
    platform::Window window = form.window;
    window.imagesFrontToBack.clear();
    images.clear();
    for (const Placed& placed : GetParam().frontToBack) {
      Image image;
      image.Left = placed.leftTwips, image.Top = placed.topTwips;
      image.Picture = Picture(placed.pic), image.Visible = placed.visible;
      images.push_back(image);
    }
    for (const Image& image : images) window.imagesFrontToBack.push_back(&image);
    return window;
  }

  // Filled before the pictures are made from them: a picture reads its pixels when it is made.
  const std::array<Colour, 256> palette = [] {
    std::array<Colour, 256> colours{};
    for (int i = 0; i < 256; ++i) colours[i] = 0xA5000000u | static_cast<Colour>(i * 0x010307);
    return colours;
  }();
  const std::array<std::uint8_t, kBlockW* kBlockH> blockPixels = [] {
    std::array<std::uint8_t, kBlockW * kBlockH> pixels{};
    for (int i = 0; i < kBlockW * kBlockH; ++i)
      pixels[i] = i % 3 ? T : static_cast<std::uint8_t>(i);
    return pixels;
  }();
  PictureObject speckled{kSpeckledW, kSpeckledH, true, kSpeckledPixels, palette.data()};
  PictureObject block{kBlockW, kBlockH, false, blockPixels.data(), palette.data()};
};

// Twips to the pixel they fall in, rounding down.
int PixelOf(float twips) { return static_cast<int>(std::floor(twips / kTwips)); }

// The frame drawn the plain way, inside the clip: the playfield colour, every image back to front
// pixel by pixel from its palette, then the score bar, which hides everything behind its box (its
// own pixels come from composing the bar alone).
void DrawReference(const platform::Window& window, Frame& frame, const PixelRect& clip) {
  auto inClip = [&](int x, int y) {
    return x >= 0 && y >= 0 && x < frame.width && y < frame.height && Inside(clip, x, y);
  };
  for (int y = 0; y < frame.height; ++y)
    for (int x = 0; x < frame.width; ++x)
      if (inClip(x, y)) frame.pixels[y * frame.width + x] = window.BackColor;
  for (auto it = window.imagesFrontToBack.rbegin(); it != window.imagesFrontToBack.rend(); ++it) {
    const Image& image = **it;
    if (!image.Visible || image.Picture == nullptr) continue;
    const int left = PixelOf(image.Left), top = PixelOf(image.Top);
    for (int py = 0; py < image.Picture->HeightPx(); ++py) {
      for (int px = 0; px < image.Picture->WidthPx(); ++px) {
        if (!inClip(left + px, top + py) || !Opaque(*image.Picture, px, py)) continue;
        frame.pixels[(top + py) * frame.width + left + px] = PictureColour(*image.Picture, px, py);
      }
    }
  }
  platform::Window barOnly = window;
  barOnly.imagesFrontToBack.clear();
  const Frame bar = platform::ComposeWholeFrame(barOnly);
  const PixelRect barBox = BarChildBox(*window.bar);
  for (int y = 0; y < frame.height; ++y)
    for (int x = 0; x < frame.width; ++x)
      if (inClip(x, y) && Inside(barBox, x, y)) frame.pixels[y * frame.width + x] = At(bar, x, y);
}

TEST_P(AgainstReference, TheFrameIsWhatPaintingEveryImageBackToFrontShows) {
  std::vector<Image> images;
  const platform::Window window = SceneWindow(images);
  constexpr Colour kUntouched = 0x123456;
  Frame composed, reference;
  for (Frame* frame : {&composed, &reference}) {
    frame->width = kWindowWidthPx, frame->height = kWindowHeightPx;
    frame->pixels.assign(static_cast<std::size_t>(kWindowWidthPx) * kWindowHeightPx, kUntouched);
  }
  platform::ComposeFrame(window, composed.View(), GetParam().clip);
  DrawReference(window, reference, GetParam().clip);
  for (int y = 0; y < kWindowHeightPx; ++y)
    for (int x = 0; x < kWindowWidthPx; ++x)
      ASSERT_EQ(At(composed, x, y), At(reference, x, y)) << x << "," << y;
}

constexpr PixelRect kWholeWindow{0, 0, kWindowWidthPx, kWindowHeightPx};
constexpr float P = kTwips;  // one pixel in twips

INSTANTIATE_TEST_SUITE_P(
    Scenes, AgainstReference,
    ::testing::Values(Scene{"opaque_over_opaque",
                            {{Pic::kBlock, 305 * P, 305 * P}, {Pic::kTree, 300 * P, 300 * P}},
                            kWholeWindow},
                      Scene{"transparent_over_opaque_over_transparent",
                            {{Pic::kSpeckled, 302 * P, 310 * P},
                             {Pic::kBlock, 300 * P, 308 * P},
                             {Pic::kSkier, 296 * P, 300 * P},
                             {Pic::kTree, 290 * P, 295 * P}},
                            kWholeWindow},
                      Scene{"transparent_over_transparent",
                            {{Pic::kSpeckled, 400 * P, 400 * P},
                             {Pic::kSpeckled, 403 * P, 401 * P},
                             {Pic::kSkier, 398 * P, 396 * P}},
                            kWholeWindow},
                      Scene{"cut_by_every_window_edge",
                            {{Pic::kSpeckled, -4 * P, 300 * P},
                             {Pic::kTree, -22, 400},  // -1.47 px across and under the bar
                             {Pic::kSkier, 1018 * P, 500 * P},
                             {Pic::kBlock, 1020 * P, 764 * P},
                             {Pic::kSpeckled, 600 * P, 765 * P},
                             {Pic::kTree, 700 * P, 30 * P}},
                            kWholeWindow},
                      Scene{"hidden_and_pictureless_images_between_others",
                            {{Pic::kSpeckled, 300 * P, 300 * P},
                             {Pic::kBlock, 300 * P, 300 * P, false},
                             {Pic::kNone, 300 * P, 300 * P},
                             {Pic::kTree, 296 * P, 296 * P}},
                            kWholeWindow},
                      Scene{"behind_the_labels_the_swatch_and_the_button",
                            {{Pic::kSkier, 40 * P, 10 * P},
                             {Pic::kTree, 405 * P, 0},
                             {Pic::kBlock, 970 * P, 5 * P},
                             {Pic::kSpeckled, 100 * P, 45 * P}},
                            kWholeWindow},
                      Scene{"clipped_through_images_and_the_bar_edge",
                            {{Pic::kSpeckled, 302 * P, 40 * P},
                             {Pic::kSkier, 296 * P, 30 * P},
                             {Pic::kTree, 290 * P, 20 * P}},
                            PixelRect{299, 40, 7, 30}},
                      Scene{"clip_partly_outside_the_window",
                            {{Pic::kTree, 1000 * P, 740 * P}, {Pic::kSpeckled, -3 * P, -2 * P}},
                            PixelRect{990, 730, 100, 100}},
                      Scene{"clip_of_one_pixel_on_a_transparent_one",
                            {{Pic::kSpeckled, 500 * P, 500 * P}, {Pic::kTree, 495 * P, 495 * P}},
                            PixelRect{503, 503, 1, 1}}),
    [](const ::testing::TestParamInfo<Scene>& info) { return std::string(info.param.what); });

}  // namespace
