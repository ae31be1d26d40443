// layout_test.cpp -- the game window as it is built: every element's place, size, text, picture
// and stacking, the hidden holders and the five timers.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "tests/game_fixture.h"
#include "window/form_roster.h"

namespace {

using zolvar_test::Game;

// Expected place and size in the form's own units, 15 to a pixel: the window's 15360 by 11520 is
// 1024 by 768 pixels. The numbers are whole and small enough for a float to hold exactly, so the
// tests compare them with plain equality.
struct Box {
  const char* name;
  float left, top, width, height;
};

TEST(Layout, WindowIsFixedWhite1024By768) {
  Game game;
  EXPECT_EQ(game.form.window.Width, 15360);
  EXPECT_EQ(game.form.window.Height, 11520);
  EXPECT_EQ(game.form.window.Caption, "Zolvar");
  EXPECT_EQ(game.form.window.BackColor, platform::kWhite);
}

// In pixels the bar is 15375 / 15 = 1025 wide and 735 / 15 = 49 high.
TEST(Layout, ScoreBarIsOnePixelWiderThanTheWindowAndYellow) {
  Game game;
  // This has to be a reference: the last check compares addresses, and a copy would never be the
  // object that the window points to.
  const auto& bar = game.form.Controls;
  EXPECT_EQ(bar.Left, 0);
  EXPECT_EQ(bar.Top, 0);
  EXPECT_EQ(bar.Width, 15375);
  EXPECT_EQ(bar.Height, 735);
  EXPECT_EQ(bar.BackColor, platform::kYellow);
  EXPECT_TRUE(bar.Visible);
  EXPECT_EQ(game.form.window.bar, &bar);
}

TEST(Layout, BarChildrenStandAtTheirPlacesWithTheirTexts) {
  Game game;
  SkiForm& f = game.form;
  // The label is held by pointer, so a row can check which object the window lists as well as how
  // that object looks.
  struct LabelCase {
    const platform::Label* label;
    Box box;
    const char* text;
  };
  // Row order matters, because row i is compared with entry i of the window's list. NextGate
  // stands between info3 and Label1 but is checked separately below, as it is not among the listed
  // labels.
  const LabelCase labels[] = {
      {&f.info, {"info", 120, 120, 1695, 375}, "Gates Finished:"},
      {&f.Finished, {"Finished", 1920, 120, 375, 375}, "00"},
      {&f.info2, {"info2", 2520, 120, 1575, 375}, "Gates Missed:"},
      {&f.Missed, {"Missed", 4200, 120, 375, 375}, "00"},
      {&f.info3, {"info3", 4800, 120, 1335, 375}, "Next Gate:"},
      {&f.Label1, {"Label1", 6720, 120, 975, 375}, "Crashes:"},
      {&f.Crashes, {"Crashes", 7680, 120, 375, 375}, "00"},
      {&f.Label2, {"Label2", 8520, 120, 855, 375}, "Jumps:"},
      {&f.Jumps, {"Jumps", 9360, 120, 375, 375}, "00"},
  };
  // A fatal check, since the loop indexes barLabels by the table's length and a shorter list would
  // be read past its end.
  ASSERT_EQ(f.window.barLabels.size(), std::size(labels));
  for (std::size_t i = 0; i < std::size(labels); ++i) {
    const LabelCase& c = labels[i];
    // Every row fails on the same source lines, so the trace is what tells which label was wrong.
    SCOPED_TRACE(c.box.name);
    // The bar lists its labels left to right.
    EXPECT_EQ(f.window.barLabels[i], c.label);
    EXPECT_EQ(c.label->Left, c.box.left);
    EXPECT_EQ(c.label->Top, c.box.top);
    EXPECT_EQ(c.label->Width, c.box.width);
    EXPECT_EQ(c.label->Height, c.box.height);
    EXPECT_EQ(c.label->Caption, c.text);
  }
  // A plain red square of 375 / 15 = 25 pixels with no picture. Its left edge is one pixel inside
  // info3, which reaches 4800 + 1335 = 6135.
  EXPECT_EQ(f.NextGate.Left, 6120);
  EXPECT_EQ(f.NextGate.Top, 120);
  EXPECT_EQ(f.NextGate.Width, 375);
  EXPECT_EQ(f.NextGate.Height, 375);
  EXPECT_EQ(f.NextGate.BackColor, platform::kRed);
  EXPECT_EQ(f.NextGate.Picture, nullptr);
  // The button ends at 14520 + 615 = 15135, which leaves 225 units, or 15 pixels, to the window's
  // right edge.
  EXPECT_EQ(f.Quit.Left, 14520);
  EXPECT_EQ(f.Quit.Top, 120);
  EXPECT_EQ(f.Quit.Width, 615);
  EXPECT_EQ(f.Quit.Height, 375);
  EXPECT_EQ(f.Quit.Caption, "Quit");
}

// Every row of the course's list (window/ski_form.h) is an image at its row's place, showing its
// row's picture at that picture's size: an image added as a row is placed by the row alone.
TEST(Layout, EveryCourseImageStartsWhereItsRowSays) {
  Game game;
  for (const CourseImage& row : kCourseImages) {
    SCOPED_TRACE(row.name);
    const platform::Image& image = game.form.*row.member;
    EXPECT_EQ(image.Left, row.left);
    EXPECT_EQ(image.Top, row.top);
    ASSERT_NE(image.Picture, nullptr);
    EXPECT_EQ(image.Width(), row.picture->widthPx * platform::kTwipsPerPixel);
    EXPECT_EQ(image.Height(), row.picture->heightPx * platform::kTwipsPerPixel);
    EXPECT_TRUE(image.Visible);
  }
}

// The rules' starting places and sizes of the figure and the course, by name: the list may grow,
// these stay where they are.
TEST(Layout, FigureAndCourseStartAtTheirPlacesWithTheirPictureSizes) {
  Game game;
  const Box images[] = {
      {"Zolvar", 7440, 4200, 225, 525},       {"Tree1", 4920, 360, 750, 1050},
      {"Tree2", 9720, 1920, 750, 1050},       {"Tree3", 2280, 5520, 750, 1050},
      {"Tree4", 5400, 3840, 750, 1050},       {"Tree5", 8040, 6480, 750, 1050},
      {"Tree6", 5280, 9120, 750, 1050},       {"Tree7", 10200, 11280, 750, 1050},
      {"Tree8", 1680, 10080, 750, 1050},      {"Jump1", 4080, 2520, 1500, 450},
      {"Jump2", 11160, 8400, 1500, 450},      {"RedGates", 3960, 11520, 2250, 750},
      {"BlueGates", 9240, -10000, 2250, 750}, {"Board", 7440, 11520, 300, 150},
  };
  for (const Box& box : images) {
    SCOPED_TRACE(box.name);
    const CourseImage* row = form_roster::Find(form_roster::kImages, box.name);
    ASSERT_NE(row, nullptr) << "no row for " << box.name << " in ZOLVAR_COURSE_IMAGES";
    const platform::Image& image = game.form.*row->member;
    EXPECT_EQ(image.Left, box.left);
    EXPECT_EQ(image.Top, box.top);
    EXPECT_EQ(image.Width(), box.width);
    EXPECT_EQ(image.Height(), box.height);
    EXPECT_TRUE(image.Visible);
  }
}

// The window stacks the rows by depth. Whatever is added, the board stays in front of the figure,
// the figure in front of the course, the gates in front of the trees and the ramps at the back,
// and the first eight trees keep the rules' order among themselves.
TEST(Layout, StackingPutsTheBoardInFrontOfTheFigureAndTheFigureBeforeTheCourse) {
  Game game;
  std::vector<std::string> stacked;
  for (const platform::Image* image : game.form.window.imagesFrontToBack) {
    stacked.push_back(zolvar_test::ImageName(game.form, image));
  }
  std::vector<std::string> listed;
  std::vector<const CourseImage*> byDepth;
  for (const CourseImage& row : kCourseImages) byDepth.push_back(&row);
  std::stable_sort(byDepth.begin(), byDepth.end(),
                   [](const CourseImage* a, const CourseImage* b) { return a->depth < b->depth; });
  for (const CourseImage* row : byDepth) listed.push_back(row->name);
  EXPECT_EQ(stacked, listed) << "front to back, against the rows of ZOLVAR_COURSE_IMAGES by depth";

  auto roleAt = [&](std::size_t i) {
    return form_roster::Find(form_roster::kImages, stacked[i])->role;
  };
  const CourseRole layers[] = {CourseRole::kBoard, CourseRole::kSkier, CourseRole::kGate,
                               CourseRole::kTree, CourseRole::kRamp};
  std::size_t layer = 0;
  for (std::size_t i = 0; i < stacked.size(); ++i) {
    while (layer < std::size(layers) && roleAt(i) != layers[layer]) ++layer;
    EXPECT_LT(layer, std::size(layers)) << stacked[i] << " stands out of its layer, at " << i;
  }
  EXPECT_EQ(stacked.front(), "Board");
  EXPECT_EQ(stacked[1], "Zolvar");
  EXPECT_EQ(stacked[2], "BlueGates");
  EXPECT_EQ(stacked[3], "RedGates");
  const std::vector<std::string> firstEight = {"Tree5", "Tree8", "Tree7", "Tree6",
                                               "Tree4", "Tree3", "Tree2", "Tree1"};
  std::vector<std::string> stackedOfThem;
  for (const std::string& name : stacked) {
    if (std::find(firstEight.begin(), firstEight.end(), name) != firstEight.end()) {
      stackedOfThem.push_back(name);
    }
  }
  EXPECT_EQ(stackedOfThem, firstEight);
  EXPECT_EQ(stacked[stacked.size() - 2], "Jump1");
  EXPECT_EQ(stacked.back(), "Jump2");
}

TEST(Layout, EveryHolderOwnsItsOwnPictureAndHiddenHoldersStayHidden) {
  Game game;
  SkiForm& f = game.form;
  const platform::PictureHolder* hidden[] = {
      &f.SDown, &f.SFast, &f.SLeft, &f.SRight,   &f.SXLeft,    &f.SXRight, &f.SJump,   &f.SCrash,
      &f.BDown, &f.BFast, &f.BLeft, &f.BRight,   &f.BXLeft,    &f.BXRight, &f.BJump,   &f.BCrash,
      &f.Flip1, &f.Flip2, &f.Flip3, &f.FlipLeft, &f.FlipRight, &f.FinPic,  &f.Finish1, &f.Finish2};
  std::set<std::uintptr_t> handles;
  for (const auto* holder : hidden) {
    EXPECT_FALSE(holder->Visible);
    ASSERT_NE(holder->Picture, nullptr);
    handles.insert(holder->Picture->Handle());
  }
  for (const auto* image : f.window.imagesFrontToBack) handles.insert(image->Picture->Handle());
  // 38 in the course as it stands: each holder and image its own.
  EXPECT_EQ(handles.size(), std::size(hidden) + f.window.imagesFrontToBack.size());
}

TEST(Layout, TimersStartAsTheWindowIsCreated) {
  Game game;
  SkiForm& f = game.form;
  struct TimerCase {
    const platform::Timer* timer;
    const char* name;
    int intervalMs;
    bool enabled;
  };
  const TimerCase timers[] = {{&f.MoveTimer, "MoveTimer", 50, true},
                              {&f.SpeedCheck, "SpeedCheck", 500, true},
                              {&f.FlipTimer, "FlipTimer", 200, true},
                              {&f.JumpTimer, "JumpTimer", 0, false},
                              {&f.Crashtimer, "Crashtimer", 2000, false}};
  // The rules' intervals, stated here on their own: a deliberate change of one of the form's
  // constants (SkiForm::k...IntervalMs, window/ski_form.h) changes its row here too.
  // The scheduler runs ticks due together in this very order.
  const auto& scheduled = game.platform.Timers().Timers();
  ASSERT_EQ(scheduled.size(), std::size(timers));
  for (std::size_t i = 0; i < std::size(timers); ++i) {
    SCOPED_TRACE(timers[i].name);
    EXPECT_EQ(scheduled[i], timers[i].timer);
    EXPECT_EQ(timers[i].timer->Name(), timers[i].name);
    EXPECT_EQ(timers[i].timer->Interval(), timers[i].intervalMs)
        << "the form's interval (window/ski_form.h) against the rules' (this table)";
    EXPECT_EQ(timers[i].timer->Enabled(), timers[i].enabled);
  }
}

TEST(Layout, GameStateBeforeStartUp) {
  // The values are read straight after construction; the test itself delivers no event and moves
  // no clock first.
  Game game;
  EXPECT_EQ(game.form.Speed, 0);
  EXPECT_EQ(game.form.NextColour, "");
  EXPECT_FALSE(game.form.BoardReleased);
}

}  // namespace
