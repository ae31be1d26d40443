// steering_test.cpp -- the arrow keys and Space against every pose, on skis and on the board:
// the whole key matrix, the lock while a trick or a crash runs, and the keys that do nothing.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/game_fixture.h"
#include "tests/pose_slots.h"

namespace {

using zolvar_test::Game;
using zolvar_test::kDown;
using zolvar_test::kLeft;
using zolvar_test::kRight;
using zolvar_test::kSpace;
using zolvar_test::kUp;
using zolvar_test::PoseOf;
using zolvar_test::Slot;
using zolvar_test::SlotsByName;

// The board picture each ski slot holds once the rider is on the board.
const std::map<std::string, Slot>& BoardPartners() {
  static const std::map<std::string, Slot> partners = {
      {"SDown", &SkiForm::BDown},   {"SFast", &SkiForm::BFast},   {"SLeft", &SkiForm::BLeft},
      {"SRight", &SkiForm::BRight}, {"SXLeft", &SkiForm::BXLeft}, {"SXRight", &SkiForm::BXRight},
      {"SJump", &SkiForm::BJump},   {"SCrash", &SkiForm::BCrash},
  };
  return partners;
}

// Which pose timer a pose is shown under when it comes up in play.
enum class Running { kNone, kFlipTimer, kJumpTimer, kCrashtimer };

// A game settled past its first 200 ms, on skis or on the board, put into `pose` with the pose
// timer that runs while that pose is shown, and Crashtimer too if asked (a crash that a flip
// ended early). Speed is still 0 and the course has not scrolled.
struct Posed {
  Game game;
  SkiForm& form = game.form;

  Posed(bool board, const std::string& pose, Running running, bool crashtimerToo = false) {
    game.StartSettled();
    if (board) {
      form.SwitchToBoardSet();
      form.SetPose(form.SDown);
    }
    form.SetPose(form.*SlotsByName().at(pose));
    // A ramp take-off at Speed 200 arms 400 ms, which a Space trick would overwrite with 500.
    if (running == Running::kJumpTimer) {
      form.JumpTimer.SetInterval(400);
      form.JumpTimer.SetEnabled(true);
    }
    if (running == Running::kFlipTimer) form.FlipTimer.SetEnabled(true);
    if (running == Running::kCrashtimer || crashtimerToo) form.Crashtimer.SetEnabled(true);
  }

