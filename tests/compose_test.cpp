// compose_test.cpp -- the frame a player sees: playfield, stacking, score bar, damage, PNG capture.
#include "platform/compose.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "platform/headless/headless_platform.h"
#include "platform/text.h"
#include "window/ski_form.h"

namespace {

using platform::Colour;
using platform::Frame;
using platform::Image;
using platform::PictureObject;
using platform::PixelRect;

constexpr int kTwips = platform::kTwipsPerPixel;
constexpr int kWindowWidthPx = 1024;
constexpr int kWindowHeightPx = 768;
constexpr int kBarHeightPx = 49;  // 735 twips
// Far enough left that no picture reaches back into the window.
constexpr float kAwayTwips = -100000;

Colour At(const Frame& frame, int x, int y) {
  return frame.pixels[static_cast<std::size_t>(y) * frame.width + x];
}

bool Inside(const PixelRect& box, int x, int y) {
  return x >= box.x && x < box.x + box.w && y >= box.y && y < box.y + box.h;
}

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

// A child of the score bar (which stands at 0, 0) in window pixels; the layout is in whole pixels.
template <typename Element>
PixelRect BarChildBox(const Element& element) {
  return {static_cast<int>(element.Left) / kTwips, static_cast<int>(element.Top) / kTwips,
          static_cast<int>(element.Width) / kTwips, static_cast<int>(element.Height) / kTwips};
}

PixelRect ImageBox(const Image& image) {
  return {static_cast<int>(image.Left) / kTwips, static_cast<int>(image.Top) / kTwips,
          image.Picture->WidthPx(), image.Picture->HeightPx()};
}

// The game window after start-up, on the headless backend.
class ComposeTest : public ::testing::Test {
 protected:
  ComposeTest() { platform.Start(form.window); }

  Frame Compose() const { return platform::ComposeWholeFrame(form.window); }

  std::vector<Image*> AllImages() {
    std::vector<Image*> images{&form.Zolvar,   &form.Jump1,     &form.Jump2,
                               &form.RedGates, &form.BlueGates, &form.Board};
    for (Image* tree : form.Trees()) images.push_back(tree);
    return images;
  }

  void MoveAllImagesAway() {
    for (Image* image : AllImages()) image->Left = kAwayTwips;
  }

  // Every box on the bar that draws more than the bar's yellow.
  std::vector<PixelRect> BarChildBoxes() const {
    std::vector<PixelRect> boxes;
    for (const platform::Label* label : form.window.barLabels) boxes.push_back(BarChildBox(*label));
    boxes.push_back(BarChildBox(form.NextGate));
    boxes.push_back(BarChildBox(form.Quit));
    return boxes;
  }

  bool InAnyBarChild(int x, int y) const {
    for (const PixelRect& box : BarChildBoxes())
      if (Inside(box, x, y)) return true;
    return false;
  }

  platform::HeadlessPlatform platform;
  SkiForm form{platform};
};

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
  // Front to back, as the window stacks them.
  const std::vector<const Image*> order{&form.Board, &form.Zolvar, &form.BlueGates, &form.RedGates,
                                        &form.Tree5, &form.Tree8,  &form.Tree7,     &form.Tree6,
                                        &form.Tree4, &form.Tree3,  &form.Tree2,     &form.Tree1,
                                        &form.Jump1, &form.Jump2};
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
        EXPECT_EQ(At(frame, 300 + x, 300 + y), frontColour) << "pair " << i;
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

// ---- Damage ----

void ExpectNoOverlaps(const std::vector<PixelRect>& regions) {
  for (std::size_t i = 0; i < regions.size(); ++i) {
    for (std::size_t j = i + 1; j < regions.size(); ++j) {
      const PixelRect& a = regions[i];
      const PixelRect& b = regions[j];
      const bool overlap = a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
      EXPECT_FALSE(overlap) << "regions " << i << " and " << j << " overlap";
    }
  }
}

bool Covered(const std::vector<PixelRect>& regions, int x, int y) {
  return std::any_of(regions.begin(), regions.end(),
                     [&](const PixelRect& region) { return Inside(region, x, y); });
}

TEST_F(ComposeTest, TheFirstDamageIsTheWholeWindowAndThenNothingUntilSomethingChanges) {
  platform::DamageTracker tracker;
  const std::vector<PixelRect> first = tracker.Changes(form.window);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].x, 0);
  EXPECT_EQ(first[0].y, 0);
  EXPECT_EQ(first[0].w, kWindowWidthPx);
  EXPECT_EQ(first[0].h, kWindowHeightPx);
  EXPECT_TRUE(tracker.Changes(form.window).empty());
  // Writing a value an element already has changes nothing either.
  form.Finished.Caption = "00";
  form.Tree4.Left = form.Tree4.Left;
  EXPECT_TRUE(tracker.Changes(form.window).empty());
}

