// pose_timers_test.cpp -- the timers that play the front flip and end jumps, side flips and
// crashes, checked on timelines of the virtual clock; and the speed SpeedCheck takes from a pose.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/course_fixture.h"
#include "tests/game_fixture.h"
#include "tests/pose_slots.h"

namespace {

using zolvar_test::Game;
using zolvar_test::kDown;
using zolvar_test::kLeft;
using zolvar_test::kParkedTop;
using zolvar_test::kRight;
using zolvar_test::kSkierLeft;
using zolvar_test::kSkierTop;
using zolvar_test::kSpace;
using zolvar_test::PoseOf;
using zolvar_test::Slot;
using zolvar_test::SlotsByName;

// ---- Traces ----

// The fields of one trace line that the timelines look at.
struct Step {
  std::int64_t t = 0;
  std::string event;
  std::string pose;
  int speed = 0;
  std::string poseTimers;  // "F", "J", "C" for FlipTimer, JumpTimer, Crashtimer enabled
  int jumpIntervalMs = 0;
};

// A quoted trace value without its quotes (null stays null).
std::string Unquoted(const std::string& value) {
  return value.size() >= 2 && value.front() == '"' ? value.substr(1, value.size() - 2) : value;
}

Step ParseStep(const std::string& line) {
  using zolvar_test::TraceField;
  Step step;
  step.t = std::stoll(TraceField(line, "t"));
  step.event = Unquoted(TraceField(line, "event"));
  step.pose = Unquoted(TraceField(line, "pose"));
  step.speed = std::stoi(TraceField(line, "Speed"));
  const std::pair<const char*, char> timers[] = {
      {"FlipTimer", 'F'}, {"JumpTimer", 'J'}, {"Crashtimer", 'C'}};
  for (const auto& [name, letter] : timers) {
    if (TraceField(TraceField(line, name), "enabled") == "true") step.poseTimers += letter;
  }
  step.jumpIntervalMs = std::stoi(TraceField(TraceField(line, "JumpTimer"), "interval"));
  return step;
}

std::vector<Step> ParseTrace(const std::vector<std::string>& lines) {
  std::vector<Step> steps;
  for (const std::string& line : lines) steps.push_back(ParseStep(line));
  return steps;
}

// A state the timeline must be in once everything due at `t` has run (ticks, then input).
struct Moment {
  std::int64_t t;
  std::uint16_t press;  // a key pressed at t before the check, 0 for none (Game timelines only)
  const char* pose;
  int speed;
  const char* poseTimers;  // as in Step
};

// The state after the last event at or before t.
const Step* StateAt(const std::vector<Step>& steps, std::int64_t t) {
  const Step* found = nullptr;
  for (const Step& step : steps) {
    if (step.t <= t) found = &step;
  }
  return found;
}

void ExpectMoment(const std::vector<Step>& steps, const Moment& moment) {
  SCOPED_TRACE("at " + std::to_string(moment.t) + " ms");
  const Step* state = StateAt(steps, moment.t);
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(state->pose, moment.pose);
  EXPECT_EQ(state->speed, moment.speed);
  EXPECT_EQ(state->poseTimers, moment.poseTimers);
}

// Every event from `fromMs` to `toMs` leaves `pose` shown: nothing flickers in between.
void ExpectPoseThroughout(const std::vector<Step>& steps, std::int64_t fromMs, std::int64_t toMs,
                          const std::string& pose) {
  for (const Step& step : steps) {
    if (step.t >= fromMs && step.t <= toMs) {
      EXPECT_EQ(step.pose, pose) << step.event << " at " << step.t << " ms";
    }
  }
}

// The events handled at one moment, in their order.
std::vector<std::string> EventsAt(const std::vector<Step>& steps, std::int64_t t) {
  std::vector<std::string> events;
  for (const Step& step : steps) {
    if (step.t == t) events.push_back(step.event);
  }
  return events;
}

// Exactly these events at `t`, in this order, each leaving the state given.
void ExpectEventsAt(const std::vector<Step>& steps, std::int64_t t, const std::vector<Step>& want) {
  std::vector<Step> got;
  for (const Step& step : steps) {
    if (step.t == t) got.push_back(step);
  }
  ASSERT_EQ(got.size(), want.size()) << "events at " << t << " ms";
  for (std::size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE("event " + std::to_string(i) + " at " + std::to_string(t) + " ms");
    EXPECT_EQ(got[i].event, want[i].event);
    EXPECT_EQ(got[i].pose, want[i].pose);
    EXPECT_EQ(got[i].speed, want[i].speed);
    EXPECT_EQ(got[i].poseTimers, want[i].poseTimers);
    EXPECT_EQ(got[i].jumpIntervalMs, want[i].jumpIntervalMs);
  }
}

// ---- A game driven by hand, traced like the replay runner traces a scenario ----

class Rider {
 public:
  Rider() {
    game.platform.SetAfterTick([this](const platform::Timer& timer) { Record(timer.Name()); });
    game.Start();
    Record("Form_Load");
    ParkScenery();
  }

