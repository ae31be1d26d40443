// damage_tracker_test.cpp -- which regions the tracker reports after a change, and that redrawing
// only them keeps the frame a whole redraw would show.
#include "platform/damage_tracker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/compose.h"
#include "platform/key_codes.h"
#include "tests/frame_fixture.h"

namespace {

using namespace frame_test;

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

// GoogleTest prints each row by this, in a failure and in the test's listing.
void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.what; }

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
  Frame kept = SolidFrame(kWindowWidthPx, kWindowHeightPx, 0);
  auto redrawDamage = [&] {
    const std::vector<PixelRect> regions = tracker.Changes(form.window);
    ExpectNoOverlaps(regions);
    for (const PixelRect& region : regions)
      platform::ComposeFrame(form.window, kept.View(), region);
  };
  // Three seconds of play: the course scrolls and drifts, the skier turns, the bar changes.
  using platform::kKeyDown, platform::kKeyLeft, platform::kKeyRight;
  for (int step = 1; step <= 60; ++step) {
    platform.RunUntil(step * 50);
    if (step == 15) platform.PressKey(form.Controls, kKeyRight);
    if (step == 25) platform.PressKey(form.Controls, kKeyDown);
    if (step == 35) platform.PressKey(form.Controls, kKeyLeft);
    if (step == 40) form.Missed.Caption = "1";
    if (step == 45) form.NextGate.BackColor = platform::kBlue;
    redrawDamage();
    ASSERT_EQ(kept.pixels, Compose().pixels) << "at " << step * 50 << " ms";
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

}  // namespace
