// frame_painter_test.cpp -- the step every backend takes from a handler's changes to its screen:
// only what changed, clipped to the pixels the screen lends, composed, shown in one frame, and
// nothing at all while the screen has no pixels to lend.
#include "platform/frame_painter.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/pixels.h"

namespace platform {
// Found by the comparisons of vectors of rectangles below.
static bool operator==(const PixelRect& a, const PixelRect& b) {
  return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}
}  // namespace platform

namespace {

using platform::PixelRect;

// A screen of widthPx x heightPx pixels that logs what the painter asks of it.
struct FakeScreen : platform::Screen {
  FakeScreen(int widthPx, int heightPx) : frame{widthPx, heightPx, {}} {
    frame.pixels.resize(static_cast<std::size_t>(widthPx) * heightPx);
  }
  platform::PixelView BeginFrame() override {
    ++begun;
    return lends ? frame.View() : platform::PixelView{};
  }
  bool ReadyForFrame() const override { return ready; }
  void Composed(const PixelRect& rect) override { composed.push_back(rect); }
  void EndFrame(const std::vector<PixelRect>& rects) override { shown.push_back(rects); }

  platform::Frame frame;
  bool lends = true;
  bool ready = true;
  int begun = 0;
  std::vector<PixelRect> composed;
  std::vector<std::vector<PixelRect>> shown;
};

// A 100 x 80 pixel window with one image that moves, painted with no observers on a clock that
// stands still.
struct Scene {
  platform::PlayObservers noObservers;
  platform::PlayClock clock{[] { return std::int64_t{0}; }};
  platform::Window window;
  platform::Image image;
  std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(10 * 10, 1);
  std::vector<platform::Colour> palette = std::vector<platform::Colour>(256, platform::kRed);
  platform::PictureObject picture{10, 10, false, pixels.data(), palette.data()};
  Scene() {
    window.Width = 100 * platform::kTwipsPerPixel;
    window.Height = 80 * platform::kTwipsPerPixel;
    image.Picture = &picture;
    window.imagesFrontToBack.push_back(&image);
  }
};

TEST(FramePainter, RedrawsTheWholeScreenClippedToThePixelsItLends) {
  Scene scene;
  FakeScreen screen(60, 80);  // narrower than the window
  platform::FramePainter painter(scene.window, screen, scene.noObservers, scene.clock);
  painter.RedrawAll();
  ASSERT_EQ(screen.shown.size(), 1u);
  EXPECT_EQ(screen.shown[0], (std::vector<PixelRect>{{0, 0, 60, 80}}));
  EXPECT_EQ(screen.composed, screen.shown[0]);
  EXPECT_EQ(screen.frame.pixels[0] & 0xFFFFFF, platform::kRed);
}

TEST(FramePainter, DrawsOnlyWhatChangedAndNothingWhenNothingDid) {
  Scene scene;
  FakeScreen screen(100, 80);
  platform::FramePainter painter(scene.window, screen, scene.noObservers, scene.clock);
  painter.RedrawAll();
  painter.Update();
  EXPECT_EQ(screen.begun, 1) << "nothing changed, nothing drawn";
  scene.image.Left = 50 * platform::kTwipsPerPixel;
  painter.Update();
  ASSERT_EQ(screen.shown.size(), 2u);
  // Where the image was and where it is now; nothing else.
  int px = 0;
  for (const PixelRect& rect : screen.shown[1]) px += rect.w * rect.h;
  EXPECT_EQ(px, 2 * 10 * 10);
  // Moved off the screen's right edge: clipped away, and a frame of no rectangles.
  scene.image.Left = 200 * platform::kTwipsPerPixel;
  painter.Update();
  ASSERT_EQ(screen.shown.size(), 3u);
  for (const PixelRect& rect : screen.shown[2]) EXPECT_LE(rect.x + rect.w, 100);
}

TEST(FramePainter, AScreenWithoutPixelsIsLeftAloneUntilItLendsThemAgain) {
  Scene scene;
  FakeScreen screen(100, 80);
  platform::FramePainter painter(scene.window, screen, scene.noObservers, scene.clock);
  screen.lends = false;
  painter.RedrawAll();
  EXPECT_TRUE(screen.composed.empty());
  EXPECT_TRUE(screen.shown.empty());
  screen.lends = true;
  painter.RedrawAll();
  EXPECT_EQ(screen.shown.size(), 1u);
}

// A change drawn while the screen had no pixels is not lost: the next frame draws the window
// whole, even when nothing changed since.
TEST(FramePainter, ChangesMadeWhileTheScreenLentNoPixelsAreDrawnAtTheNextFrame) {
  Scene scene;
  FakeScreen screen(100, 80);
  platform::FramePainter painter(scene.window, screen, scene.noObservers, scene.clock);
  painter.RedrawAll();
  screen.lends = false;
  scene.image.Left = 50 * platform::kTwipsPerPixel;
  painter.Update();
  EXPECT_EQ(screen.shown.size(), 1u) << "nothing shown without pixels";
  screen.lends = true;
  painter.Update();
  ASSERT_EQ(screen.shown.size(), 2u);
  EXPECT_EQ(screen.shown[1], (std::vector<PixelRect>{{0, 0, 100, 80}}));
  EXPECT_EQ(screen.frame.pixels[50] & 0xFFFFFF, platform::kRed) << "the image where it went";
  painter.Update();
  EXPECT_EQ(screen.shown.size(), 2u) << "and then only what changes";
}

// A screen that takes frames only when asked (a compositor's frame callbacks): what changes
// meanwhile waits, is drawn at the first frame it takes, and only what changed.
TEST(FramePainter, ChangesWaitForTheScreenToTakeAFrame) {
  Scene scene;
  FakeScreen screen(100, 80);
  platform::FramePainter painter(scene.window, screen, scene.noObservers, scene.clock);
  painter.RedrawAll();
  screen.ready = false;
  scene.image.Left = 50 * platform::kTwipsPerPixel;
  painter.Update();
  scene.image.Left = 60 * platform::kTwipsPerPixel;
  painter.Update();
  EXPECT_EQ(screen.begun, 1) << "no frame begun while the screen takes none";
  screen.ready = true;
  painter.Update();
  ASSERT_EQ(screen.shown.size(), 2u);
  int px = 0;
  for (const PixelRect& rect : screen.shown[1]) px += rect.w * rect.h;
  EXPECT_EQ(px, 2 * 10 * 10) << "where the image was first and where it is last";
  // A whole redraw asked for meanwhile waits as well, and stays whole.
  screen.ready = false;
  painter.RedrawAll();
  EXPECT_EQ(screen.shown.size(), 2u);
  screen.ready = true;
  painter.Update();
  ASSERT_EQ(screen.shown.size(), 3u);
  EXPECT_EQ(screen.shown[2], (std::vector<PixelRect>{{0, 0, 100, 80}}));
}

}  // namespace