  // Everything due up to timeMs, then the press (if any) stamped at timeMs.
  void At(std::int64_t timeMs, std::uint16_t key = 0) {
    game.RunUntil(timeMs);
    if (key != 0) {
      game.Press(key);
      Record("KeyDown");
    }
  }
  // Plays the moments in order, each press at its time, and checks the state each one names
  // as it is reached (so two moments at one time check before and after a press). Returns the
  // whole trace.
  const std::vector<Step>& Play(const std::vector<Moment>& moments) {
    for (const Moment& moment : moments) {
      At(moment.t, moment.press);
      ExpectMoment(steps, moment);
    }
    return steps;
  }

  // Onto the snowboard the way the pickup does it.
  void BoardMode() {
    form.SwitchToBoardSet();
    form.SetPose(form.SDown);
  }
  // Every tree, ramp and gate far below the window, where none meets the skier for seconds;
  // a timeline brings up only the one object it is about.
  void ParkScenery() {
    for (platform::Image* object : form.Trees()) object->Top = kParkedTop;
    for (platform::Image* object : form.Ramps()) object->Top = kParkedTop;
    form.RedGates.Top = kParkedTop;
    form.BlueGates.Top = kParkedTop;
  }
  // Tree1 where the next world tick, rising by Speed, brings it level with the skier.
  void TreeAhead() {
    form.Tree1.Left = kSkierLeft - 240;
    form.Tree1.Top = kSkierTop + form.Speed;
  }
  // Jump1 where the next world tick brings its top to 3800, inside the band (3750, 4725) of
  // rows that touch the skier, and the tick after that, rising 200 or more, takes it out again.
  void RampAhead() {
    form.Jump1.Left = kSkierLeft - 540;
    form.Jump1.Top = 3800 + form.Speed;
  }
  // Jump1 where the next world tick brings its top to 4200, still in the band a tick later
  // if that tick rises by 200.
  void RampAheadTwoTicks() {
    form.Jump1.Left = kSkierLeft - 540;
    form.Jump1.Top = 4200 + form.Speed;
  }

  Game game;
  SkiForm& form = game.form;
  std::vector<Step> steps;