PixelRect Bound(const PixelRect& a, const PixelRect& b) {
  if (a.w <= 0 || a.h <= 0) return b;
  if (b.w <= 0 || b.h <= 0) return a;
  const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  return {x0, y0, std::max(a.x + a.w, b.x + b.w) - x0, std::max(a.y + a.h, b.y + b.h) - y0};
}

// The part of an image a player can see: below the bar, inside the window.
PixelRect ShownPart(const Image& image) {
  if (!image.Visible) return {};
  const PixelRect box = ImageBox(image);
  const int x0 = std::max(box.x, 0), y0 = std::max(box.y, kBarHeightPx);
  const int x1 = std::min(box.x + box.w, kWindowWidthPx);
  const int y1 = std::min(box.y + box.h, kWindowHeightPx);
  return x0 < x1 && y0 < y1 ? PixelRect{x0, y0, x1 - x0, y1 - y0} : PixelRect{};
}

struct DamageCase {
  const char* what;
  std::function<void(SkiForm&)> setUp;  // before the tracker's first look
  std::function<void(SkiForm&)> change;
  // What the changed element shows; its pixels before and after the change must be redrawn,
  // and nothing outside them.
  std::function<PixelRect(const SkiForm&)> shown;
};

class Damage : public ComposeTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(Damage, OnlyWhatChangedIsRedrawn) {
  if (GetParam().setUp) GetParam().setUp(form);
  platform::DamageTracker tracker;
  tracker.Changes(form.window);
  const PixelRect before = GetParam().shown(form);
  GetParam().change(form);
  const PixelRect after = GetParam().shown(form);
  const PixelRect within = Bound(before, after);

  const std::vector<PixelRect> regions = tracker.Changes(form.window);
  ExpectNoOverlaps(regions);
  for (const PixelRect& box : {before, after}) {
    for (int y = box.y; y < box.y + box.h; ++y)
      for (int x = box.x; x < box.x + box.w; ++x)
        ASSERT_TRUE(Covered(regions, x, y)) << x << "," << y;
  }
  for (const PixelRect& region : regions) {
    EXPECT_GE(region.x, within.x);
    EXPECT_GE(region.y, within.y);
    EXPECT_LE(region.x + region.w, within.x + within.w);
    EXPECT_LE(region.y + region.h, within.y + within.h);
  }
  EXPECT_TRUE(tracker.Changes(form.window).empty());
}

PixelRect Tree1Shown(const SkiForm& form) { return ShownPart(form.Tree1); }
PixelRect Tree4Shown(const SkiForm& form) { return ShownPart(form.Tree4); }
PixelRect ZolvarShown(const SkiForm& form) { return ShownPart(form.Zolvar); }
PixelRect FinishedBox(const SkiForm& form) { return BarChildBox(form.Finished); }
PixelRect SwatchBox(const SkiForm& form) { return BarChildBox(form.NextGate); }
PixelRect QuitBox(const SkiForm& form) { return BarChildBox(form.Quit); }

