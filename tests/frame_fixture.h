// frame_fixture.h -- the game window after start-up on the headless backend, and what the frame
// tests measure it with: where the bar's children and the images land in pixels.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "platform/compose.h"
#include "platform/headless/headless_platform.h"
#include "window/ski_form.h"

namespace frame_test {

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

inline Colour At(const Frame& frame, int x, int y) {
  return frame.pixels[static_cast<std::size_t>(y) * frame.width + x];
}

// A frame of one colour to draw into.
inline Frame SolidFrame(int width, int height, Colour colour) {
  Frame frame;
  frame.width = width;
  frame.height = height;
  frame.pixels.assign(static_cast<std::size_t>(width) * height, colour);
  return frame;
}

inline bool Inside(const PixelRect& box, int x, int y) {
  return x >= box.x && x < box.x + box.w && y >= box.y && y < box.y + box.h;
}

// A child of the score bar (which stands at 0, 0) in window pixels; the layout is in whole pixels.
template <typename Element>
inline PixelRect BarChildBox(const Element& element) {
  return {static_cast<int>(element.Left) / kTwips, static_cast<int>(element.Top) / kTwips,
          static_cast<int>(element.Width) / kTwips, static_cast<int>(element.Height) / kTwips};
}

inline PixelRect ImageBox(const Image& image) {
  return {static_cast<int>(image.Left) / kTwips, static_cast<int>(image.Top) / kTwips,
          image.Picture->WidthPx(), image.Picture->HeightPx()};
}

// The game window after start-up, on the headless backend.
class ComposeTest : public ::testing::Test {
 protected:
  ComposeTest() { platform.Play(form.window); }

  Frame Compose() const { return platform::ComposeWholeFrame(form.window); }

  std::vector<Image*> AllImages() {
    std::vector<Image*> images;
    for (const CourseImage& row : kCourseImages) images.push_back(&(form.*row.member));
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

}  // namespace frame_test