  std::string Pose() const { return PoseOf(form); }
};

// What one press leads to.
enum class Trick {
  kNone,       // no timer is touched
  kFrontFlip,  // FlipTimer enabled, the picture unchanged until its first tick
  kJump500,    // JumpTimer armed with 500 ms
};
struct Outcome {
  const char* pose;  // the pose after the press
  Trick trick = Trick::kNone;
};

struct MatrixRow {
  const char* pose;                  // the pose at the press
  Running running;                   // the pose timer that runs while it is shown
  Outcome down, right, left, space;  // space: on the board; on skis it never does anything
};

constexpr Running kFree = Running::kNone;
constexpr Running kFlipping = Running::kFlipTimer;
constexpr Running kJumping = Running::kJumpTimer;
constexpr Running kFallen = Running::kCrashtimer;
constexpr Trick kFlip = Trick::kFrontFlip;
constexpr Trick kJump = Trick::kJump500;

// The key matrix: rows are the pose at the press, columns Down, Right, Left and Space. The last
// rows are ignored: a fallen skier, and the trick poses, which only ever show under their timers.
// clang-format off
const MatrixRow kMatrix[] = {
  // at the press  under      Down           Right          Left           Space
  {"SDown",        kFree,     {"SFast"},     {"SRight"},    {"SLeft"},     {"SDown", kFlip}},
  {"SFast",        kFree,     {"SFast"},     {"SRight"},    {"SLeft"},     {"SJump", kJump}},
  {"SLeft",        kFree,     {"SDown"},     {"SDown"},     {"SXLeft"},    {"FlipLeft", kJump}},
  {"SRight",       kFree,     {"SDown"},     {"SXRight"},   {"SDown"},     {"FlipRight", kJump}},
  {"SXLeft",       kFree,     {"SLeft"},     {"SLeft"},     {"SXLeft"},    {"SXLeft"}},
  {"SXRight",      kFree,     {"SRight"},    {"SXRight"},   {"SRight"},    {"SXRight"}},
  {"FinPic",       kFree,     {"FinPic"},    {"FinPic"},    {"FinPic"},    {"FinPic"}},
  {"SCrash",       kFallen,   {"SCrash"},    {"SCrash"},    {"SCrash"},    {"SCrash"}},
  {"SJump",        kJumping,  {"SJump"},     {"SJump"},     {"SJump"},     {"SJump"}},
  {"Flip1",        kFlipping, {"Flip1"},     {"Flip1"},     {"Flip1"},     {"Flip1"}},
  {"Flip2",        kFlipping, {"Flip2"},     {"Flip2"},     {"Flip2"},     {"Flip2"}},
  {"Flip3",        kFlipping, {"Flip3"},     {"Flip3"},     {"Flip3"},     {"Flip3"}},
  {"FlipLeft",     kJumping,  {"FlipLeft"},  {"FlipLeft"},  {"FlipLeft"},  {"FlipLeft"}},
  {"FlipRight",    kJumping,  {"FlipRight"}, {"FlipRight"}, {"FlipRight"}, {"FlipRight"}},
};
// clang-format on

// What else may differ at a press and must not change its outcome.
struct Circumstance {
  const char* name;
  bool board;
  std::uint16_t shift;
  bool crashtimerRunning;  // left over from a crash that a flip ended early
};

const Circumstance kCircumstances[] = {
    {"OnSkis", false, 0, false},
    {"OnSkisWithShift", false, 1, false},
    {"OnSkisWithCtrlAltShiftAndMore", false, 0xFFFF, false},
    {"OnSkisWhileCrashtimerRuns", false, 0, true},
    {"OnTheBoard", true, 0, false},
    {"OnTheBoardWithShift", true, 1, false},
    {"OnTheBoardWithCtrl", true, 2, false},
    {"OnTheBoardWithAlt", true, 4, false},
    {"OnTheBoardWhileCrashtimerRuns", true, 0, true},
};

// Presses `key` in the row's pose and checks the pose, the timers, Speed and the course after.
void ExpectPress(const Circumstance& when, const MatrixRow& row, std::uint16_t key,
                 const Outcome& expected) {
  SCOPED_TRACE(std::string(when.name) + ": " + row.pose + " + key " + std::to_string(key));
  Posed posed(when.board, row.pose, row.running, when.crashtimerRunning);
  SkiForm& form = posed.form;
  const bool crashtimerBefore = form.Crashtimer.Enabled();
  const bool flipBefore = form.FlipTimer.Enabled();
  const bool jumpBefore = form.JumpTimer.Enabled();
  const int jumpIntervalBefore = form.JumpTimer.Interval();
  const platform::PictureObject* pictureBefore = form.Zolvar.Picture;
  const float treeLeft = form.Tree1.Left, treeTop = form.Tree1.Top;

  posed.game.Press(key, when.shift);

  EXPECT_EQ(posed.Pose(), expected.pose);
  const auto partner = BoardPartners().find(expected.pose);
  if (when.board && partner != BoardPartners().end()) {
    EXPECT_TRUE(form.Shows(form.*partner->second)) << "the board picture of " << expected.pose;
  }
  EXPECT_EQ(form.FlipTimer.Enabled(), flipBefore || expected.trick == Trick::kFrontFlip);
  EXPECT_EQ(form.JumpTimer.Enabled(), jumpBefore || expected.trick == Trick::kJump500);
  EXPECT_EQ(form.JumpTimer.Interval(),
            expected.trick == Trick::kJump500 ? 500 : jumpIntervalBefore);
  EXPECT_EQ(form.Crashtimer.Enabled(), crashtimerBefore);
  if (expected.trick == Trick::kFrontFlip) {
    EXPECT_EQ(form.Zolvar.Picture, pictureBefore) << "the flip's frames wait for FlipTimer";
  }
  // Keys change the pose only: Speed follows at the next SpeedCheck, the course never moves.
  EXPECT_EQ(form.Speed, 0);
  EXPECT_EQ(form.Tree1.Left, treeLeft);
  EXPECT_EQ(form.Tree1.Top, treeTop);
}

void PrintTo(const Circumstance& c, std::ostream* os) { *os << c.name; }

class KeyMatrix : public ::testing::TestWithParam<Circumstance> {};

TEST_P(KeyMatrix, EveryPoseAndKeyGivesItsPose) {
  const Circumstance& when = GetParam();
  for (const MatrixRow& row : kMatrix) {
    ExpectPress(when, row, kDown, row.down);
    ExpectPress(when, row, kRight, row.right);
    ExpectPress(when, row, kLeft, row.left);
    // Off the board Space does nothing whatever the pose.
    ExpectPress(when, row, kSpace, when.board ? row.space : Outcome{row.pose});
  }
}

INSTANTIATE_TEST_SUITE_P(Circumstances, KeyMatrix, ::testing::ValuesIn(kCircumstances),
                         [](const auto& info) { return std::string(info.param.name); });

// While a flip or a jump runs every key is ignored, in poses where it would otherwise act.
TEST(KeyLock, AJumpOrFlipInProgressLocksEveryKeyInEveryPose) {
  const char* freePoses[] = {"SDown", "SFast", "SLeft", "SRight", "SXLeft", "SXRight"};
  for (bool board : {false, true}) {
    for (Running running : {Running::kFlipTimer, Running::kJumpTimer}) {
      for (const char* pose : freePoses) {
        for (std::uint16_t key : {kDown, kRight, kLeft, kSpace}) {
          SCOPED_TRACE(std::string(board ? "board " : "skis ") + pose + " key " +
                       std::to_string(key) +
                       (running == Running::kFlipTimer ? " FlipTimer" : " JumpTimer"));
          Posed posed(board, pose, running);
          posed.game.Press(key);
          EXPECT_EQ(posed.Pose(), pose);
          EXPECT_EQ(posed.form.FlipTimer.Enabled(), running == Running::kFlipTimer);
          EXPECT_EQ(posed.form.JumpTimer.Enabled(), running == Running::kJumpTimer);
          EXPECT_EQ(posed.form.JumpTimer.Interval(), running == Running::kJumpTimer ? 400 : 0);
        }
      }
    }
  }
}

// The crash pose locks the keys by itself, with or without Crashtimer; on the board it also
// holds off Space, and the crash picture there is not Flip2's although it looks the same.
TEST(KeyLock, TheCrashPoseLocksWithoutItsTimer) {
  for (bool board : {false, true}) {
    for (std::uint16_t key : {kDown, kRight, kLeft, kSpace}) {
      SCOPED_TRACE(std::string(board ? "board" : "skis") + " key " + std::to_string(key));
      Posed posed(board, "SCrash", Running::kNone);
      posed.game.Press(key);
      EXPECT_EQ(posed.Pose(), "SCrash");
      EXPECT_FALSE(posed.form.FlipTimer.Enabled());
      EXPECT_FALSE(posed.form.JumpTimer.Enabled());
    }
  }
}

// For the first 200 ms the start-up FlipTimer locks the keys while the skier faces left; at
// 200 ms its tick comes before a press stamped then, so that press already steers from SDown.
TEST(KeyLock, FirstTwoHundredMillisecondsIgnoreEveryKey) {
  for (std::int64_t atMs : {0, 50, 150, 199}) {
    for (std::uint16_t key : {kDown, kRight, kLeft, kSpace}) {
      SCOPED_TRACE("key " + std::to_string(key) + " at " + std::to_string(atMs) + " ms");
      Game game;
      game.Start();
      game.RunUntil(atMs);
      game.Press(key);
      EXPECT_TRUE(game.form.Shows(game.form.SLeft));
      EXPECT_TRUE(game.form.FlipTimer.Enabled());
      game.RunUntil(200);
      EXPECT_TRUE(game.form.Shows(game.form.SDown));
    }
  }
  const std::pair<std::uint16_t, const char*> firstPresses[] = {
      {kDown, "SFast"}, {kRight, "SRight"}, {kLeft, "SLeft"}, {kSpace, "SDown"}};
  for (const auto& [key, pose] : firstPresses) {
    Game game;
    game.Start();
    game.RunUntil(200);
    game.Press(key);
    EXPECT_EQ(PoseOf(game.form), pose) << "key " << key;
  }
}

// Up, letters, digits, modifier keys and codes whose low byte is a steering key do nothing.
TEST(Keys, EveryOtherCodeDoesNothing) {
  std::vector<std::uint16_t> codes = {
      0,  8,  9,  13,  16,  17,  18,  27,    33,    34,    35,    36,     kUp,    41,    45,
      46, 96, 98, 100, 102, 104, 255, 0x120, 0x125, 0x127, 0x128, 0xFF20, 0xFF28, 0xFFFF};
  for (std::uint16_t code = '0'; code <= '9'; ++code) codes.push_back(code);
  for (std::uint16_t code = 'A'; code <= 'Z'; ++code) codes.push_back(code);
  const char* poses[] = {"SDown", "SFast", "SLeft", "SRight", "SXLeft", "SXRight", "FinPic"};
  for (bool board : {false, true}) {
    for (const char* pose : poses) {
      for (std::uint16_t code : codes) {
        SCOPED_TRACE(std::string(board ? "board " : "skis ") + pose + " code " +
                     std::to_string(code));
        Posed posed(board, pose, Running::kNone);
        posed.game.Press(code);
        EXPECT_EQ(posed.Pose(), pose);
        EXPECT_FALSE(posed.form.FlipTimer.Enabled());
        EXPECT_FALSE(posed.form.JumpTimer.Enabled());
      }
    }
  }
}

// Every delivered press is one step, auto-repeat included; the handler keeps no state of its own.
struct PressRun {
  const char* from;
  std::uint16_t key;
  std::vector<const char*> posesAfterEachPress;
};

TEST(Keys, HeldKeyStepsOncePerDeliveredPress) {
  const PressRun runs[] = {
      {"SDown", kRight, {"SRight", "SXRight", "SXRight"}},
      {"SDown", kLeft, {"SLeft", "SXLeft", "SXLeft"}},
      {"SXRight", kLeft, {"SRight", "SDown", "SLeft", "SXLeft", "SXLeft"}},
      {"SXLeft", kRight, {"SLeft", "SDown", "SRight", "SXRight", "SXRight"}},
      {"SXLeft", kDown, {"SLeft", "SDown", "SFast", "SFast"}},
      {"SXRight", kDown, {"SRight", "SDown", "SFast", "SFast"}},
      {"SFast", kRight, {"SRight", "SXRight"}},
  };
  for (bool board : {false, true}) {
    for (const PressRun& run : runs) {
      SCOPED_TRACE(std::string(board ? "board " : "skis ") + run.from + " key " +
                   std::to_string(run.key));
      Posed posed(board, run.from, Running::kNone);
      for (const char* pose : run.posesAfterEachPress) {
        posed.game.Press(run.key);
        EXPECT_EQ(posed.Pose(), pose);
      }
    }
  }
}

}  // namespace