INSTANTIATE_TEST_SUITE_P(
    Changes, Damage,
    ::testing::Values(
        DamageCase{"a tree scrolls up", {}, [](SkiForm& f) { f.Tree4.Top -= 200; }, Tree4Shown},
        DamageCase{
            "a tree drifts sideways", {}, [](SkiForm& f) { f.Tree4.Left += 100; }, Tree4Shown},
        DamageCase{"a tree is hidden", {}, [](SkiForm& f) { f.Tree4.Visible = false; }, Tree4Shown},
        DamageCase{"a tree passes under the top of the window",
                   {},
                   [](SkiForm& f) { f.Tree1.Top = -600; },
                   Tree1Shown},
        // From rows -33 to 36 up to rows -40 to 29: the bar hides all of it both times.
        DamageCase{"a tree moves behind the bar", [](SkiForm& f) { f.Tree1.Top = -500; },
                   [](SkiForm& f) { f.Tree1.Top = -600; }, Tree1Shown},
        DamageCase{"the figure changes pose",
                   {},
                   [](SkiForm& f) { f.Zolvar.Picture = f.SDown.Picture; },
                   ZolvarShown},
        DamageCase{
            "a count goes up", {}, [](SkiForm& f) { f.Finished.Caption = "1"; }, FinishedBox},
        DamageCase{"the next gate turns blue",
                   {},
                   [](SkiForm& f) { f.NextGate.BackColor = platform::kBlue; },
                   SwatchBox},
        DamageCase{
            "the button is relabelled", {}, [](SkiForm& f) { f.Quit.Caption = "Stop"; }, QuitBox}),
    [](const ::testing::TestParamInfo<DamageCase>& info) {
      std::string name = info.param.what;
      std::replace(name.begin(), name.end(), ' ', '_');
      return name;
    });

TEST_F(ComposeTest, RedrawingOnlyTheDamageKeepsTheFrameWhatAWholeRedrawWouldShow) {
  platform::DamageTracker tracker;
  Frame kept;
  kept.width = kWindowWidthPx;
  kept.height = kWindowHeightPx;
  kept.pixels.assign(static_cast<std::size_t>(kWindowWidthPx) * kWindowHeightPx, 0);
  auto redrawDamage = [&] {
    const std::vector<PixelRect> regions = tracker.Changes(form.window);
    ExpectNoOverlaps(regions);
    for (const PixelRect& region : regions)
      platform::ComposeFrame(form.window, kept.View(), region);
  };
  // Three seconds of play: the course scrolls and drifts, the skier turns, the bar changes.
  constexpr std::uint16_t kLeft = 37, kRight = 39, kDown = 40;
  for (int step = 1; step <= 60; ++step) {
    platform.RunUntil(step * 50);
    if (step == 15) platform.PressKey(form.Controls, kRight);
    if (step == 25) platform.PressKey(form.Controls, kDown);
    if (step == 35) platform.PressKey(form.Controls, kLeft);
    if (step == 40) form.Missed.Caption = "1";
    if (step == 45) form.NextGate.BackColor = platform::kBlue;
    redrawDamage();
    ASSERT_EQ(kept.pixels, Compose().pixels) << "at " << step * 50 << " ms";
  }
}

