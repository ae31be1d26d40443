// startup_test.cpp -- start-up with its screen check, the first moments of a run, and Quit.
#include <gtest/gtest.h>

#include "tests/game_fixture.h"

namespace {

using zolvar_test::Game;

struct ScreenCase {
  int widthPx;
  bool passes;
};

// GoogleTest prints each row by this, in a failure and in the test's listing.
void PrintTo(const ScreenCase& c, std::ostream* os) {
  *os << c.widthPx << " px wide" << (c.passes ? ", passes" : ", refused");
}

class ScreenCheck : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(ScreenCheck, NarrowScreensAreRefusedWithTheMessage) {
  Game game;
  game.platform.SetScreenWidthPx(GetParam().widthPx);
  game.Start();
  const auto message = game.platform.TakeMessage();
  if (GetParam().passes) {
    EXPECT_FALSE(message.has_value());
    EXPECT_FALSE(game.platform.Ended());
    EXPECT_TRUE(game.form.Shows(game.form.SLeft));
    EXPECT_EQ(game.form.NextColour, "Red");
  } else {
    ASSERT_TRUE(message.has_value());
    EXPECT_EQ(*message, "Please Set Your Screen Resolution to 1024 by 768");
    EXPECT_TRUE(game.platform.Ended());
    // The rest of start-up never ran: the figure still has its own picture.
    EXPECT_FALSE(game.form.Shows(game.form.SLeft));
    EXPECT_EQ(game.form.NextColour, "");
    // Nothing runs after the end.
    game.RunUntil(5000);
    EXPECT_EQ(game.form.Tree1.Left, 4920);
  }
}

INSTANTIATE_TEST_SUITE_P(Widths, ScreenCheck,
                         ::testing::Values(ScreenCase{1024, true}, ScreenCase{1023, false},
                                           ScreenCase{1920, true}, ScreenCase{800, false},
                                           ScreenCase{0, false}),
                         [](const auto& info) {
                           return std::to_string(info.param.widthPx) + "px";
                         });

TEST(StartUp, TheFigureFacesLeftAndItsOwnPictureIsNotSDownsAlthoughTheyLookAlike) {
  Game game;
  // Before start-up the figure shows a straight-down picture of its own.
  EXPECT_FALSE(game.form.Shows(game.form.SDown));
  game.Start();
  EXPECT_TRUE(game.form.Shows(game.form.SLeft));
  EXPECT_FALSE(game.form.Shows(game.form.SDown));
  EXPECT_FALSE(game.form.BoardReleased);
  EXPECT_EQ(game.form.Speed, 0);
  for (const platform::Label* counter :
       {&game.form.Finished, &game.form.Missed, &game.form.Crashes, &game.form.Jumps}) {
    EXPECT_EQ(counter->Caption, "00");
  }
  EXPECT_EQ(game.form.NextGate.BackColor, platform::kRed);
}

TEST(StartUp, FirstMomentsSettleThePoseThenStartTheCourse) {
  Game game;
  game.Start();
  game.RunUntil(199);
  EXPECT_TRUE(game.form.Shows(game.form.SLeft));
  EXPECT_TRUE(game.form.FlipTimer.Enabled());
  // Facing left at a standstill: three ticks so far, each drifting the course right by 100.
  EXPECT_EQ(game.form.Tree1.Left, 4920 + 3 * 100);
  EXPECT_EQ(game.form.Tree1.Top, 360);
  game.RunUntil(200);
  EXPECT_TRUE(game.form.Shows(game.form.SDown));
  EXPECT_FALSE(game.form.FlipTimer.Enabled());
  game.RunUntil(499);
  EXPECT_EQ(game.form.Speed, 0);
  EXPECT_EQ(game.form.Tree1.Top, 360);
  game.RunUntil(500);
  EXPECT_EQ(game.form.Speed, 200);
  game.RunUntil(550);
  EXPECT_EQ(game.form.Tree1.Top, 360 - 200);
}

TEST(StartUp, FinishAreaPictureGivesTheRedGateItsSizeKeepingItsCorner) {
  Game game;
  game.Start();
  game.form.RedGates.Picture = game.form.Finish1.Picture;
  EXPECT_EQ(game.form.RedGates.Width(), 9000);
  EXPECT_EQ(game.form.RedGates.Height(), 3000);
  EXPECT_EQ(game.form.RedGates.Left, 3960);
  EXPECT_EQ(game.form.RedGates.Top, 11520);
}

TEST(Quit, EndsAtOnceAndNothingRunsAfterIt) {
  Game game;
  game.Start();
  game.RunUntil(1000);
  const float topBefore = game.form.Tree1.Top;
  game.platform.Click(game.form.Quit);
  EXPECT_TRUE(game.platform.Ended());
  game.RunUntil(3000);
  game.Press(zolvar_test::kLeft);
  EXPECT_EQ(game.form.Tree1.Top, topBefore);
  EXPECT_TRUE(game.form.Shows(game.form.SDown));
}

}  // namespace
