// gates_test.cpp -- judging the due gate in its windows, the swatch and counters, the colour
// order (also when a gate jumps its window) and the snowboard release.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "tests/course_fixture.h"

namespace {

using zolvar_test::CourseCheck;
using zolvar_test::kParkedTop;

// A gate at this Left spans the skier (5415 < Left < 7440).
constexpr float kSpanningLeft = 6500;

enum class Pose { kDown, kFast, kBoardDown, kBoardFast };

const char* PoseLabel(Pose pose) {
  switch (pose) {
    case Pose::kDown:
      return "SDown";
    case Pose::kFast:
      return "SFast";
    case Pose::kBoardDown:
      return "BoardSDown";
    case Pose::kBoardFast:
      return "BoardSFast";
  }
  return "";
}

// GoogleTest prints the table rows by these, in a failure and in the test's listing.
void PrintTo(Pose pose, std::ostream* os) { *os << PoseLabel(pose); }

bool IsFast(Pose pose) { return pose == Pose::kFast || pose == Pose::kBoardFast; }

// One gate top and whether it lies in the narrow window and in the wide one.
struct WindowRow {
  float top;
  bool narrow;
  bool wide;
};

void PrintTo(const WindowRow& row, std::ostream* os) {
  *os << "top " << row.top << ", in the narrow window: " << (row.narrow ? "yes" : "no")
      << ", in the wide one: " << (row.wide ? "yes" : "no");
}

// The skier's top is 4200: narrow is 3900 < top < 4200, wide 3600 < top < 4200.
const WindowRow kWindowRows[] = {
    {4201, false, false}, {4200, false, false}, {4199, true, true},   {3901, true, true},
    {3900, false, true},  {3601, false, true},  {3600, false, false}, {3599, false, false},
};

using WindowCase = std::tuple<std::string, WindowRow, Pose>;

class GateWindow : public CourseCheck, public ::testing::WithParamInterface<WindowCase> {};

std::string WindowCaseName(const ::testing::TestParamInfo<WindowCase>& info) {
  const auto& [colour, row, pose] = info.param;
  return colour + "Top" + std::to_string(static_cast<int>(row.top)) + PoseLabel(pose);
}

TEST_P(GateWindow, JudgesTheDueGateOnlyInsideItsWindow) {
  const auto& [colour, row, pose] = GetParam();
  const bool red = colour == "Red";
  platform::Image& gate = red ? form.RedGates : form.BlueGates;
  if (pose == Pose::kBoardDown || pose == Pose::kBoardFast) form.SwitchToBoardSet();
  form.SetPose(IsFast(pose) ? form.SFast : form.SDown);
  Due(colour);
  Place(gate, kSpanningLeft, row.top);

  form.CheckCourse();

  const bool judged = IsFast(pose) ? row.wide : row.narrow;
  if (judged) {
    EXPECT_EQ(form.Finished.Caption, "1");
    EXPECT_EQ(form.NextColour, red ? "Blue" : "Red");
    EXPECT_EQ(form.NextGate.BackColor, red ? platform::kBlue : platform::kRed);
  } else {
    EXPECT_EQ(form.Finished.Caption, "00");
    EXPECT_EQ(form.NextColour, colour);
    EXPECT_EQ(form.NextGate.BackColor, red ? platform::kRed : platform::kBlue);
  }
  EXPECT_EQ(form.Missed.Caption, "00");
  EXPECT_EQ(gate.Top, row.top) << "judging moves nothing";
}

INSTANTIATE_TEST_SUITE_P(Tops, GateWindow,
                         ::testing::Combine(::testing::Values("Red", "Blue"),
                                            ::testing::ValuesIn(kWindowRows),
                                            ::testing::Values(Pose::kDown, Pose::kFast,
                                                              Pose::kBoardDown, Pose::kBoardFast)),
                         WindowCaseName);

// A gate's Left and whether a gate there spans the skier (7440 to 7665; a gate is 2250 wide).
struct SpanRow {
  float left;
  bool passed;
};

void PrintTo(const SpanRow& row, std::ostream* os) {
  *os << "left " << row.left << (row.passed ? ", passed" : ", missed");
}

using SpanCase = std::tuple<std::string, SpanRow>;

class GateSpan : public CourseCheck, public ::testing::WithParamInterface<SpanCase> {};

std::string SpanCaseName(const ::testing::TestParamInfo<SpanCase>& info) {
  const auto& [colour, row] = info.param;
  const int left = static_cast<int>(row.left);
  return colour + "Left" + (left < 0 ? "Minus" + std::to_string(-left) : std::to_string(left));
}

TEST_P(GateSpan, PassedOnlyWhenBothEdgesAreStrictlyOutside) {
  const auto& [colour, row] = GetParam();
  const bool red = colour == "Red";
  Due(colour);
  Place(red ? form.RedGates : form.BlueGates, row.left, 4100);

  form.CheckCourse();

  EXPECT_EQ(form.Finished.Caption, row.passed ? "1" : "00");
  EXPECT_EQ(form.Missed.Caption, row.passed ? "00" : "1");
  // A miss turns the swatch and the colour order just like a pass.
  EXPECT_EQ(form.NextColour, red ? "Blue" : "Red");
  EXPECT_EQ(form.NextGate.BackColor, red ? platform::kBlue : platform::kRed);
}

INSTANTIATE_TEST_SUITE_P(
    Edges, GateSpan,
    ::testing::Combine(::testing::Values("Red", "Blue"),
                       ::testing::Values(SpanRow{7440, false},  // left edges equal
                                         SpanRow{7439, true},
                                         SpanRow{5415, false},  // right edges equal at 7665
                                         SpanRow{5416, true},
                                         SpanRow{3960, false},  // the red gate's home column
                                         SpanRow{9240, false},  // the blue gate's home column
                                         SpanRow{-20000, false})),
    SpanCaseName);

// The gate whose colour is not due passes the skier with no effect at all, in any window.
TEST_F(CourseCheck, GateOfTheColourNotDueHasNoEffect) {
  struct Row {
    const char* due;
    bool fast;
    float top;
  };
  for (const Row& row : {Row{"Red", false, 4199}, Row{"Red", true, 3700}, Row{"Blue", false, 4199},
                         Row{"Blue", true, 3700}}) {
    SCOPED_TRACE(std::string(row.due) + (row.fast ? " fast" : " down"));
    const bool redDue = std::string(row.due) == "Red";
    Due(row.due);
    form.SetPose(row.fast ? form.SFast : form.SDown);
    Place(redDue ? form.RedGates : form.BlueGates, 3960, kParkedTop);
    Place(redDue ? form.BlueGates : form.RedGates, kSpanningLeft, row.top);

    form.CheckCourse();

    EXPECT_EQ(form.Finished.Caption, "00");
    EXPECT_EQ(form.Missed.Caption, "00");
    EXPECT_EQ(form.NextColour, row.due);
    EXPECT_EQ(form.NextGate.BackColor, redDue ? platform::kRed : platform::kBlue);
  }
}

// Each result turns the swatch and NextColour to the other colour; the counters' texts run
// "00", "1", ... "10" with no leading zeros.
TEST_F(CourseCheck, ResultsAlternateTheColourAndCountInPlainDigits) {
  struct Step {
    bool passed;
    const char* finished;
    const char* missed;
  };
  const Step steps[] = {
      {true, "1", "00"}, {false, "1", "1"},  {true, "2", "1"},  {true, "3", "1"}, {true, "4", "1"},
      {true, "5", "1"},  {true, "6", "1"},   {true, "7", "1"},  {true, "8", "1"}, {true, "9", "1"},
      {true, "10", "1"}, {false, "10", "2"}, {true, "11", "2"},
  };
  const char* due = "Red";
  for (const Step& step : steps) {
    const bool red = std::string(due) == "Red";
    SCOPED_TRACE(std::string(due) + " gate, finished " + step.finished);
    platform::Image& gate = red ? form.RedGates : form.BlueGates;
    Place(gate, step.passed ? kSpanningLeft : 0, 4100);

    form.CheckCourse();
    // The gate goes on up; only one gate is in a window at a time.
    gate.Top = kParkedTop;

    EXPECT_EQ(form.Finished.Caption, step.finished);
    EXPECT_EQ(form.Missed.Caption, step.missed);
    due = red ? "Blue" : "Red";
    EXPECT_EQ(form.NextColour, due);
    EXPECT_EQ(form.NextGate.BackColor, red ? platform::kBlue : platform::kRed);
  }
}

// In the fast pose the narrow red step judges first, so the wide red step of the same pass
// does not judge the same gate again.
TEST_F(CourseCheck, FastPoseJudgesAGateOnce) {
  form.SetPose(form.SFast);
  Due("Red");
  Place(form.RedGates, kSpanningLeft, 4100);
  form.CheckCourse();
  form.CheckCourse();
  EXPECT_EQ(form.Finished.Caption, "1");
  EXPECT_EQ(form.NextColour, "Blue");
}

// How a gate gets past its window between two ticks: the pose and Speed of the tick and the
// gate's top before it.
struct JumpRow {
  const char* name;
  bool jumpPose;  // SJump, else SDown
  std::int16_t speed;
  float topBefore;
};

void PrintTo(const JumpRow& row, std::ostream* os) {
  *os << row.name << ": " << (row.jumpPose ? "SJump" : "SDown") << " at Speed " << row.speed
      << ", gate top " << row.topBefore;
}

class GateJumpsWindow : public CourseCheck, public ::testing::WithParamInterface<JumpRow> {};

// The jumped gate is neither passed nor missed, and the colour order waits for it: the next
// gate, of the other colour, is not judged either; the next gate of the due colour is.
TEST_P(GateJumpsWindow, NeitherCountsAndTheColourOrderStalls) {
  const JumpRow& row = GetParam();
  form.SetPose(row.jumpPose ? form.SJump : form.SDown);
  form.Speed = row.speed;
  Due("Red");
  Place(form.RedGates, kSpanningLeft, row.topBefore);
  for (int tick = 0; tick < 3; ++tick) form.MoveTimer_Timer();
  ASSERT_LT(form.RedGates.Top, 3600) << "the gate is past every window";
  EXPECT_EQ(form.Finished.Caption, "00");
  EXPECT_EQ(form.Missed.Caption, "00");
  EXPECT_EQ(form.NextColour, "Red");
  EXPECT_EQ(form.NextGate.BackColor, platform::kRed);

  // The blue gate comes through its narrow window while red is still due.
  form.SetPose(form.SDown);
  form.Speed = 200;
  Place(form.RedGates, 3960, kParkedTop);
  Place(form.BlueGates, kSpanningLeft, 4250);
  for (int tick = 0; tick < 4; ++tick) form.MoveTimer_Timer();
  EXPECT_EQ(form.Finished.Caption, "00");
  EXPECT_EQ(form.NextColour, "Red");

  // The next red gate through its window is judged again.
  Place(form.BlueGates, 9240, kParkedTop);
  Place(form.RedGates, kSpanningLeft, 4250);
  form.MoveTimer_Timer();
  EXPECT_EQ(form.Finished.Caption, "1");
  EXPECT_EQ(form.NextColour, "Blue");
}

INSTANTIATE_TEST_SUITE_P(
    Ways, GateJumpsWindow,
    ::testing::Values(JumpRow{"Down500", false, 500, 4250},            // 4250 -> 3750
                      JumpRow{"Down500JustAbove", false, 500, 4201},   // 4201 -> 3701
                      JumpRow{"Jump350OntoTheEdge", true, 350, 4250},  // 4250 -> 3900
                      JumpRow{"Jump500", true, 500, 4300}),
    [](const auto& info) { return std::string(info.param.name); });

// In the fast pose the wide window catches a gate that moves 500 twips a tick.
TEST_F(CourseCheck, FastPoseCatchesTheGateTheNarrowWindowMisses) {
  form.SetPose(form.SFast);
  form.Speed = 500;
  Due("Red");
  Place(form.RedGates, kSpanningLeft, 4250);  // 4250 -> 3750, in the wide window only
  form.MoveTimer_Timer();
  EXPECT_EQ(form.Finished.Caption, "1");
  EXPECT_EQ(form.NextColour, "Blue");
}

// A crash lifts the course by 1400 twips after the gate steps: a gate just below the skier is
// carried over its window.
TEST_F(CourseCheck, CrashLiftCarriesTheGateOverItsWindow) {
  form.Speed = 200;
  Due("Red");
  Place(form.RedGates, kSpanningLeft, 4700);  // 4500 after the rise, 3100 after the lift
  Place(form.Tree1, 7000, 4400);              // 4200 after the rise: touches the skier
  form.MoveTimer_Timer();
  EXPECT_EQ(form.Crashes.Caption, "1");
  EXPECT_EQ(form.RedGates.Top, 3100);
  form.MoveTimer_Timer();
  EXPECT_EQ(form.Finished.Caption, "00");
  EXPECT_EQ(form.Missed.Caption, "00");
  EXPECT_EQ(form.NextColour, "Red");
}

// The counts before one gate result, that result, and whether the board is released after it.
struct ReleaseRow {
  const char* finishedBefore;
  const char* missedBefore;
  bool passed;
  bool released;
};

void PrintTo(const ReleaseRow& row, std::ostream* os) {
  *os << "finished " << row.finishedBefore << ", missed " << row.missedBefore
      << (row.passed ? ", a gate passed" : "") << (row.released ? ": released" : ": not released");
}

class SnowboardRelease : public CourseCheck, public ::testing::WithParamInterface<ReleaseRow> {};

TEST_P(SnowboardRelease, MoreThanSevenFinishedAndNoMoreMissed) {
  const ReleaseRow& row = GetParam();
  form.Finished.Caption = row.finishedBefore;
  form.Missed.Caption = row.missedBefore;
  Due("Red");
  Place(form.RedGates, row.passed ? kSpanningLeft : 0, 4100);

  form.CheckCourse();

  EXPECT_EQ(form.BoardReleased, row.released);
  // The release only lets the board move with the course; it stays where it waits.
  EXPECT_EQ(form.Board.Top, 11520);
  EXPECT_TRUE(form.Board.Visible);
}

INSTANTIATE_TEST_SUITE_P(
    Counts, SnowboardRelease,
    ::testing::Values(ReleaseRow{"7", "8", true, true},     // 8 finished, 8 missed
                      ReleaseRow{"7", "9", true, false},    // 8 finished, 9 missed
                      ReleaseRow{"6", "00", true, false},   // 7 finished, none missed
                      ReleaseRow{"7", "00", true, true},    // 8 finished, none missed
                      ReleaseRow{"8", "9", true, true},     // 9 finished, 9 missed
                      ReleaseRow{"9", "9", true, true},     // 10 against 9: counts, not texts
                      ReleaseRow{"99", "100", true, true},  // 100 against 100
                      ReleaseRow{"8", "9", false, false},   // a miss: 8 finished, 10 missed
                      ReleaseRow{"7", "00", false, false},  // a miss: 7 finished, 1 missed
                      ReleaseRow{"00", "00", false, false}));

TEST_F(CourseCheck, OnceReleasedLaterMissesChangeNothing) {
  form.Finished.Caption = "7";
  Due("Red");
  Place(form.RedGates, kSpanningLeft, 4100);
  form.CheckCourse();
  ASSERT_TRUE(form.BoardReleased);

  for (int miss = 0; miss < 12; ++miss) {
    platform::Image& gate = form.NextColour == "Red" ? form.RedGates : form.BlueGates;
    Place(gate, 0, 4100);
    form.CheckCourse();
    gate.Top = kParkedTop;
  }
  EXPECT_EQ(form.Missed.Caption, "12");
  EXPECT_TRUE(form.BoardReleased);
}

}  // namespace
