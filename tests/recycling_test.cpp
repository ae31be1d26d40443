// recycling_test.cpp -- the endless course: wrapping at the sides, the thresholds that bring
// scenery back at the bottom, where the draws put it, ramps kept clear of the gates, and a
// replayed run in which a tree brought back crashes the skier.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "tests/game_fixture.h"

namespace {

using platform::Image;
using zolvar_test::Game;

constexpr float kBottom = 11520;                   // the window's height: where scenery comes back
constexpr double kLastDraw = 0.99999999999999989;  // the largest double below 1

// A started game whose scenery sits well inside every threshold and clear of both sides, gates
// in their home columns; nothing is brought back or wrapped until a test says so.
struct RecycleGame : Game {
  RecycleGame() {
    Start();
    float left = 1000;
    for (Image* tree : form.Trees()) {
      tree->Left = left;
      tree->Top = 5000;
      left += 1500;
    }
    form.Jump1.Left = 1000;
    form.Jump1.Top = 6000;
    form.Jump2.Left = 12000;
    form.Jump2.Top = 6000;
    form.RedGates.Left = 3960;
    form.RedGates.Top = 0;
    form.BlueGates.Left = 9240;
    form.BlueGates.Top = -20000;
    platform.TakeDraws();
  }
  // The Random() value that makes floor(r * 15360 - width) come out as `left`.
  static double DrawFor(float left, float width) { return (left + width + 0.5) / 15360.0; }
};

// ---- Wrapping at the sides ----

struct WrapCase {
  const char* what;
  bool ramps;  // all trees, or both ramps
  float left;
  float wrapped;
};

const WrapCase kWrapCases[] = {
    {"tree flush with the right edge stays", false, 14610, 14610},
    {"tree one past the right edge", false, 14611, 0},
    {"tree wholly past the right edge", false, 15360, 0},
    {"tree flush with the left edge stays", false, 0, 0},
    {"tree one past the left edge", false, -1, 14610},
    {"tree a step past the left edge", false, -100, 14610},
    {"tree as far left as a draw puts it", false, -750, 14610},
    {"tree inside stays", false, 7000, 7000},
    {"ramp flush with the right edge stays", true, 13860, 13860},
    {"ramp one past the right edge", true, 13861, 0},
    {"ramp flush with the left edge stays", true, 0, 0},
    {"ramp a step past the left edge", true, -100, 13860},
    {"ramp as far left as a draw puts it", true, -1500, 13860},
};

void PrintTo(const WrapCase& wrap, std::ostream* out) { *out << wrap.what; }

class WrapAtSides : public testing::TestWithParam<WrapCase> {};

TEST_P(WrapAtSides, ComesBackFlushWithTheOtherSide) {
  const WrapCase& wrap = GetParam();
  RecycleGame game;
  SkiForm& form = game.form;
  std::vector<Image*> objects;
  if (wrap.ramps) {
    objects = {&form.Jump1, &form.Jump2};
  } else {
    const auto trees = form.Trees();
    objects.assign(trees.begin(), trees.end());
  }
  for (Image* object : objects) object->Left = wrap.left;

  form.RecycleScenery();

  for (std::size_t i = 0; i < objects.size(); ++i) {
    SCOPED_TRACE(zolvar_test::ImageName(form, objects[i]));
    EXPECT_EQ(objects[i]->Left, wrap.wrapped);
  }
  // Wrapping draws nothing: a wrapped ramp is not placed against the gates.
  EXPECT_TRUE(game.platform.TakeDraws().empty());
}

INSTANTIATE_TEST_SUITE_P(Sides, WrapAtSides, testing::ValuesIn(kWrapCases));

TEST(Recycling, GatesAndBoardAreNeverWrapped) {
  RecycleGame game;
  SkiForm& form = game.form;
  form.RedGates.Left = -5000;
  form.BlueGates.Left = 20000;
  form.Board.Left = -3000;
  form.Board.Top = -8000;
  form.RecycleScenery();
  EXPECT_EQ(form.RedGates.Left, -5000);
  EXPECT_EQ(form.BlueGates.Left, 20000);
  EXPECT_EQ(form.Board.Left, -3000);
  EXPECT_EQ(form.Board.Top, -8000);
}

// ---- Thresholds ----

struct ThresholdCase {
  const char* what;
  Image SkiForm::*object;
  float top;
  bool broughtBack;
  float leftAfter;  // where it stands sideways afterwards
  std::size_t draws;
};

// Trees and ramps draw 0.1001 when brought back: a tree at floor(1537.5 - 750) = 787, a ramp
// at floor(1537.5 - 1500) = 37. Gates start drifted to 50000, which coming back discards.
const ThresholdCase kThresholdCases[] = {
    {"tree exactly on its threshold", &SkiForm::Tree1, -360, false, 1000, 0},
    {"tree one above it", &SkiForm::Tree1, -361, true, 787, 1},
    {"last tree exactly on its threshold", &SkiForm::Tree8, -360, false, 11500, 0},
    {"last tree one above it", &SkiForm::Tree8, -361, true, 787, 1},
    {"ramp exactly on its threshold", &SkiForm::Jump1, 240, false, 1000, 0},
    {"ramp one above it", &SkiForm::Jump1, 239, true, 37, 1},
    {"second ramp exactly on its threshold", &SkiForm::Jump2, 240, false, 12000, 0},
    {"second ramp one above it", &SkiForm::Jump2, 239, true, 37, 1},
    {"blue gate exactly on its threshold", &SkiForm::BlueGates, -30000, false, 50000, 0},
    {"blue gate one above it", &SkiForm::BlueGates, -30001, true, 9240, 0},
    {"red gate exactly on its threshold", &SkiForm::RedGates, -30000, false, 50000, 0},
    {"red gate one above it", &SkiForm::RedGates, -30001, true, 3960, 0},
};

void PrintTo(const ThresholdCase& threshold, std::ostream* out) { *out << threshold.what; }

class Thresholds : public testing::TestWithParam<ThresholdCase> {};

TEST_P(Thresholds, ExactValueStaysOneAboveComesBack) {
  const ThresholdCase& threshold = GetParam();
  RecycleGame game;
  SkiForm& form = game.form;
  form.RedGates.Left = 50000;
  form.BlueGates.Left = 50000;
  Image& object = form.*threshold.object;
  object.Top = threshold.top;
  game.platform.QueueRandom(0.1001);

  form.RecycleScenery();

  EXPECT_EQ(object.Top, threshold.broughtBack ? kBottom : threshold.top);
  EXPECT_EQ(object.Left, threshold.leftAfter);
  EXPECT_EQ(game.platform.TakeDraws().size(), threshold.draws);
}

INSTANTIATE_TEST_SUITE_P(Tops, Thresholds, testing::ValuesIn(kThresholdCases));

// ---- Where a draw puts it: floor(r * 15360 - width), for negative results too ----

struct PlacementCase {
  const char* what;
  bool ramp;
  double draw;
  float left;
};

const PlacementCase kPlacementCases[] = {
    {"tree at r = 0", false, 0, -750},
    {"tree just above r = 0 rounds down, not towards zero", false, 0.0001, -749},  // -748.464
    {"tree in mid course", false, 0.5, 6930},
    {"tree in the red gate's column is kept", false, 0.3001, 3859},
    {"tree at the largest r", false, kLastDraw, 14609},
    {"ramp at r = 0", true, 0, -1500},
    {"ramp just above r = 0 rounds down, not towards zero", true, 0.0001, -1499},  // -1498.464
    {"ramp clear of both gates", true, 0.1001, 37},
    {"ramp at the largest r", true, kLastDraw, 13859},
};

void PrintTo(const PlacementCase& placement, std::ostream* out) { *out << placement.what; }

class Placement : public testing::TestWithParam<PlacementCase> {};

TEST_P(Placement, FloorOfTheWholeExpression) {
  const PlacementCase& placement = GetParam();
  RecycleGame game;
  SkiForm& form = game.form;
  Image& object = placement.ramp ? form.Jump2 : form.Tree3;
  object.Top = placement.ramp ? 239 : -361;
  game.platform.QueueRandom(placement.draw);

  form.RecycleScenery();

  EXPECT_EQ(object.Top, kBottom);
  EXPECT_EQ(object.Left, placement.left);
  EXPECT_EQ(game.platform.TakeDraws(), std::vector<double>{placement.draw});
}

INSTANTIATE_TEST_SUITE_P(Draws, Placement, testing::ValuesIn(kPlacementCases));

// A left drawn below zero lasts until the next tick's wrap, which sees it after that tick's
// drift: still negative, it goes flush right; drifted back to zero or more, it stays.
struct NegativeLeftCase {
  const char* what;
  bool ramp;
  double draw;
  float drawnLeft;
  platform::PictureHolder SkiForm::*nextPose;
  float leftAfterNextTick;
};

const NegativeLeftCase kNegativeLeftCases[] = {
    {"tree, straight down", false, 0.0456, -50, &SkiForm::SDown, 14610},
    {"tree, drifting further left", false, 0.0456, -50, &SkiForm::SRight, 14610},
    {"tree, drifting back in", false, 0.0456, -50, &SkiForm::SLeft, 50},
    {"tree from r = 0, drifting back in but not far enough", false, 0, -750, &SkiForm::SLeft,
     14610},
    {"ramp, straight down", true, 0.09443, -50, &SkiForm::SDown, 13860},
    {"ramp, drifting back in", true, 0.09443, -50, &SkiForm::FlipLeft, 50},
};

void PrintTo(const NegativeLeftCase& negative, std::ostream* out) { *out << negative.what; }

class NegativeLeft : public testing::TestWithParam<NegativeLeftCase> {};

TEST_P(NegativeLeft, SurvivesTheTickAndWrapsAfterTheNextDrift) {
  const NegativeLeftCase& negative = GetParam();
  RecycleGame game;
  SkiForm& form = game.form;
  // A blue gate in the right-hand columns: the ramp wrapped there is not placed again.
  form.BlueGates.Left = 13000;
  Image& object = negative.ramp ? form.Jump1 : form.Tree6;
  object.Top = negative.ramp ? 0 : -1000;
  game.platform.QueueRandom(negative.draw);

  form.RecycleScenery();
  ASSERT_EQ(object.Left, negative.drawnLeft);
  ASSERT_EQ(object.Top, kBottom);
  game.platform.TakeDraws();

  form.SetPose(form.*negative.nextPose);
  form.Speed = 0;  // the drift alone decides; the sideways poses here drift at a standstill
  form.MoveTimer_Timer();

  EXPECT_EQ(object.Left, negative.leftAfterNextTick);
  EXPECT_TRUE(game.platform.TakeDraws().empty());
}

INSTANTIATE_TEST_SUITE_P(Draws, NegativeLeft, testing::ValuesIn(kNegativeLeftCases));

// ---- Ramps clear of the gates ----

struct ClashCase {
  const char* what;
  bool finishArea;  // the red gate carries the 9000-wide finish area
  float redLeft;
  float blueLeft;
  float gateTops;
  float rampLeft;
  bool clashes;
};

// Home columns: red 3960 to 6210, blue 9240 to 11490; a ramp is 1500 wide.
const ClashCase kClashCases[] = {
    {"right edge on red's left edge", false, 3960, 9240, 0, 2460, false},
    {"one into red from the left", false, 3960, 9240, 0, 2461, true},
    {"left edge on red's right edge", false, 3960, 9240, 0, 6210, false},
    {"one into red from the right", false, 3960, 9240, 0, 6209, true},
    {"right edge on blue's left edge", false, 3960, 9240, 0, 7740, false},
    {"one into blue from the left", false, 3960, 9240, 0, 7741, true},
    {"left edge on blue's right edge", false, 3960, 9240, 0, 11490, false},
    {"one into blue from the right", false, 3960, 9240, 0, 11489, true},
    {"red drifted right: its old column is free", false, 5000, 9240, 0, 3500, false},
    {"red drifted right: one into its new column", false, 5000, 9240, 0, 3501, true},
    {"red drifted right: left edge on its new right edge", false, 5000, 9240, 0, 7250, false},
    {"blue drifted left: one into its new column", false, 3960, 8000, 0, 6501, true},
    {"gates far above the window still clash", false, 3960, 9240, -29000, 5000, true},
    {"gates far below the window still clash", false, 3960, 9240, 11000, 10000, true},
    {"finish area: right edge on its left edge", true, 3960, 9240, 0, 2460, false},
    {"finish area: one into it from the left", true, 3960, 9240, 0, 2461, true},
    {"finish area: left edge on its right edge", true, 3960, 9240, 0, 12960, false},
    {"finish area: one into it from the right", true, 3960, 9240, 0, 12959, true},
};

void PrintTo(const ClashCase& clash, std::ostream* out) { *out << clash.what; }

class RampClash : public testing::TestWithParam<ClashCase> {};

TEST_P(RampClash, OverlappingSpansAreDrawnAgain) {
  const ClashCase& clash = GetParam();
  RecycleGame game;
  SkiForm& form = game.form;
  if (clash.finishArea) form.RedGates.Picture = form.Finish1.Picture;
  form.RedGates.Left = clash.redLeft;
  form.BlueGates.Left = clash.blueLeft;
  form.RedGates.Top = clash.gateTops;
  form.BlueGates.Top = clash.gateTops;
  form.Jump1.Top = 239;
  const double first = RecycleGame::DrawFor(clash.rampLeft, 1500);
  game.platform.QueueRandom(first);
  game.platform.QueueRandom(0);  // -1500: clear of every gate here

  form.RecycleScenery();

  const std::vector<double> draws = game.platform.TakeDraws();
  if (clash.clashes) {
    EXPECT_EQ(form.Jump1.Left, -1500);
    EXPECT_EQ(draws, (std::vector<double>{first, 0}));
  } else {
    EXPECT_EQ(form.Jump1.Left, clash.rampLeft);
    EXPECT_EQ(draws, std::vector<double>{first});
  }
  EXPECT_EQ(form.Jump1.Top, kBottom);
}

INSTANTIATE_TEST_SUITE_P(Gates, RampClash, testing::ValuesIn(kClashCases));

TEST(Recycling, BesideTheFinishAreaRampsLandOnlyAtTheSides) {
  RecycleGame game;
  SkiForm& form = game.form;
  form.RedGates.Picture = form.Finish1.Picture;
  // Every candidate left as the first draw; a clash is drawn again from the platform's own
  // sequence until the ramp is clear.
  for (int left = -1500; left <= 13859; ++left) {
    form.Jump1.Top = 0;
    const double first = RecycleGame::DrawFor(static_cast<float>(left), 1500);
    game.platform.QueueRandom(first);
    form.RecycleScenery();
    const std::vector<double> draws = game.platform.TakeDraws();
    const bool clear = left <= 2460 || left >= 12960;
    const float landed = form.Jump1.Left;
    ASSERT_TRUE(landed <= 2460 || landed >= 12960) << "first draw for " << left;
    ASSERT_TRUE(landed >= -1500 && landed <= 13859) << "first draw for " << left;
    ASSERT_EQ(landed, std::floor(draws.back() * 15360 - 1500)) << "first draw for " << left;
    ASSERT_EQ(draws.front(), first);
    if (clear) {
      ASSERT_EQ(draws.size(), 1u) << left;
      ASSERT_EQ(landed, left);
    } else {
      ASSERT_GE(draws.size(), 2u) << left;
    }
  }
}

TEST(Recycling, RampIsDrawnAgainUntilClear) {
  RecycleGame game;
  SkiForm& form = game.form;
  form.Jump2.Top = 100;
  const std::vector<double> draws = {
      RecycleGame::DrawFor(5000, 1500),   // red
      RecycleGame::DrawFor(10000, 1500),  // blue
      RecycleGame::DrawFor(2461, 1500),   // red, by one twip
      RecycleGame::DrawFor(7741, 1500),   // blue, by one twip
      RecycleGame::DrawFor(7740, 1500),   // between the gates, touching blue's edge
  };
  for (double draw : draws) game.platform.QueueRandom(draw);
  game.platform.QueueRandom(0.5);  // a draw too many would take this and show

  form.RecycleScenery();

  EXPECT_EQ(form.Jump2.Left, 7740);
  EXPECT_EQ(game.platform.TakeDraws(), draws);
}

TEST(Recycling, DrawsGoTreesByNumberThenFirstRampThenSecond) {
  RecycleGame game;
  SkiForm& form = game.form;
  form.Tree7.Top = -400;
  form.Tree2.Top = -361;
  form.Tree5.Top = -5000;
  form.Jump2.Top = 0;
  form.Jump1.Top = 239;
  const std::vector<double> draws = {0.1001, 0.2001, 0.3001, 0.4001, 0.0501, 0.9001};
  for (double draw : draws) game.platform.QueueRandom(draw);
  const float untouchedLeft = form.Tree3.Left;

  form.RecycleScenery();

  EXPECT_EQ(game.platform.TakeDraws(), draws);
  EXPECT_EQ(form.Tree2.Left, 787);    // floor(1537.536 - 750)
  EXPECT_EQ(form.Tree5.Left, 2323);   // floor(3073.536 - 750)
  EXPECT_EQ(form.Tree7.Left, 3859);   // floor(4609.536 - 750)
  EXPECT_EQ(form.Jump1.Left, -731);   // 4645 hit red, then floor(769.536 - 1500)
  EXPECT_EQ(form.Jump2.Left, 12325);  // floor(13825.536 - 1500)
  for (const Image* object : {&form.Tree2, &form.Tree5, &form.Tree7, &form.Jump1, &form.Jump2}) {
    EXPECT_EQ(object->Top, kBottom);
  }
  EXPECT_EQ(form.Tree3.Left, untouchedLeft);
  EXPECT_EQ(form.Tree3.Top, 5000);
}

TEST(Recycling, GatesComeBackInTheirHomeColumnsKeepingTheirPictures) {
  RecycleGame game;
  SkiForm& form = game.form;
  form.RedGates.Picture = form.Finish2.Picture;
  form.RedGates.Left = 99900;
  form.RedGates.Top = -30500;
  form.BlueGates.Left = -40000;
  form.BlueGates.Top = -31000;

  form.RecycleScenery();

  EXPECT_EQ(form.RedGates.Left, 3960);
  EXPECT_EQ(form.RedGates.Top, kBottom);
  EXPECT_EQ(form.RedGates.Picture, form.Finish2.Picture);
  EXPECT_EQ(form.RedGates.Width(), 9000);
  EXPECT_EQ(form.BlueGates.Left, 9240);
  EXPECT_EQ(form.BlueGates.Top, kBottom);
  EXPECT_TRUE(game.platform.TakeDraws().empty());
}

// ---- A replayed run: recycling, a crash and what the trace shows ----

// The text after "name": in a trace line, up to the comma or bracket that ends it.
// The numbers of a JSON array such as [6930,11520,750,1050,true]; words are skipped.
std::vector<double> TraceNumbers(const std::string& array) {
  std::vector<double> numbers;
  const char* at = array.c_str();
  while (*at != '\0') {
    char* end = nullptr;
    const double number = std::strtod(at, &end);
    if (end != at) {
      numbers.push_back(number);
      at = end;
    } else {
      ++at;
    }
  }
  return numbers;
}

// Left and top of an object in a trace line.
std::vector<double> PlaceIn(const std::string& line, const std::string& object) {
  std::vector<double> numbers = TraceNumbers(zolvar_test::TraceField(line, object));
  numbers.resize(2);
  return numbers;
}

TEST(Recycling, ReplayedRunBringsATreeBackOntoTheSkier) {
  SCOPED_TRACE(
      "tests/scenarios/recycled_tree_crash.txt: its random values go to the scenery in the order "
      "it is brought back; a course image added or placed elsewhere that comes back within the "
      "run takes one of them and shifts the rest (docs/replay.md, random)");
  const std::vector<std::string> trace =
      zolvar_test::ReplayTrace(zolvar_test::ScenarioText("recycled_tree_crash.txt"));
  std::map<std::int64_t, std::string> ticks;  // the world tick's line at each time
  for (const std::string& line : trace) {
    if (zolvar_test::TraceField(line, "event") == "\"MoveTimer\"") {
      ticks[std::stoll(zolvar_test::TraceField(line, "t"))] = line;
    }
  }
  ASSERT_EQ(ticks.size(), 52u);  // 50 to 2600

  // Only these ticks draw, in this order; any other threshold or wrap slip would draw elsewhere.
  const std::map<std::int64_t, std::vector<double>> expectedDraws = {
      {700, {0.5}},        {1100, {0, 0.4001, 0.7001, 0.2839}},
      {1600, {kLastDraw}}, {2000, {0.0501}},
      {2250, {0.0501}},    {2400, {0.0501}},
  };
  for (const auto& [timeMs, line] : ticks) {
    SCOPED_TRACE("tick at " + std::to_string(timeMs));
    const auto expected = expectedDraws.find(timeMs);
    EXPECT_EQ(TraceNumbers(zolvar_test::TraceField(line, "draws")),
              expected == expectedDraws.end() ? std::vector<double>{} : expected->second);
  }

  using Place = std::vector<double>;
  // Settled after four ticks of drift to the right; scrolling at 200 a tick from 550.
  EXPECT_EQ(PlaceIn(ticks[650], "Tree1"), (Place{5320, -240}));
  EXPECT_EQ(PlaceIn(ticks[700], "Tree1"), (Place{6930, 11520}));
  // r = 0 leaves a tree left of the window until the next tick's wrap.
  EXPECT_EQ(PlaceIn(ticks[1100], "Tree2"), (Place{-750, 11520}));
  EXPECT_EQ(PlaceIn(ticks[1150], "Tree2"), (Place{14610, 11320}));
  // Drawn three times; the last draw puts its right edge on the red gate's left edge.
  EXPECT_EQ(PlaceIn(ticks[1100], "Jump1"), (Place{2860, 11520}));
  // Exactly on the threshold it stays, one tick later it comes back.
  EXPECT_EQ(PlaceIn(ticks[1550], "Tree4"), (Place{5800, -360}));
  EXPECT_EQ(PlaceIn(ticks[1600], "Tree4"), (Place{14609, 11520}));
  EXPECT_EQ(PlaceIn(ticks[2000], "Tree3"), (Place{19, 11520}));
  EXPECT_EQ(PlaceIn(ticks[2250], "Tree5"), (Place{19, 11520}));

  // 2400: Tree1 reaches 4720, over the skier's feet. The crash lifts the course by 1400,
  // which takes Jump2 (800 before the lift) past its threshold in the same tick.
  EXPECT_EQ(zolvar_test::TraceField(ticks[2350], "Crashes"), "\"00\"");
  EXPECT_EQ(PlaceIn(ticks[2350], "Tree1"), (Place{6930, 4920}));
  const std::string& crash = ticks[2400];
  EXPECT_EQ(zolvar_test::TraceField(crash, "Crashes"), "\"1\"");
  EXPECT_EQ(zolvar_test::TraceField(crash, "pose"), "\"SCrash\"");
  EXPECT_EQ(zolvar_test::TraceField(zolvar_test::TraceField(crash, "Crashtimer"), "enabled"),
            "true");
  EXPECT_EQ(PlaceIn(crash, "Tree1"), (Place{6930, 3320}));
  EXPECT_EQ(PlaceIn(crash, "Tree6"), (Place{5680, 120}));
  EXPECT_EQ(PlaceIn(crash, "Jump2"), (Place{-731, 11520}));
  EXPECT_EQ(PlaceIn(crash, "Board"), (Place{7440, 11520}));
  for (const CourseImage& row : kCourseImages) {
    const std::string object = row.name;
    if (row.role == CourseRole::kSkier || row.role == CourseRole::kBoard || object == "Jump2") {
      continue;
    }
    EXPECT_EQ(PlaceIn(crash, object)[0], PlaceIn(ticks[2350], object)[0]) << object;
  }
  EXPECT_EQ(PlaceIn(ticks[2450], "Jump2"), (Place{13860, 11320}));

  // SpeedCheck at 2500 sees the crash pose: from then on the course stands still.
  for (std::int64_t timeMs : {2550, 2600}) {
    EXPECT_EQ(zolvar_test::TraceField(ticks[timeMs], "Speed"), "0");
    EXPECT_EQ(zolvar_test::TraceField(ticks[timeMs], "objects"),
              zolvar_test::TraceField(ticks[2500], "objects"));
  }
}

}  // namespace
