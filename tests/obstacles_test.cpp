// obstacles_test.cpp -- trees and ramps against the skier: the strict rectangle tests, crashes
// (several in one pass), take-offs on every tick of contact, and the counters they write.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "tests/course_fixture.h"
#include "tests/game_fixture.h"

namespace {

using platform::Image;
using zolvar_test::Game;

// The skier stands at 7440, 4200 and is 225 by 525: right edge 7665, bottom edge 4725.

// Parks every tree and ramp in columns clear of the skier's (below it, so that the lifts of many
// crashes bring none of them onto the skier) and both gates far above the window, so that only
// what a test puts near the skier can touch it. The trees take columns 800 twips apart, passing
// over the skier's; the window has room for 13 of them.
void ClearCourse(SkiForm& form) {
  float left = 500;
  for (Image* tree : form.Trees()) {
    if (left + tree->Width() > zolvar_test::kSkierLeft && zolvar_test::kSkierRight > left) {
      left += 800;
    }
    EXPECT_LE(left + tree->Width(), form.window.Width)
        << zolvar_test::ImageName(form, tree)
        << ": ClearCourse (tests/obstacles_test.cpp) has no column left for this tree; park it "
           "elsewhere";
    tree->Left = left;
    tree->Top = 9000;
    left += 800;
  }
  form.Jump1.Left = 10000;
  form.Jump1.Top = 9000;
  form.Jump2.Left = 12000;
  form.Jump2.Top = 9500;
  form.RedGates.Top = -20000;
  form.BlueGates.Top = -15000;
}

// A started game whose course touches nothing.
struct ClearGame : Game {
  ClearGame() {
    Start();
    ClearCourse(form);
  }
};

// ---- Touches at the edges: a shared edge is no contact ----

struct TouchCase {
  const char* what;
  Image SkiForm::*object;
  float left;
  float top;
  bool touches;
};

const TouchCase kTouchCases[] = {
    // A tree is 750 by 1050.
    {"tree left edge on skier right edge", &SkiForm::Tree1, 7665, 4000, false},
    {"tree left edge one inside", &SkiForm::Tree2, 7664, 4000, true},
    {"tree right edge on skier left edge", &SkiForm::Tree3, 6690, 4000, false},
    {"tree right edge one inside", &SkiForm::Tree4, 6691, 4000, true},
    {"tree top on skier bottom", &SkiForm::Tree5, 7000, 4725, false},
    {"tree top one above skier bottom", &SkiForm::Tree6, 7000, 4724, true},
    {"tree bottom on skier top", &SkiForm::Tree7, 7000, 3150, false},
    {"tree bottom one below skier top", &SkiForm::Tree8, 7000, 3151, true},
    // A ramp is 1500 by 450.
    {"ramp left edge on skier right edge", &SkiForm::Jump1, 7665, 4000, false},
    {"ramp left edge one inside", &SkiForm::Jump2, 7664, 4000, true},
    {"ramp right edge on skier left edge", &SkiForm::Jump1, 5940, 4000, false},
    {"ramp right edge one inside", &SkiForm::Jump2, 5941, 4000, true},
    {"ramp top on skier bottom", &SkiForm::Jump1, 7000, 4725, false},
    {"ramp top one above skier bottom", &SkiForm::Jump2, 7000, 4724, true},
    {"ramp bottom on skier top", &SkiForm::Jump1, 7000, 3750, false},
    {"ramp bottom one below skier top", &SkiForm::Jump2, 7000, 3751, true},
};

void PrintTo(const TouchCase& touch, std::ostream* out) { *out << touch.what; }

class TouchAtEdges : public testing::TestWithParam<TouchCase> {};

TEST_P(TouchAtEdges, SharedEdgeIsNoContact) {
  const TouchCase& touch = GetParam();
  ClearGame game;
  SkiForm& form = game.form;
  Image& object = form.*touch.object;
  object.Left = touch.left;
  object.Top = touch.top;

  EXPECT_EQ(form.Touches(object), touch.touches);

  // The course check acts on exactly the same verdict.
  form.CheckCourse();
  const bool isRamp = &object == &form.Jump1 || &object == &form.Jump2;
  const std::string contacts = touch.touches ? "1" : "00";
  EXPECT_EQ(form.Crashes.Caption, isRamp ? "00" : contacts);
  EXPECT_EQ(form.Jumps.Caption, isRamp ? contacts : "00");
}

INSTANTIATE_TEST_SUITE_P(Edges, TouchAtEdges, testing::ValuesIn(kTouchCases));

// ---- SpansSkier and Encloses, which the gates and the finish use ----

struct SpanCase {
  const char* what;
  bool finishArea;  // RedGates carries the 9000 by 3000 finish area, else its 2250 by 750 gate
  float left;
  float top;
  bool spans;
  bool encloses;
};

const SpanCase kSpanCases[] = {
    {"gate left edge on skier left edge", false, 7440, 4500, false, false},
    {"gate left edge one outside", false, 7439, 4500, true, false},
    {"gate right edge on skier right edge", false, 5415, 4500, false, false},
    {"gate right edge one outside", false, 5416, 4500, true, false},
    {"finish area around the skier", true, 3960, 3000, true, true},
    {"finish top on skier top", true, 3960, 4200, true, false},
    {"finish top one above skier top", true, 3960, 4199, true, true},
    {"finish bottom on skier bottom", true, 3960, 1725, true, false},
    {"finish bottom one below skier bottom", true, 3960, 1726, true, true},
    {"finish left edge on skier left edge", true, 7440, 3000, false, false},
    {"finish right edge on skier right edge", true, -1335, 3000, false, false},
};

void PrintTo(const SpanCase& span, std::ostream* out) { *out << span.what; }

class SpanAtEdges : public testing::TestWithParam<SpanCase> {};

TEST_P(SpanAtEdges, EveryComparisonIsStrict) {
  const SpanCase& span = GetParam();
  ClearGame game;
  SkiForm& form = game.form;
  if (span.finishArea) form.RedGates.Picture = form.Finish1.Picture;
  form.RedGates.Left = span.left;
  form.RedGates.Top = span.top;
  EXPECT_EQ(form.SpansSkier(form.RedGates), span.spans);
  EXPECT_EQ(form.Encloses(form.RedGates), span.encloses);
}

INSTANTIATE_TEST_SUITE_P(Edges, SpanAtEdges, testing::ValuesIn(kSpanCases));

// ---- Every tree and ramp is checked ----

TEST(Obstacles, EveryTreeCrashesAndEveryRampLaunches) {
  for (std::size_t i = 0; i < CourseImagesWith(CourseRole::kTree); ++i) {
    ClearGame game;
    Image& tree = *game.form.Trees()[i];
    SCOPED_TRACE(zolvar_test::ImageName(game.form, &tree));
    tree.Left = 7000;
    tree.Top = 4000;
    game.form.CheckCourse();
    EXPECT_EQ(game.form.Crashes.Caption, "1");
    EXPECT_EQ(game.form.Jumps.Caption, "00");
  }
  for (std::size_t i = 0; i < CourseImagesWith(CourseRole::kRamp); ++i) {
    ClearGame game;
    Image& ramp = *game.form.Ramps()[i];
    SCOPED_TRACE(zolvar_test::ImageName(game.form, &ramp));
    ramp.Left = 7000;
    ramp.Top = 4000;
    game.form.CheckCourse();
    EXPECT_EQ(game.form.Jumps.Caption, "1");
    EXPECT_EQ(game.form.Crashes.Caption, "00");
  }
}

// ---- Crash ----

TEST(Obstacles, CrashLiftsTheCourseButNotTheBoardAndMovesNothingSideways) {
  for (bool released : {false, true}) {
    SCOPED_TRACE(released ? "board released" : "board waiting");
    ClearGame game;
    SkiForm& form = game.form;
    form.Tree4.Left = 7000;
    form.Tree4.Top = 4000;
    form.BoardReleased = released;
    form.Board.Left = 6100;
    form.Board.Top = 9100;
    form.SetPose(form.SRight);
    form.Speed = 150;
    form.FlipTimer.SetEnabled(false);

    const auto trees = form.Trees();
    std::vector<Image*> lifted(trees.begin(), trees.end());
    lifted.insert(lifted.end(), {&form.Jump1, &form.Jump2, &form.RedGates, &form.BlueGates});
    std::vector<float> lefts, tops;
    for (const Image* object : lifted) {
      lefts.push_back(object->Left);
      tops.push_back(object->Top);
    }

    form.CheckCourse();

    for (std::size_t i = 0; i < lifted.size(); ++i) {
      SCOPED_TRACE(zolvar_test::ImageName(form, lifted[i]));
      EXPECT_EQ(lifted[i]->Top, tops[i] - 1400);
      EXPECT_EQ(lifted[i]->Left, lefts[i]);
    }
    EXPECT_EQ(form.Board.Left, 6100);
    EXPECT_EQ(form.Board.Top, 9100);
    EXPECT_TRUE(form.Shows(form.SCrash));
    EXPECT_EQ(form.Crashes.Caption, "1");
    EXPECT_TRUE(form.Crashtimer.Enabled());
    EXPECT_EQ(form.Crashtimer.Interval(), SkiForm::kCrashtimerIntervalMs);
    // A crash leaves the speed to SpeedCheck and every other timer alone.
    EXPECT_EQ(form.Speed, 150);
    EXPECT_FALSE(form.JumpTimer.Enabled());
    EXPECT_FALSE(form.FlipTimer.Enabled());
    EXPECT_TRUE(form.MoveTimer.Enabled());
    EXPECT_TRUE(form.SpeedCheck.Enabled());
  }
}

// Several crashes in one pass: each tree is tested where the crashes before it in the pass
// have lifted it, lower numbers first.
struct PassCase {
  const char* what;
  std::vector<std::pair<Image SkiForm::*, float>> treeTops;  // trees put in the skier's column
  int crashes;
};

const PassCase kPassCases[] = {
    {"both touch, the later still touches after the lift",
     {{&SkiForm::Tree2, 4000}, {&SkiForm::Tree5, 4551}},
     2},
    {"both touch, the later lifted clear (top 4550 lands at 3150)",
     {{&SkiForm::Tree2, 4000}, {&SkiForm::Tree5, 4550}},
     1},
    {"both touch, the later at the lowest touching top",
     {{&SkiForm::Tree2, 4000}, {&SkiForm::Tree5, 4724}},
     2},
    {"the later only touches after the lift, lowest such top",
     {{&SkiForm::Tree1, 4000}, {&SkiForm::Tree7, 4725}},
     2},
    {"the later only touches after the lift, highest such top",
     {{&SkiForm::Tree1, 4000}, {&SkiForm::Tree7, 6124}},
     2},
    {"the later is still below the skier after the lift",
     {{&SkiForm::Tree1, 4000}, {&SkiForm::Tree7, 6125}},
     1},
    {"a lower-numbered tree was tested before the lift brought it down onto the skier",
     {{&SkiForm::Tree7, 4000}, {&SkiForm::Tree1, 6124}},
     1},
    {"three in a row, each brought onto the skier by the crash before",
     {{&SkiForm::Tree1, 4000}, {&SkiForm::Tree2, 5400}, {&SkiForm::Tree3, 6800}},
     3},
};

void PrintTo(const PassCase& pass, std::ostream* out) { *out << pass.what; }

class CrashesInOnePass : public testing::TestWithParam<PassCase> {};

TEST_P(CrashesInOnePass, LaterTreesAreTestedWhereTheLiftLeftThem) {
  const PassCase& pass = GetParam();
  ClearGame game;
  SkiForm& form = game.form;
  for (const auto& [tree, top] : pass.treeTops) {
    (form.*tree).Left = 7000;
    (form.*tree).Top = top;
  }
  const float blueTop = form.BlueGates.Top;

  form.CheckCourse();

  EXPECT_EQ(SkiForm::Count(form.Crashes), pass.crashes);
  EXPECT_EQ(form.BlueGates.Top, blueTop - 1400 * pass.crashes);
  EXPECT_TRUE(form.Shows(form.SCrash));
}

INSTANTIATE_TEST_SUITE_P(Trees, CrashesInOnePass, testing::ValuesIn(kPassCases));

// ---- Take-off ----

TEST(Obstacles, TakeOffArmsTwiceTheOldSpeedAndSetsFiveHundred) {
  const std::pair<std::int16_t, int> speedToIntervalMs[] = {
      {0, 0}, {150, 300}, {200, 400}, {350, 700}, {500, 1000}};
  for (const auto& [speed, intervalMs] : speedToIntervalMs) {
    SCOPED_TRACE("Speed " + std::to_string(speed));
    ClearGame game;
    SkiForm& form = game.form;
    form.Jump1.Left = 7000;
    form.Jump1.Top = 4000;
    form.Speed = speed;
    form.CheckCourse();
    EXPECT_TRUE(form.Shows(form.SJump));
    EXPECT_EQ(form.JumpTimer.Interval(), intervalMs);
    EXPECT_TRUE(form.JumpTimer.Enabled());
    EXPECT_EQ(form.Speed, 500);
    EXPECT_EQ(form.Jumps.Caption, "1");
  }
}

TEST(Obstacles, EveryPassInContactIsATakeOffOfItsOwn) {
  ClearGame game;
  SkiForm& form = game.form;
  form.Jump2.Left = 7000;
  form.Jump2.Top = 4000;
  form.Speed = 200;
  std::vector<int> intervalsMs;
  std::vector<std::string> counts;
  for (int pass = 0; pass < 3; ++pass) {
    form.CheckCourse();
    intervalsMs.push_back(form.JumpTimer.Interval());
    counts.push_back(form.Jumps.Caption);
  }
  EXPECT_EQ(intervalsMs, (std::vector<int>{400, 1000, 1000}));
  EXPECT_EQ(counts, (std::vector<std::string>{"1", "2", "3"}));
}

TEST(Obstacles, SecondRampInThePassTakesItsIntervalFromTheFirst) {
  ClearGame game;
  SkiForm& form = game.form;
  form.Jump1.Left = 6500;
  form.Jump1.Top = 4000;
  form.Jump2.Left = 7200;
  form.Jump2.Top = 4300;
  form.Speed = 200;
  form.CheckCourse();
  EXPECT_EQ(form.JumpTimer.Interval(), 1000);
  EXPECT_EQ(form.Jumps.Caption, "2");
  EXPECT_EQ(form.Speed, 500);
}

TEST(Obstacles, TakeOffDuringACrashShowsTheJump) {
  ClearGame game;
  SkiForm& form = game.form;
  form.Tree8.Left = 7000;
  form.Tree8.Top = 4500;
  form.Jump1.Left = 7000;
  form.Jump1.Top = 5400;  // the crash lifts it onto the skier, at 4000
  form.Speed = 200;
  form.CheckCourse();
  EXPECT_EQ(form.Crashes.Caption, "1");
  EXPECT_EQ(form.Jumps.Caption, "1");
  EXPECT_TRUE(form.Shows(form.SJump));
  EXPECT_TRUE(form.Crashtimer.Enabled());
  EXPECT_TRUE(form.JumpTimer.Enabled());
}

// What the timers saw after each world tick, as the tick left it.
struct TickRecord {
  std::int64_t timeMs;
  std::string timer;
  int jumpIntervalMs;
  std::string jumps;
  std::int16_t speed;
  bool jumping;
};

void RecordTicks(Game& game, std::vector<TickRecord>& records) {
  game.platform.SetAfterTick([&game, &records](const platform::Timer& timer) {
    records.push_back({game.platform.NowMs(), timer.Name(), game.form.JumpTimer.Interval(),
                       game.form.Jumps.Caption, game.form.Speed, game.form.Shows(game.form.SJump)});
  });
}

// Real ticks: the ramp rises through the 975-twip band of contact (top from 4725 down to 3750,
// both exclusive). After the first take-off it rises 500 a tick, 350 once SpeedCheck has seen
// the jump pose, so three ticks of contact need SpeedCheck between two of them.
struct ThreeTicksCase {
  const char* what;
  std::int64_t firstContactMs;
  std::vector<int> intervalsMs;
};

const ThreeTicksCase kThreeTicksCases[] = {
    {"SpeedCheck between the second and third contact", 950, {400, 1000, 700}},
    {"SpeedCheck between the first and second contact", 1000, {400, 700, 1000}},
};

void PrintTo(const ThreeTicksCase& ticks, std::ostream* out) { *out << ticks.what; }

class RampOnThreeTicks : public testing::TestWithParam<ThreeTicksCase> {};

TEST_P(RampOnThreeTicks, CountsThreeTakeOffs) {
  const ThreeTicksCase& ticks = GetParam();
  Game game;
  game.StartSettled();
  game.RunUntil(ticks.firstContactMs - 50);  // straight down at 200 since 500
  SkiForm& form = game.form;
  ASSERT_EQ(form.Speed, 200);
  ClearCourse(form);
  form.Jump1.Left = 7000;
  form.Jump1.Top = 4900;  // 4700 after the next tick: in contact, and still at 4700 - 850
  std::vector<TickRecord> records;
  RecordTicks(game, records);

  game.RunUntil(ticks.firstContactMs + 150);

  std::vector<int> intervalsMs;
  for (const TickRecord& record : records) {
    if (record.timer != "MoveTimer" || record.timeMs > ticks.firstContactMs + 100) continue;
    intervalsMs.push_back(record.jumpIntervalMs);
    EXPECT_TRUE(record.jumping) << "tick at " << record.timeMs;
  }
  EXPECT_EQ(intervalsMs, ticks.intervalsMs);
  // The fourth tick has the ramp clear above the skier's head.
  EXPECT_EQ(form.Jumps.Caption, "3");
}

INSTANTIATE_TEST_SUITE_P(Timeline, RampOnThreeTicks, testing::ValuesIn(kThreeTicksCases));

TEST(Obstacles, RampAtAStandstillEndsTheJumpRightAfterTheTick) {
  Game game;
  game.StartSettled();  // straight down, Speed still 0 until 500
  SkiForm& form = game.form;
  ClearCourse(form);
  form.Jump2.Left = 7000;
  form.Jump2.Top = 4000;
  std::vector<TickRecord> records;
  RecordTicks(game, records);

  game.RunUntil(300);

  // 250: take-off at Speed 0 arms 0 ms, and JumpTimer ends the jump right after that tick,
  // before the next world tick. 300: still in contact, a take-off at the 200 it left.
  ASSERT_GE(records.size(), 3u);
  EXPECT_EQ(records[0].timer, "MoveTimer");
  EXPECT_EQ(records[0].timeMs, 250);
  EXPECT_EQ(records[0].jumpIntervalMs, 0);
  EXPECT_EQ(records[0].speed, 500);
  EXPECT_TRUE(records[0].jumping);
  EXPECT_EQ(records[1].timer, "JumpTimer");
  EXPECT_EQ(records[1].timeMs, 250);
  EXPECT_EQ(records[1].speed, 200);
  EXPECT_FALSE(records[1].jumping);
  EXPECT_EQ(records[2].timer, "MoveTimer");
  EXPECT_EQ(records[2].timeMs, 300);
  EXPECT_EQ(records[2].jumpIntervalMs, 400);
  EXPECT_EQ(records[2].jumps, "2");
  EXPECT_EQ(form.Jump2.Top, 3800);
}

// ---- Counters ----

TEST(Obstacles, CountersCountInPlainDigits) {
  const std::vector<std::string> expected = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};
  ClearGame game;
  SkiForm& form = game.form;
  EXPECT_EQ(form.Crashes.Caption, "00");
  EXPECT_EQ(SkiForm::Count(form.Crashes), 0);
  std::vector<std::string> crashes, jumps;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    // Put the tree back on the skier after each pass lifted it, and the ramp where the crash
    // lifts it onto the skier before the ramps are tested.
    form.Tree5.Left = 7000;
    form.Tree5.Top = 4000;
    form.Jump2.Left = 7000;
    form.Jump2.Top = 5400;
    form.CheckCourse();
    crashes.push_back(form.Crashes.Caption);
    jumps.push_back(form.Jumps.Caption);
  }
  EXPECT_EQ(crashes, expected);
  EXPECT_EQ(jumps, expected);
  EXPECT_EQ(SkiForm::Count(form.Crashes), 10);
}

}  // namespace
