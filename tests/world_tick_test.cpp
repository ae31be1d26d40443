// world_tick_test.cpp -- the world tick: how far the course rises and drifts for every pose and
// speed, the released snowboard's own drift, and the checks and recycling that follow each tick.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "tests/game_fixture.h"

namespace {

using platform::Image;
using platform::PictureHolder;
using zolvar_test::Game;

// The scenery objects in the order the tick moves them: the trees, the ramps, the gates.
std::vector<const CourseImage*> SceneryRows() {
  std::vector<const CourseImage*> rows;
  for (CourseRole role : {CourseRole::kTree, CourseRole::kRamp, CourseRole::kGate}) {
    for (const CourseImage& row : kCourseImages) {
      if (row.role == role) rows.push_back(&row);
    }
  }
  return rows;
}
const std::vector<const CourseImage*> kSceneryRows = SceneryRows();

std::vector<Image*> Scenery(SkiForm& form) {
  std::vector<Image*> scenery;
  for (const CourseImage* row : kSceneryRows) scenery.push_back(&(form.*row->member));
  return scenery;
}

struct Place {
  float left;
  float top;
};

std::vector<Place> PlacesOf(SkiForm& form) {
  std::vector<Place> places;
  for (const Image* object : Scenery(form)) places.push_back({object->Left, object->Top});
  places.push_back({form.Board.Left, form.Board.Top});
  return places;
}

const std::size_t kSceneryCount = kSceneryRows.size();

// Every scenery object rose by `rise` and moved `drift` sideways (+ right) between the snapshots.
void ExpectSceneryMoved(const std::vector<Place>& before, const std::vector<Place>& after,
                        float rise, float drift) {
  for (std::size_t i = 0; i < kSceneryCount; ++i) {
    SCOPED_TRACE(kSceneryRows[i]->name);
    EXPECT_EQ(after[i].top, before[i].top - rise);
    EXPECT_EQ(after[i].left, before[i].left + drift);
  }
}

// Nothing moved at all, the pickup included.
void ExpectNothingMoved(const std::vector<Place>& before, const std::vector<Place>& after) {
  ExpectSceneryMoved(before, after, 0, 0);
  EXPECT_EQ(after.back().left, before.back().left);
  EXPECT_EQ(after.back().top, before.back().top);
}

// Lays the course out where a second of ticks at up to 200 twips, drifting up to 1000 twips
// either way, touches nothing, wraps nothing, judges no gate and brings nothing back. Every
// object gets a place of its own so that a mix-up between objects shows.
void PlaceQuietCourse(SkiForm& form) {
  const Place trees[] = {{1200, 6000}, {2200, 6500},  {3200, 7000},  {4200, 7500},
                         {9000, 8000}, {10000, 8500}, {11000, 9000}, {12000, 9500}};
  const auto treeImages = form.Trees();
  for (std::size_t i = 0; i < treeImages.size(); ++i) {
    // A tree beyond these places waits far below the window, where it stays quiet too.
    const Place place = i < std::size(trees) ? trees[i] : Place{1200, 40000};
    treeImages[i]->Left = place.left;
    treeImages[i]->Top = place.top;
  }
  form.Jump1.Left = 1300;
  form.Jump1.Top = 9800;
  form.Jump2.Left = 11500;
  form.Jump2.Top = 10200;
  form.RedGates.Left = 3960;
  form.RedGates.Top = 10800;
  form.BlueGates.Left = 9240;
  form.BlueGates.Top = -10000;
}

// A started game on the quiet course, the clock still at 0.
struct QuietGame : Game {
  QuietGame() {
    Start();
    PlaceQuietCourse(form);
  }
};

// ---- The drift by pose: every picture the figure can show, at a standstill and moving ----

struct DriftCase {
  const char* pose;
  PictureHolder SkiForm::*slot;
  int driftMoving;   // course drift per tick at Speed 150: +100 right, -100 left, 0 none
  int driftStopped;  // the same at Speed 0
};

// GoogleTest prints each row by this, in a failure and in the test's listing.
void PrintTo(const DriftCase& c, std::ostream* os) {
  *os << c.pose << ": drift " << c.driftMoving << " moving, " << c.driftStopped << " stopped";
}

const DriftCase kDriftCases[] = {
    {"SDown", &SkiForm::SDown, 0, 0},
    {"SFast", &SkiForm::SFast, 0, 0},
    {"SLeft", &SkiForm::SLeft, +100, +100},
    {"SRight", &SkiForm::SRight, -100, -100},
    {"SXLeft", &SkiForm::SXLeft, +100, 0},
    {"SXRight", &SkiForm::SXRight, -100, 0},
    {"SJump", &SkiForm::SJump, 0, 0},
    {"SCrash", &SkiForm::SCrash, 0, 0},
    {"Flip1", &SkiForm::Flip1, 0, 0},
    {"Flip2", &SkiForm::Flip2, 0, 0},
    {"Flip3", &SkiForm::Flip3, 0, 0},
    {"FlipLeft", &SkiForm::FlipLeft, +100, +100},
    {"FlipRight", &SkiForm::FlipRight, -100, -100},
    {"FinPic", &SkiForm::FinPic, 0, 0},
};

class DriftByPose : public testing::TestWithParam<DriftCase> {};

TEST_P(DriftByPose, CourseRisesBySpeedAndDriftsAgainstTheHeading) {
  const DriftCase& drift = GetParam();
  for (bool boardMode : {false, true}) {
    for (std::int16_t speed : {std::int16_t{0}, std::int16_t{150}}) {
      for (bool released : {false, true}) {
        SCOPED_TRACE(std::string(boardMode ? "board set" : "ski set") + ", Speed " +
                     std::to_string(speed) + (released ? ", board released" : ", board waiting"));
        QuietGame game;
        SkiForm& form = game.form;
        if (boardMode) form.SwitchToBoardSet();
        form.SetPose(form.*drift.slot);
        form.Speed = speed;
        form.BoardReleased = released;
        const std::vector<Place> before = PlacesOf(form);

        form.MoveTimer_Timer();

        const int courseDrift = speed == 0 ? drift.driftStopped : drift.driftMoving;
        const std::vector<Place> after = PlacesOf(form);
        ExpectSceneryMoved(before, after, speed, static_cast<float>(courseDrift));
        // The released pickup drifts by Speed in the course's direction; a waiting one stays.
        const Place board = after.back();
        const int boardDrift = courseDrift > 0 ? speed : courseDrift < 0 ? -speed : 0;
        EXPECT_EQ(board.top, released ? 11520 - speed : 11520);
        EXPECT_EQ(board.left, released ? 7440 + boardDrift : 7440);
        EXPECT_EQ(form.Speed, speed);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryPose, DriftByPose, testing::ValuesIn(kDriftCases),
                         [](const testing::TestParamInfo<DriftCase>& info) {
                           return std::string(info.param.pose);
                         });

// ---- Timelines ----

TEST(WorldTick, StartPoseDriftsTheCourseRightWithoutLiftingIt) {
  Game game;
  game.Start();
  SkiForm& form = game.form;
  const std::vector<Place> start = PlacesOf(form);

  // SLeft at Speed 0 until FlipTimer's first tick at 200; the world tick due at 200 runs first.
  game.RunUntil(200);
  ASSERT_TRUE(form.Shows(form.SDown));
  const std::vector<Place> settled = PlacesOf(form);
  ExpectSceneryMoved(start, settled, 0, 4 * 100);
  EXPECT_EQ(settled.back().left, 7440);
  EXPECT_EQ(settled.back().top, 11520);

  // Straight down at Speed 0: nothing moves until the first SpeedCheck at 500 sets 200, and
  // the world tick due at 500 still runs before it.
  game.RunUntil(500);
  EXPECT_EQ(form.Speed, 200);
  ExpectNothingMoved(settled, PlacesOf(form));

  game.RunUntil(550);
  const std::vector<Place> moving = PlacesOf(form);
  ExpectSceneryMoved(settled, moving, 200, 0);
  // Not released yet: the pickup waits below the window.
  EXPECT_EQ(moving.back().left, 7440);
  EXPECT_EQ(moving.back().top, 11520);
}

TEST(WorldTick, ReleasedBoardSlidesAcrossTheCourseAtSpeed) {
  QuietGame game;
  SkiForm& form = game.form;
  form.BoardReleased = true;
  form.Speed = 150;
  form.SetPose(form.SLeft);
  const float treeLeft = form.Tree1.Left;

  form.MoveTimer_Timer();

  EXPECT_EQ(form.Board.Left, 7590);
  EXPECT_EQ(form.Board.Top, 11370);
  EXPECT_EQ(form.Tree1.Left, treeLeft + 100);
}

TEST(WorldTick, HardTurnDriftsOnlyUntilSpeedCheckStopsIt) {
  Game game;
  game.StartSettled();
  SkiForm& form = game.form;
  game.RunUntil(500);
  ASSERT_EQ(form.Speed, 200);
  PlaceQuietCourse(form);
  game.Press(zolvar_test::kRight);
  game.Press(zolvar_test::kRight);
  ASSERT_TRUE(form.Shows(form.SXRight));
  const std::vector<Place> turned = PlacesOf(form);

  // Ticks 550 to 1000 still run at 200; SpeedCheck at 1000 (after that tick) sets 0.
  game.RunUntil(1000);
  EXPECT_EQ(form.Speed, 0);
  const std::vector<Place> stopped = PlacesOf(form);
  ExpectSceneryMoved(turned, stopped, 10 * 200, -10 * 100);

  // Still facing right, but at a standstill the course neither rises nor drifts.
  game.RunUntil(1400);
  ASSERT_TRUE(form.Shows(form.SXRight));
  ExpectNothingMoved(stopped, PlacesOf(form));
}

TEST(WorldTick, SideFlipDriftsThroughoutTheFlip) {
  Game game;
  game.StartSettled();
  SkiForm& form = game.form;
  form.SwitchToBoardSet();
  form.SetPose(form.SRight);
  game.RunUntil(500);  // SpeedCheck at 500 sees SRight
  ASSERT_EQ(form.Speed, 150);
  PlaceQuietCourse(form);
  const std::vector<Place> before = PlacesOf(form);

  game.Press(zolvar_test::kSpace);
  ASSERT_TRUE(form.Shows(form.FlipRight));
  // Ten ticks, 550 to 1000, in the flip; SpeedCheck at 1000 keeps 150 for a trick frame, and
  // JumpTimer's tick at 1000 ends the flip after the world tick due then.
  game.RunUntil(1000);
  ASSERT_TRUE(form.Shows(form.SDown));
  const std::vector<Place> after = PlacesOf(form);
  ExpectSceneryMoved(before, after, 10 * 150, -10 * 100);

  // Straight down again at the 200 the end of the flip set: rising, no drift.
  game.RunUntil(1050);
  ExpectSceneryMoved(after, PlacesOf(form), 200, 0);
}

// ---- Checks and recycling run on every tick ----

TEST(WorldTick, TickThatStopsTheWorldStillRecycles) {
  QuietGame game;
  SkiForm& form = game.form;
  form.SetPose(form.SDown);
  form.Speed = 200;
  // A broken tape enclosing the skier, whose top passes below 3060 in this tick.
  form.RedGates.Picture = form.Finish2.Picture;
  form.RedGates.Left = 3960;
  form.RedGates.Top = 3100;
  // A tree that this tick lifts past its threshold.
  form.Tree6.Top = -300;
  game.platform.QueueRandom(0.5);
  game.platform.TakeDraws();

  form.MoveTimer_Timer();

  EXPECT_FALSE(form.MoveTimer.Enabled());
  EXPECT_EQ(form.RedGates.Top, 3060);
  EXPECT_EQ(form.Tree6.Top, 11520);
  EXPECT_EQ(form.Tree6.Left, 6930);  // floor(0.5 * 15360 - 750)
  EXPECT_EQ(game.platform.TakeDraws(), std::vector<double>{0.5});

  // No world tick follows.
  const std::vector<Place> stopped = PlacesOf(form);
  game.RunUntil(2000);
  ExpectNothingMoved(stopped, PlacesOf(form));
}

TEST(WorldTick, ChecksAndRecyclingRunWhenNothingMoves) {
  QuietGame game;
  SkiForm& form = game.form;
  form.SetPose(form.SDown);
  form.Speed = 0;
  form.Tree2.Left = 7000;  // over the skier
  form.Tree2.Top = 4000;
  form.Tree3.Top = -361;  // past its threshold already
  game.platform.QueueRandom(0.25);

  form.MoveTimer_Timer();

  EXPECT_EQ(form.Crashes.Caption, "1");
  EXPECT_EQ(form.Tree2.Top, 4000 - 1400);
  EXPECT_EQ(form.Tree3.Top, 11520);
  EXPECT_EQ(form.Tree3.Left, 3090);  // floor(0.25 * 15360 - 750)
}

}  // namespace
