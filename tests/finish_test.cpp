// finish_test.cpp -- arming the finish area, breaking its tape, the stop and what still runs
// after it, and picking up the snowboard.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "tests/course_fixture.h"

namespace {

using zolvar_test::CourseCheck;
using zolvar_test::kParkedTop;

enum class Area { kGate, kWhole, kBroken };

const char* AreaName(Area area) {
  switch (area) {
    case Area::kGate:
      return "gate";
    case Area::kWhole:
      return "Finish1";
    case Area::kBroken:
      return "Finish2";
  }
  return "";
}

// GoogleTest prints each table row by these, in a failure and in the test's listing.
void PrintTo(Area area, std::ostream* os) { *os << AreaName(area); }

class Finish : public CourseCheck {
 protected:
  Area RedArea() const {
    if (platform::SamePicture(form.RedGates.Picture, form.Finish1.Picture)) return Area::kWhole;
    if (platform::SamePicture(form.RedGates.Picture, form.Finish2.Picture)) return Area::kBroken;
    return Area::kGate;
  }
  void Show(Area area) {
    if (area == Area::kWhole) form.RedGates.Picture = form.Finish1.Picture;
    if (area == Area::kBroken) form.RedGates.Picture = form.Finish2.Picture;
  }
  bool Stopped() const { return !form.MoveTimer.Enabled(); }
};

// ---- Arming ----

struct ArmRow {
  const char* finished;
  float redTop;
  Area before;
  Area after;
};

void PrintTo(const ArmRow& row, std::ostream* os) {
  *os << row.finished << " finished, red at " << row.redTop << ": " << AreaName(row.before)
      << " -> " << AreaName(row.after);
}

class FinishArming : public Finish, public ::testing::WithParamInterface<ArmRow> {};

TEST_P(FinishArming, TwentyFinishedWhileTheRedGateIsAboveMinus7000) {
  const ArmRow& row = GetParam();
  form.Finished.Caption = row.finished;
  Show(row.before);
  Place(form.RedGates, 3960, row.redTop);

  form.CheckProgress();

  EXPECT_STREQ(AreaName(RedArea()), AreaName(row.after));
  EXPECT_EQ(form.RedGates.Left, 3960);
  EXPECT_EQ(form.RedGates.Top, row.redTop);
  const bool area = row.after != Area::kGate;
  EXPECT_EQ(form.RedGates.Width(), area ? 9000 : 2250);
  EXPECT_EQ(form.RedGates.Height(), area ? 3000 : 750);
}

INSTANTIATE_TEST_SUITE_P(
    Counts, FinishArming,
    ::testing::Values(ArmRow{"19", -7001, Area::kGate, Area::kGate},
                      ArmRow{"19", -29000, Area::kGate, Area::kGate},
                      ArmRow{"20", -7001, Area::kGate, Area::kWhole},
                      ArmRow{"20", -7000, Area::kGate, Area::kGate},
                      ArmRow{"20", 4100, Area::kGate, Area::kGate},
                      ArmRow{"100", -29999, Area::kGate, Area::kWhole},
                      // Arming again mends a broken tape, on the same conditions.
                      ArmRow{"21", -7001, Area::kBroken, Area::kWhole},
                      ArmRow{"21", -7000, Area::kBroken, Area::kBroken},
                      ArmRow{"21", -7001, Area::kWhole, Area::kWhole}));

// The arming comes with a gate result: the blue gate that makes twenty, while the red gate
// stands out of sight above the window; the red gate judged in its window does not arm itself.
TEST_F(Finish, ArmedByTheBlueGateThatMakesTwenty) {
  form.Finished.Caption = "19";
  Due("Blue");
  Place(form.BlueGates, 6500, 4100);
  Place(form.RedGates, 3960, -16000);
  form.CheckCourse();
  EXPECT_EQ(form.Finished.Caption, "20");
  EXPECT_EQ(RedArea(), Area::kWhole);
}

TEST_F(Finish, RedGateThatMakesTwentyDoesNotArmItself) {
  form.Finished.Caption = "19";
  Due("Red");
  Place(form.RedGates, 6500, 4100);
  form.CheckCourse();
  EXPECT_EQ(form.Finished.Caption, "20");
  EXPECT_EQ(RedArea(), Area::kGate);
}

// The finish area is judged as the red gate with its own width: from its home column it spans
// the skier where the plain red gate would be missed. Its tape breaks in the same pass.
TEST_F(Finish, AreaIsJudgedAsTheRedGateWithItsWidth) {
  form.Finished.Caption = "20";
  Due("Red");
  Show(Area::kWhole);
  Place(form.RedGates, 3960, 4100);
  form.CheckCourse();
  EXPECT_EQ(form.Finished.Caption, "21");
  EXPECT_EQ(form.Missed.Caption, "00");
  EXPECT_EQ(form.NextColour, "Blue");
  EXPECT_EQ(RedArea(), Area::kBroken);
  EXPECT_FALSE(Stopped());
}

// ---- Tape and stop, one pass of the course checks ----

struct TapeRow {
  const char* name;
  Area before;
  float left;
  float top;
  Area after;
  bool stops;
};

void PrintTo(const TapeRow& row, std::ostream* os) {
  *os << row.name << ": " << AreaName(row.before) << " at " << row.left << "," << row.top << " -> "
      << AreaName(row.after) << (row.stops ? ", stops" : "");
}

class FinishPass : public Finish, public ::testing::WithParamInterface<TapeRow> {};

TEST_P(FinishPass, TapeBelow4200AndStopBelow3060WhileTheAreaEnclosesTheSkier) {
  const TapeRow& row = GetParam();
  Due("Blue");  // keeps the gate steps out of it
  Show(row.before);
  Place(form.RedGates, row.left, row.top);

  form.CheckCourse();

  EXPECT_STREQ(AreaName(RedArea()), AreaName(row.after));
  EXPECT_EQ(Stopped(), row.stops);
  EXPECT_EQ(form.RedGates.Top, row.stops ? 3060 : row.top);
  EXPECT_EQ(form.RedGates.Left, row.left);
  EXPECT_EQ(form.Shows(form.FinPic), row.stops);
  EXPECT_EQ(form.Shows(form.SDown), !row.stops);
}

INSTANTIATE_TEST_SUITE_P(
    Places, FinishPass,
    ::testing::Values(
        TapeRow{"WholeAt4200", Area::kWhole, 3960, 4200, Area::kWhole, false},
        TapeRow{"WholeAt4199", Area::kWhole, 3960, 4199, Area::kBroken, false},
        TapeRow{"WholeAt3060", Area::kWhole, 3960, 3060, Area::kBroken, false},
        // Broken and stopped in one pass.
        TapeRow{"WholeAt3059", Area::kWhole, 3960, 3059, Area::kBroken, true},
        TapeRow{"BrokenAt3060", Area::kBroken, 3960, 3060, Area::kBroken, false},
        TapeRow{"BrokenAt3059", Area::kBroken, 3960, 3059, Area::kBroken, true},
        TapeRow{"BrokenAt1726", Area::kBroken, 3960, 1726, Area::kBroken, true},
        // Both bottom edges at 4725: the area no longer encloses the skier.
        TapeRow{"BrokenAt1725", Area::kBroken, 3960, 1725, Area::kBroken, false},
        TapeRow{"WholeAt1725", Area::kWhole, 3960, 1725, Area::kWhole, false},
        TapeRow{"WholeAt1726", Area::kWhole, 3960, 1726, Area::kBroken, true},
        TapeRow{"WholeLeftEdgesEqual", Area::kWhole, 7440, 4000, Area::kWhole, false},
        TapeRow{"WholeLeft7439", Area::kWhole, 7439, 4000, Area::kBroken, false},
        TapeRow{"WholeRightEdgesEqual", Area::kWhole, 7665 - 9000, 4000, Area::kWhole, false},
        TapeRow{"WholeRightEdge7666", Area::kWhole, 7666 - 9000, 4000, Area::kBroken, false},
        TapeRow{"BrokenLeftEdgesEqual", Area::kBroken, 7440, 3000, Area::kBroken, false},
        TapeRow{"BrokenRightEdgesEqual", Area::kBroken, 7665 - 9000, 3000, Area::kBroken, false},
        // An unarmed red gate never breaks a tape nor stops the run.
        TapeRow{"GateAt4100", Area::kGate, 6500, 4100, Area::kGate, false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- The approach, tick by tick ----

// An armed area coming back at the bottom edge in its home column, with whole or broken tape.
class FinishApproach : public Finish, public ::testing::WithParamInterface<Area> {};

TEST_P(FinishApproach, TapeAndStopOnTheWayUp) {
  const Area arriving = GetParam();
  form.Finished.Caption = "20";
  Due("Red");
  Show(arriving);
  Place(form.RedGates, 3960, 11520);

  // Record the area's picture and top after every world tick.
  std::vector<std::pair<Area, float>> ticks;
  game.platform.SetAfterTick([&](const platform::Timer& timer) {
    if (&timer == &form.MoveTimer) ticks.emplace_back(RedArea(), form.RedGates.Top);
  });
  game.RunUntil(10000);

  // The ticks at 250 to 500 ms run at Speed 0; the SpeedCheck tick at 500 ms sets 200, and the
  // ticks from 550 ms on lift the area by 200 each, down to 2920 at the 43rd, which stops the run.
  ASSERT_EQ(ticks.size(), 6u + 43u);
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(ticks[i].second, 11520);
  for (int k = 1; k <= 42; ++k) {
    const auto& [area, top] = ticks[5 + k];
    SCOPED_TRACE("tick " + std::to_string(k));
    EXPECT_EQ(top, 11520 - 200 * k);
    // The first top below 4200 is 4120, at the 37th tick: the tape breaks there (a whole
    // tape) and the area is judged as the red gate in the same pass.
    const Area expected = arriving == Area::kWhole && k < 37 ? Area::kWhole : Area::kBroken;
    EXPECT_STREQ(AreaName(area), AreaName(expected));
  }
  EXPECT_EQ(ticks.back().second, 3060) << "the stop sets the area back to 3060";
  EXPECT_TRUE(Stopped());
  EXPECT_TRUE(form.Shows(form.FinPic));
  EXPECT_EQ(form.Finished.Caption, "21");
  EXPECT_EQ(form.NextColour, "Blue");
}

INSTANTIATE_TEST_SUITE_P(Tapes, FinishApproach, ::testing::Values(Area::kWhole, Area::kBroken),
                         [](const auto& info) { return std::string(AreaName(info.param)); });

// After the stop the course stands still, SpeedCheck keeps ticking without touching Speed, and
// no key changes the finishing pose.
TEST_F(Finish, AfterTheStopNothingMovesAndKeysDoNothing) {
  Show(Area::kBroken);
  Due("Blue");
  form.Speed = 200;
  Place(form.RedGates, 3960, 3200);
  Place(form.Tree3, 2000, 8000);
  game.RunUntil(250);  // one world tick: 3200 -> 3000, stopped
  ASSERT_TRUE(Stopped());
  const float treeTop = form.Tree3.Top;

  for (std::uint16_t key : {zolvar_test::kLeft, zolvar_test::kRight, zolvar_test::kDown,
                            zolvar_test::kSpace, zolvar_test::kUp}) {
    game.Press(key);
  }
  game.RunUntil(5000);

  EXPECT_TRUE(form.Shows(form.FinPic));
  EXPECT_EQ(form.Speed, 200);
  EXPECT_TRUE(form.SpeedCheck.Enabled());
  EXPECT_EQ(form.RedGates.Top, 3060);
  EXPECT_EQ(form.Tree3.Top, treeTop);
  EXPECT_EQ(form.Tree3.Left, 2000);
}

// What else happens in the pass that stops the world: trees and ramps are still checked, and the
// tick's recycling still runs.
struct StopPassRow {
  const char* name;
  bool treeContact;
  bool rampContact;
};

void PrintTo(const StopPassRow& row, std::ostream* os) {
  *os << row.name << (row.treeContact ? ", on a tree" : "")
      << (row.rampContact ? ", on a ramp" : "");
}

class FinishStopPass : public Finish, public ::testing::WithParamInterface<StopPassRow> {};

TEST_P(FinishStopPass, TreesRampsAndRecyclingStillRun) {
  const StopPassRow& row = GetParam();
  Show(Area::kBroken);
  Due("Blue");
  form.Speed = 200;
  Place(form.RedGates, 3960, 3100);  // 2900 after the rise: stops, back to 3060
  // 4200 after the rise: in contact with the skier.
  if (row.treeContact) Place(form.Tree1, 7000, 4400);
  if (row.rampContact) Place(form.Jump1, 7000, 4400);
  Place(form.Tree2, 1000, -200);  // -400 after the rise (and below -360 after any lift)
  game.platform.QueueRandom(0.5);

  form.MoveTimer_Timer();

  EXPECT_TRUE(Stopped());
  EXPECT_EQ(form.Tree2.Top, 11520) << "recycled in the stopping tick";
  EXPECT_EQ(form.Tree2.Left, 6930);  // floor(0.5 * 15360 - 750)
  EXPECT_EQ(form.Crashes.Caption, row.treeContact ? "1" : "00");
  EXPECT_EQ(form.RedGates.Top, row.treeContact ? 1660 : 3060);
  EXPECT_EQ(form.Crashtimer.Enabled(), row.treeContact);
  EXPECT_EQ(form.Jumps.Caption, row.rampContact ? "1" : "00");
  EXPECT_EQ(form.JumpTimer.Enabled(), row.rampContact);
  if (row.rampContact) {
    EXPECT_TRUE(form.Shows(form.SJump));
    EXPECT_EQ(form.JumpTimer.Interval(), 400);
  } else if (row.treeContact) {
    EXPECT_TRUE(form.Shows(form.SCrash));
  } else {
    EXPECT_TRUE(form.Shows(form.FinPic));
  }
}

INSTANTIATE_TEST_SUITE_P(Contacts, FinishStopPass,
                         ::testing::Values(StopPassRow{"Nothing", false, false},
                                           StopPassRow{"Tree", true, false},
                                           StopPassRow{"Ramp", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A crash in the stopping pass: Crashtimer still ends the crash two seconds later; the keys
// then turn the skier again, though nothing moves.
TEST_F(Finish, CrashAtTheStopEndsAndKeysTurnTheSkierInPlace) {
  Show(Area::kBroken);
  Due("Blue");
  form.Speed = 200;
  Place(form.RedGates, 3960, 3300);  // 3100 after the rise at 250 ms: not yet
  Place(form.Tree1, 7000, 4925);     // 4725 at 250 ms, clear; 4525 at 300 ms, in contact
  game.RunUntil(300);                // the second tick stops the run and crashes
  ASSERT_TRUE(Stopped());
  ASSERT_TRUE(form.Shows(form.SCrash));
  const float areaTop = form.RedGates.Top;
  EXPECT_EQ(areaTop, 1660);

  // However long a crash lasts: this is about the keys once it has ended.
  const std::int64_t upMs = 300 + SkiForm::kCrashtimerIntervalMs;
  game.RunUntil(upMs - 1);
  EXPECT_TRUE(form.Shows(form.SCrash)) << "still down 1 ms before the crash ends";
  game.RunUntil(upMs);
  EXPECT_TRUE(form.Shows(form.SDown)) << "up as the crash ends, at " << upMs << " ms";
  game.Press(zolvar_test::kRight);
  EXPECT_TRUE(form.Shows(form.SRight)) << "the keys act again once the crash has ended";
  game.RunUntil(upMs + 1700);
  EXPECT_EQ(form.RedGates.Top, areaTop);
  EXPECT_EQ(form.RedGates.Left, 3960);
}

// ---- Snowboard pickup ----

struct PickupRow {
  float boardTop;
  float boardLeft;
  bool released;
  bool picked;
};

void PrintTo(const PickupRow& row, std::ostream* os) {
  *os << "board at " << row.boardLeft << "," << row.boardTop
      << (row.released ? ", released" : ", not released") << (row.picked ? ": taken" : ": left");
}

class SnowboardPickup : public Finish, public ::testing::WithParamInterface<PickupRow> {};

// The board is taken once its top rises above the skier's bottom edge (4725), wherever it is
// sideways and whether or not it was released.
TEST_P(SnowboardPickup, TakenWhenItsTopIsAboveTheSkiersFeet) {
  const PickupRow& row = GetParam();
  form.BoardReleased = row.released;
  form.Speed = 150;
  form.SetPose(form.SLeft);
  Place(form.Board, row.boardLeft, row.boardTop);
  const platform::PictureObject* skiDown = form.SDown.Picture;

  form.CheckCourse();

  EXPECT_EQ(form.BoardMode(), row.picked);
  EXPECT_EQ(form.Board.Visible, !row.picked);
  if (row.picked) {
    EXPECT_TRUE(form.Shows(form.BDown));
    EXPECT_TRUE(form.Shows(form.SDown));
    const std::pair<const platform::PictureHolder*, const platform::PictureHolder*> pairs[] = {
        {&form.SDown, &form.BDown},   {&form.SFast, &form.BFast},   {&form.SLeft, &form.BLeft},
        {&form.SRight, &form.BRight}, {&form.SXLeft, &form.BXLeft}, {&form.SXRight, &form.BXRight},
        {&form.SJump, &form.BJump},   {&form.SCrash, &form.BCrash},
    };
    for (const auto& [ski, board] : pairs) {
      EXPECT_TRUE(platform::SamePicture(ski->Picture, board->Picture));
    }
  } else {
    EXPECT_TRUE(platform::SamePicture(form.SDown.Picture, skiDown));
    EXPECT_TRUE(form.Shows(form.SLeft));
  }
  EXPECT_EQ(form.Speed, 150) << "the pickup leaves Speed alone";
  EXPECT_EQ(form.Board.Top, row.boardTop);
  EXPECT_EQ(form.Board.Left, row.boardLeft);
}

INSTANTIATE_TEST_SUITE_P(
    Places, SnowboardPickup,
    ::testing::Values(PickupRow{4725, 7440, true, false}, PickupRow{4724, 7440, true, true},
                      PickupRow{4724, 0, true, true}, PickupRow{4724, -50000, true, true},
                      PickupRow{4724, 50000, true, true}, PickupRow{4725, 0, true, false},
                      PickupRow{-3000, 7440, true, true}, PickupRow{4724, 7440, false, true},
                      PickupRow{11520, 7440, false, false}));

// A hidden board is never taken again: the skier keeps its pose.
TEST_F(Finish, HiddenBoardIsNotTakenAgain) {
  Place(form.Board, 7440, 4724);
  form.CheckCourse();
  ASSERT_TRUE(form.BoardMode());
  form.SetPose(form.SFast);
  Place(form.Board, 7440, 2000);
  form.CheckCourse();
  EXPECT_TRUE(form.Shows(form.SFast));
  EXPECT_FALSE(form.Board.Visible);
}

// Picked up during a crash or a take-off, the rider shows the board's straight-down picture at
// once; the timer that was running still ends its pose later, with the board's picture again.
struct BusyRow {
  const char* name;
  bool crash;
};

void PrintTo(const BusyRow& row, std::ostream* os) { *os << row.name; }

class PickupWhileBusy : public Finish, public ::testing::WithParamInterface<BusyRow> {};

TEST_P(PickupWhileBusy, ShowsTheBoardAtOnceAndTheTimerStillEnds) {
  const bool crash = GetParam().crash;
  form.Speed = 200;
  // Whatever the poses last: this is about the pickup meanwhile.
  constexpr int kJumpMs = SkiForm::kTakeOffMsPerSpeed * 200;
  if (crash) {
    form.Crash();  // t = 200: Crashtimer due a crash's length later
  } else {
    form.SetPose(form.SJump);  // as a take-off at Speed 200
    form.JumpTimer.SetInterval(kJumpMs);
    form.JumpTimer.SetEnabled(true);
    form.Speed = 500;
  }
  Place(form.Board, 3000, 4724);
  form.CheckCourse();

  EXPECT_TRUE(form.BoardMode());
  EXPECT_TRUE(form.Shows(form.BDown));
  EXPECT_EQ(form.Crashtimer.Enabled(), crash);
  EXPECT_EQ(form.JumpTimer.Enabled(), !crash);

  const std::int64_t endMs = 200 + (crash ? SkiForm::kCrashtimerIntervalMs : kJumpMs);
  game.platform.SetAfterTick([&](const platform::Timer& timer) {
    if (&timer == (crash ? &form.Crashtimer : &form.JumpTimer)) {
      EXPECT_EQ(game.platform.NowMs(), endMs);
      EXPECT_TRUE(form.Shows(form.BDown));
    }
  });
  // Another pose meanwhile, to see the timer's tick put up the straight-down picture again.
  form.SetPose(form.SRight);
  game.RunUntil(endMs - 1);
  EXPECT_TRUE(form.Shows(form.SRight));
  game.RunUntil(endMs);
  EXPECT_TRUE(form.Shows(form.BDown));
  EXPECT_FALSE(form.Crashtimer.Enabled());
  EXPECT_FALSE(form.JumpTimer.Enabled());
}

INSTANTIATE_TEST_SUITE_P(Poses, PickupWhileBusy,
                         ::testing::Values(BusyRow{"Crash", true}, BusyRow{"TakeOff", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