TEST(CanvasBytes, TurnOnlyTheRegionIntoRedGreenBlueAndOpaqueAlpha) {
  Frame frame;
  frame.width = 4;
  frame.height = 3;
  frame.pixels.assign(12, 0x00123456);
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

// A change to the window or the bar moves or repaints every element in it, though none of the
// elements' own fields changed; what each one shows afterwards is where its next change is
// redrawn from.
TEST_F(ComposeTest, ChangingTheWindowOrTheBarRedrawsWhatIsInThem) {
  const std::vector<std::pair<const char*, std::function<void(SkiForm&)>>> changes = {
      {"the bar moves up, uncovering the top of a tree", [](SkiForm& f) { f.Controls.Top -= 300; }},
      {"then that tree moves sideways", [](SkiForm& f) { f.Tree1.Left += 900; }},
      {"the bar moves down", [](SkiForm& f) { f.Controls.Top += 600; }},
      {"the bar narrows", [](SkiForm& f) { f.Controls.Width -= 3000; }},
      {"the bar is hidden", [](SkiForm& f) { f.Controls.Visible = false; }},
      {"the bar is shown again", [](SkiForm& f) { f.Controls.Visible = true; }},
      {"the playfield turns blue", [](SkiForm& f) { f.window.BackColor = platform::kBlue; }},
  };
  platform::DamageTracker tracker;
  Frame kept = Compose();
  tracker.Changes(form.window);
  for (const auto& [what, change] : changes) {
    change(form);
    for (const PixelRect& region : tracker.Changes(form.window))
      platform::ComposeFrame(form.window, kept.View(), region);
    ASSERT_EQ(kept.pixels, Compose().pixels) << what;
  }
}

// ---- Text ----

TEST(Text, BlendsItsColourOverWhatIsBelowAndStaysInsideTheClip) {
  Frame frame;
  frame.width = 80;
  frame.height = 30;
  frame.pixels.assign(80 * 30, platform::kBlue);
  const PixelRect clip{10, 0, 20, 30};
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
  EXPECT_GT(inked, 0);
}

TEST(Text, CharactersWithoutAGlyphAreDrawnAsQuestionMarks) {
  for (platform::Font font : {platform::Font::kLabel, platform::Font::kButton}) {
    EXPECT_EQ(platform::TextWidth("\t\xC3\xA9", font), platform::TextWidth("???", font));
    Frame odd, plain;
    for (Frame* frame : {&odd, &plain}) {
      frame->width = 60;
      frame->height = 30;
      frame->pixels.assign(60 * 30, platform::kWhite);
    }
    platform::DrawText(odd.View(), {0, 0, 60, 30}, 2, 2, "\t\xC3\xA9", platform::kBlack, font);
    platform::DrawText(plain.View(), {0, 0, 60, 30}, 2, 2, "???", platform::kBlack, font);
    EXPECT_EQ(odd.pixels, plain.pixels);
    EXPECT_NE(plain.pixels, std::vector<std::uint32_t>(60 * 30, platform::kWhite));
  }
}

// ---- PNG ----

std::uint32_t BigEndian32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<std::uint8_t>(bytes[at + i]);
  return value;
}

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
  for (std::size_t at = 8; at + 12 <= bytes.size() && !ended;) {
    const std::uint32_t length = BigEndian32(bytes, at);
    const std::string type = bytes.substr(at + 4, 4);
    const std::string data = bytes.substr(at + 8, length);
    const auto* checked = reinterpret_cast<const Bytef*>(bytes.data() + at + 4);
    EXPECT_EQ(BigEndian32(bytes, at + 8 + length), crc32(0L, checked, 4 + length)) << type;
    if (type == "IHDR") {
      EXPECT_EQ(at, 8u) << "IHDR comes first";
      frame.width = static_cast<int>(BigEndian32(data, 0));
      frame.height = static_cast<int>(BigEndian32(data, 4));
      EXPECT_EQ(data.substr(8), std::string("\x08\x02\x00\x00\x00", 5))
          << "8-bit RGB, deflate, adaptive filters, no interlace";
    } else if (type == "IDAT") {
      packed += data;
    } else if (type == "IEND") {
      ended = true;
    }
    at += 12 + length;
  }
  EXPECT_TRUE(ended);
  const std::size_t stride = 1 + 3 * static_cast<std::size_t>(frame.width);
  std::vector<std::uint8_t> rows(stride * frame.height);
  uLongf size = static_cast<uLongf>(rows.size());
  EXPECT_EQ(uncompress(rows.data(), &size, reinterpret_cast<const Bytef*>(packed.data()),
                       static_cast<uLong>(packed.size())),
            Z_OK);
  EXPECT_EQ(size, rows.size());
  std::vector<std::uint8_t> previous(stride, 0), line(stride, 0);
  for (int y = 0; y < frame.height; ++y) {
    const std::uint8_t* in = &rows[y * stride];
    for (std::size_t i = 1; i < stride; ++i) {
      const int left = i > 3 ? line[i - 3] : 0, up = previous[i],
                upLeft = i > 3 ? previous[i - 3] : 0;
      const int predictors[] = {0, left, up, (left + up) / 2, Paeth(left, up, upLeft)};
      EXPECT_LE(in[0], 4) << "filter type";
      line[i] = static_cast<std::uint8_t>(in[i] + predictors[std::min<int>(in[0], 4)]);
    }
    for (int x = 0; x < frame.width; ++x) {
      frame.pixels.push_back(std::uint32_t{line[1 + 3 * x]} << 16 | line[2 + 3 * x] << 8 |
                             line[3 + 3 * x]);
    }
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
  tiny.pixels = {platform::kRed};
  EXPECT_FALSE(platform::SavePng(tiny, "/nonexistent-folder/frame.png"));
  EXPECT_FALSE(platform::SavePng(Frame{}, ::testing::TempDir() + "empty.png"));
}

}  // namespace