 private:
  void Record(const std::string& event) {
    steps.push_back(ParseStep(replay::TraceLine(form, game.platform.NowMs(), event, std::nullopt,
                                                {}, std::nullopt, false)));
  }
};

void ExpectMoments(const std::vector<Step>& steps, const std::vector<Moment>& moments) {
  for (const Moment& moment : moments) ExpectMoment(steps, moment);
}

// ---- The speed rule ----

struct SpeedRow {
  const char* pose;
  std::optional<int> speed;  // nothing: left as it was
};

const SpeedRow kSpeedRule[] = {
    {"SDown", 200}, {"SFast", 500},   {"SJump", 350},    {"SLeft", 150}, {"SRight", 150},
    {"SXLeft", 0},  {"SXRight", 0},   {"SCrash", 0},     {"Flip1", {}},  {"Flip2", {}},
    {"Flip3", {}},  {"FlipLeft", {}}, {"FlipRight", {}}, {"FinPic", {}},
};

TEST(SpeedRule, EveryPoseOnSkisAndOnTheBoard) {
  for (bool board : {false, true}) {
    for (const SpeedRow& row : kSpeedRule) {
      for (int before : {0, 150, 200, 350, 500}) {
        SCOPED_TRACE(std::string(board ? "board " : "skis ") + row.pose + " from " +
                     std::to_string(before));
        Game game;
        game.StartSettled();
        if (board) game.form.SwitchToBoardSet();
        game.form.SetPose(game.form.*SlotsByName().at(row.pose));
        game.form.Speed = static_cast<std::int16_t>(before);
        game.form.SpeedCheck_Timer();
        EXPECT_EQ(game.form.Speed, row.speed.value_or(before));
      }
    }
  }
}

// Between SwitchToBoardSet and the SetPose that follows it the skier shows a ski picture no slot
// holds any more: no rule matches.
TEST(SpeedRule, OldSkiPictureAfterTheSwitchKeepsSpeed) {
  for (const char* pose : {"SDown", "SFast", "SLeft", "SXRight", "SJump", "SCrash"}) {
    Game game;
    game.StartSettled();
    game.form.SetPose(game.form.*SlotsByName().at(pose));
    game.form.SwitchToBoardSet();
    game.form.Speed = 350;
    game.form.SpeedCheck_Timer();
    EXPECT_EQ(game.form.Speed, 350) << pose;
  }
}

// ---- Each pose timer's tick, in every pose ----

// FlipTimer advances SDown, Flip1 and Flip2 and ends anything else; JumpTimer and Crashtimer
// end every pose. Only JumpTimer writes Speed.
TEST(PoseTimerTick, EachTimerInEveryPose) {
  const std::map<std::string, const char*> flipNext = {
      {"SDown", "Flip1"}, {"Flip1", "Flip2"}, {"Flip2", "Flip3"}};
  for (bool board : {false, true}) {
    for (const auto& [pose, slot] : SlotsByName()) {
      SCOPED_TRACE(std::string(board ? "board " : "skis ") + pose);
      Game game;
      SkiForm& form = game.form;
      game.StartSettled();
      if (board) {
        form.SwitchToBoardSet();
        form.SetPose(form.SDown);
      }
      const auto advance = flipNext.find(pose);

      form.SetPose(form.*slot);
      form.Speed = 150;
      form.FlipTimer.SetEnabled(true);
      form.FlipTimer_Timer();
      EXPECT_EQ(PoseOf(form), advance != flipNext.end() ? advance->second : "SDown");
      EXPECT_EQ(form.FlipTimer.Enabled(), advance != flipNext.end());
      EXPECT_EQ(form.Speed, 150);

      form.SetPose(form.*slot);
      form.JumpTimer.SetInterval(500);
      form.JumpTimer.SetEnabled(true);
      form.JumpTimer_Timer();
      EXPECT_EQ(PoseOf(form), "SDown");
      EXPECT_FALSE(form.JumpTimer.Enabled());
      EXPECT_EQ(form.Speed, 200);

      form.SetPose(form.*slot);
      form.Speed = 0;
      form.Crashtimer.SetEnabled(true);
      form.Crashtimer_Timer();
      EXPECT_EQ(PoseOf(form), "SDown");
      EXPECT_FALSE(form.Crashtimer.Enabled());
      EXPECT_EQ(form.Speed, 0);
      EXPECT_EQ(form.BoardMode(), board);
    }
  }
}

// ---- Timelines from scenario files (on skis) ----

TEST(PoseTimeline, StartUpLocksTheKeysThenSpeedFollowsThePose) {
  const auto steps =
      ParseTrace(zolvar_test::ReplayTrace(zolvar_test::ScenarioText("steering_start_locked.txt")));
  ExpectPoseThroughout(steps, 0, 199, "SLeft");
  ExpectMoments(steps, {
                           {199, 0, "SLeft", 0, "F"},
                           {200, 0, "SFast", 0, ""},
                           {499, 0, "SFast", 0, ""},
                           {500, 0, "SFast", 500, ""},
                           {700, 0, "SRight", 500, ""},
                           {999, 0, "SRight", 500, ""},
                           {1000, 0, "SRight", 150, ""},
                           {1200, 0, "SXRight", 150, ""},
                           {1499, 0, "SXRight", 150, ""},
                           {1500, 0, "SXRight", 0, ""},
                           {1700, 0, "SRight", 0, ""},
                           {2000, 0, "SRight", 150, ""},
                       });
  EXPECT_EQ(EventsAt(steps, 200), (std::vector<std::string>{"MoveTimer", "FlipTimer", "KeyDown"}));
}

TEST(PoseTimeline, CrashLastsTwoSecondsAndSpeedWaitsForSpeedCheck) {
  const auto steps =
      ParseTrace(zolvar_test::ReplayTrace(zolvar_test::ScenarioText("crash_tree_2000ms.txt")));
  ExpectPoseThroughout(steps, 650, 2649, "SCrash");
  ExpectMoments(steps, {
                           {649, 0, "SLeft", 150, ""},
                           {650, 0, "SCrash", 150, "C"},
                           {999, 0, "SCrash", 150, "C"},
                           {1000, 0, "SCrash", 0, "C"},
                           {2649, 0, "SCrash", 0, "C"},
                           {2650, 0, "SDown", 0, ""},
                           {2999, 0, "SDown", 0, ""},
                           {3000, 0, "SDown", 200, ""},
                           {3050, 0, "SRight", 200, ""},
                       });
}

// The same on skis from a scenario: the skier turns a ramp into its path while stopped, so the
// take-off comes at Speed 0, at the very millisecond SpeedCheck is due.
TEST(PoseTimeline, StandstillRampOnSkisEndsTheJumpAtOnce) {
  const auto steps =
      ParseTrace(zolvar_test::ReplayTrace(zolvar_test::ScenarioText("standstill_ramp_jump.txt")));
  for (const Step& step : steps) {
    if (step.t < 3500) {
      EXPECT_EQ(step.poseTimers.find('J'), std::string::npos) << "no take-off yet at " << step.t;
    }
  }
  ExpectMoment(steps, {3499, 0, "SRight", 0, ""});
  ExpectEventsAt(steps, 3500,
                 {{3500, "MoveTimer", "SJump", 500, "J", 0},
                  {3500, "SpeedCheck", "SJump", 350, "J", 0},
                  {3500, "JumpTimer", "SDown", 200, "", 0},
                  {3500, "KeyDown", "SRight", 200, "", 0}});
}

// ---- Timelines of a game driven by hand (Space needs the board) ----

// A front flip pressed at 1050 right after turning straight from SLeft: Speed stays at the 150
// it had until SpeedCheck next sees SDown, at 2000; the frames follow every 200 ms.
TEST(PoseTimeline, FrontFlipFramesEveryTwoHundredMilliseconds) {
  Rider rider;
  rider.At(200);
  rider.BoardMode();
  const std::vector<Moment> moments = {
      {900, kLeft, "SLeft", 200, ""},    {1000, 0, "SLeft", 150, ""},
      {1050, kDown, "SDown", 150, ""},   {1050, kSpace, "SDown", 150, "F"},
      {1150, kDown, "SDown", 150, "F"},  {1249, 0, "SDown", 150, "F"},
      {1250, 0, "Flip1", 150, "F"},      {1350, kRight, "Flip1", 150, "F"},
      {1449, 0, "Flip1", 150, "F"},      {1450, 0, "Flip2", 150, "F"},
      {1500, 0, "Flip2", 150, "F"},      {1550, kLeft, "Flip2", 150, "F"},
      {1650, 0, "Flip3", 150, "F"},      {1750, kSpace, "Flip3", 150, "F"},
      {1849, kDown, "Flip3", 150, "F"},  {1850, 0, "SDown", 150, ""},
      {1850, kRight, "SRight", 150, ""}, {2000, 0, "SRight", 150, ""},
  };
  rider.Play(moments);
  EXPECT_TRUE(rider.form.BoardMode());
}

// Side flips and the Space jump: 500 ms with every key locked, then SDown and Speed 200 at once,
// without waiting for SpeedCheck. SpeedCheck at 1500 leaves the side flips' 150 alone but gives
// the jump pose 350.
struct TrickCase {
  const char* name;
  std::uint16_t turn;  // from SDown into the pose Space starts the trick from
  const char* from;
  int speedBefore;
  const char* trick;
  int speedAfterSpeedCheck;
};

void PrintTo(const TrickCase& c, std::ostream* os) { *os << c.name; }

class ShortTrick : public ::testing::TestWithParam<TrickCase> {};

TEST_P(ShortTrick, LastsFiveHundredMillisecondsThenSpeed200) {
  const TrickCase& c = GetParam();
  Rider rider;
  rider.At(200);
  rider.BoardMode();
  const std::vector<Moment> moments = {
      {900, c.turn, c.from, 200, ""},
      {1000, 0, c.from, c.speedBefore, ""},
      {1100, kSpace, c.trick, c.speedBefore, "J"},
      {1300, kDown, c.trick, c.speedBefore, "J"},
      {1400, kSpace, c.trick, c.speedBefore, "J"},
      {1499, kLeft, c.trick, c.speedBefore, "J"},
      {1500, 0, c.trick, c.speedAfterSpeedCheck, "J"},
      {1599, kRight, c.trick, c.speedAfterSpeedCheck, "J"},
      {1600, 0, "SDown", 200, ""},
      {1600, kDown, "SFast", 200, ""},
      {2000, 0, "SFast", 500, ""},
  };
  const auto& steps = rider.Play(moments);
  ExpectPoseThroughout(steps, 1101, 1599, c.trick);
  EXPECT_EQ(StateAt(steps, 1100)->jumpIntervalMs, 500);
  // The trick's own later presses never re-armed it: one JumpTimer tick, at 1600.
  EXPECT_EQ(EventsAt(steps, 1600), (std::vector<std::string>{"MoveTimer", "JumpTimer", "KeyDown"}));
}

INSTANTIATE_TEST_SUITE_P(
    Tricks, ShortTrick,
    ::testing::Values(TrickCase{"LeftSideFlip", kLeft, "SLeft", 150, "FlipLeft", 150},
                      TrickCase{"RightSideFlip", kRight, "SRight", 150, "FlipRight", 150},
                      TrickCase{"SpaceJump", kDown, "SFast", 500, "SJump", 350}),
    [](const auto& info) { return std::string(info.param.name); });

// A crash in the middle of a front flip, while Flip2 shows (on the board the crash picture has
// Flip2's very pixels): the next FlipTimer tick ends it, the keys steer again while Crashtimer
// still runs, and Crashtimer's tick 2000 ms after the crash sets SDown over the chosen pose.
TEST(PoseTimeline, CrashDuringAFrontFlipEndsAtTheNextFlipTick) {
  Rider rider;
  rider.At(200);
  rider.BoardMode();
  rider.At(1050, kSpace);  // frames at 1250, 1450, 1650
  rider.At(1500);
  rider.TreeAhead();
  rider.At(1550);
  rider.ParkScenery();
  const std::vector<Moment> moments = {
      {1550, 0, "SCrash", 200, "FC"},     {1600, kDown, "SCrash", 200, "FC"},
      {1649, kLeft, "SCrash", 200, "FC"}, {1650, 0, "SDown", 200, "C"},
      {1650, kRight, "SRight", 200, "C"}, {2000, 0, "SRight", 150, "C"},
      {3549, 0, "SRight", 150, "C"},      {3550, 0, "SDown", 150, ""},
      {4000, 0, "SDown", 200, ""},
  };
  const auto& steps = rider.Play(moments);
  EXPECT_EQ(rider.form.Crashes.Caption, "1");
  EXPECT_EQ(EventsAt(steps, 1650), (std::vector<std::string>{"MoveTimer", "FlipTimer", "KeyDown"}));
}

// A ramp taken during a front flip: the next FlipTimer tick sets SDown and stops, but JumpTimer,
// armed with twice the Speed of 200, keeps the keys locked until its tick 400 ms after take-off.
TEST(PoseTimeline, RampDuringAFrontFlipKeepsTheKeysLockedUntilJumpTimer) {
  Rider rider;
  rider.At(200);
  rider.BoardMode();
  rider.At(1050, kSpace);  // frames at 1250, 1450, ...
  rider.At(1300);
  rider.RampAhead();
  rider.At(1350);
  rider.ParkScenery();
  const std::vector<Moment> moments = {
      {1350, 0, "SJump", 500, "FJ"}, {1449, kDown, "SJump", 500, "FJ"},
      {1450, 0, "SDown", 500, "J"},  {1450, kRight, "SDown", 500, "J"},
      {1500, 0, "SDown", 200, "J"},  {1749, kLeft, "SDown", 200, "J"},
      {1750, 0, "SDown", 200, ""},   {1750, kRight, "SRight", 200, ""},
  };
  const auto& steps = rider.Play(moments);
  EXPECT_EQ(StateAt(steps, 1350)->jumpIntervalMs, 400);
  EXPECT_EQ(rider.form.Jumps.Caption, "1");
}

// A crash during a side flip lasts until the flip's JumpTimer tick, which sets SDown and Speed
// 200; Crashtimer sets SDown once more 2000 ms after the crash.
TEST(PoseTimeline, CrashDuringASideFlipEndsAtTheJumpTimerTick) {
  Rider rider;
  rider.At(200);
  rider.BoardMode();
  rider.At(900, kLeft);
  rider.At(1100, kSpace);  // FlipLeft until 1600
  rider.At(1200);
  rider.TreeAhead();
  rider.At(1250);
  rider.ParkScenery();
  const std::vector<Moment> moments = {
      {1250, 0, "SCrash", 150, "JC"}, {1599, kRight, "SCrash", 0, "JC"},
      {1600, 0, "SDown", 200, "C"},   {1600, kLeft, "SLeft", 200, "C"},
      {2000, 0, "SLeft", 150, "C"},   {3249, 0, "SLeft", 150, "C"},
      {3250, 0, "SDown", 150, ""},
  };
  const auto& steps = rider.Play(moments);
  ExpectPoseThroughout(steps, 1250, 1599, "SCrash");
}

// A ramp met at a standstill arms JumpTimer with 0 ms. It ticks in the same millisecond, right
// after the world tick that armed it and after any SpeedCheck or FlipTimer tick due then, so
// the jump ends at once and a key pressed in that millisecond already steers.
struct StandstillCase {
  const char* name;
  bool frontFlip;  // Space on the board at 300, so FlipTimer is due at 500 too
  std::int64_t contactMs;
  std::vector<Step> eventsAtContact;  // t, event, pose, Speed, pose timers, JumpTimer interval;
                                      // the press stamped then comes last
};

void PrintTo(const StandstillCase& c, std::ostream* os) { *os << c.name; }

class StandstillTakeOff : public ::testing::TestWithParam<StandstillCase> {};

TEST_P(StandstillTakeOff, JumpEndsInTheSameMillisecond) {
  const StandstillCase& c = GetParam();
  Rider rider;
  rider.At(200);
  if (c.frontFlip) {
    rider.BoardMode();
    rider.At(300, kSpace);
  }
  // Speed is 0 until SpeedCheck's first tick at 500, so the ramp stands still where it is put.
  rider.At(c.contactMs - 50);
  rider.RampAhead();
  rider.At(c.contactMs, kRight);

  // The press stamped at the contact comes last and acts: the keys were never locked.
  ExpectEventsAt(rider.steps, c.contactMs, c.eventsAtContact);
  EXPECT_EQ(rider.form.Jumps.Caption, "1");
  rider.At(c.contactMs + 1000);
  EXPECT_EQ(rider.form.Jumps.Caption, "1") << "the ramp has passed: one take-off only";
}

INSTANTIATE_TEST_SUITE_P(
    Contacts, StandstillTakeOff,
    ::testing::Values(StandstillCase{"Alone",
                                     false,
                                     250,
                                     {{250, "MoveTimer", "SJump", 500, "J", 0},
                                      {250, "JumpTimer", "SDown", 200, "", 0},
                                      {250, "KeyDown", "SRight", 200, "", 0}}},
                      StandstillCase{"WithSpeedCheck",
                                     false,
                                     500,
                                     {{500, "MoveTimer", "SJump", 500, "J", 0},
                                      {500, "SpeedCheck", "SJump", 350, "J", 0},
                                      {500, "JumpTimer", "SDown", 200, "", 0},
                                      {500, "KeyDown", "SRight", 200, "", 0}}},
                      StandstillCase{"WithSpeedCheckAndFlipTimer",
                                     true,
                                     500,
                                     {{500, "MoveTimer", "SJump", 500, "FJ", 0},
                                      {500, "SpeedCheck", "SJump", 350, "FJ", 0},
                                      {500, "FlipTimer", "SDown", 350, "J", 0},
                                      {500, "JumpTimer", "SDown", 200, "", 0},
                                      {500, "KeyDown", "SRight", 200, "", 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

// If the ramp still touches at the next world tick, that tick takes off again with twice the
// 200 that the 0 ms jump's end has just set: 400 ms, then SDown and 200 as usual.
TEST(PoseTimeline, StandstillRampStillTouchingTakesOffAgainForFourHundred) {
  Rider rider;
  rider.At(200);
  rider.RampAheadTwoTicks();
  const std::vector<Moment> moments = {
      {250, 0, "SDown", 200, ""},       {300, 0, "SJump", 500, "J"},
      {499, kRight, "SJump", 500, "J"}, {500, 0, "SJump", 350, "J"},
      {699, kRight, "SJump", 350, "J"}, {700, 0, "SDown", 200, ""},
  };
  const auto& steps = rider.Play(moments);
  EXPECT_EQ(StateAt(steps, 250)->jumpIntervalMs, 0);
  EXPECT_EQ(StateAt(steps, 300)->jumpIntervalMs, 400);
  EXPECT_EQ(rider.form.Jumps.Caption, "2");
}

}  // namespace
