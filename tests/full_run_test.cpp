// full_run_test.cpp -- whole runs from the start to the finish stop, played through the replay
// runner: the committed regression run, and fresh runs steered by a computed rider.
//
// The rider plays the game headless, tick by tick, and writes down the key presses it used as a
// scenario; the runner then replays that scenario on its own game. Regenerate the committed run
// (tests/scenarios/full_run.txt and full_run.expected) with
//   ZOLVAR_REGENERATE_FULL_RUN=1 zolvar_tests --gtest_filter='FullRun.*'
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/game_fixture.h"
#include "tools/replay/scenario_writer.h"
#include "window/form_roster.h"

namespace {

using zolvar_test::kDown;
using zolvar_test::kLeft;
using zolvar_test::kRight;
using zolvar_test::kSpace;

constexpr std::uint64_t kCommittedSeed = 1;
constexpr std::int64_t kRunLimitMs = 400000;
// How long the scenario goes on after the stop, to show the finish standing still.
constexpr std::int64_t kAfterStopMs = 3000;

// ---- The rider ----

struct KeyPress {
  std::int64_t timeMs;
  std::uint16_t key;
};

struct Rect {
  float left, top, width, height;
  float Right() const { return left + width; }
  float Bottom() const { return top + height; }
};

// The skier's rectangle (nothing moves it) and the same strict tests the game makes.
constexpr Rect kSkier{7440, 4200, 225, 525};
bool Touches(const Rect& o) {
  return kSkier.Right() > o.left && o.Right() > kSkier.left && kSkier.Bottom() > o.top &&
         o.Bottom() > kSkier.top;
}
bool Spans(const Rect& o) { return kSkier.left > o.left && o.Right() > kSkier.Right(); }

Rect RectOf(const platform::Image& image) {
  return Rect{image.Left, image.Top, image.Width(), image.Height()};
}

// The poses the rider steers with, and what each does to the course per world tick.
enum class Heading { kLeft, kDown, kRight, kFast };
float DriftOf(Heading heading) {
  return heading == Heading::kLeft ? 100.0f : heading == Heading::kRight ? -100.0f : 0.0f;
}
int SpeedOf(Heading heading) {
  return heading == Heading::kFast ? 500 : heading == Heading::kDown ? 200 : 150;
}

// What one plan leads to within the look-ahead.
struct Forecast {
  double cost = 0;
  int contactTick = 0;   // first tick touching a tree or ramp, 0 if none
  int resolvedTick = 0;  // tick in which the target was judged (or reached the stop), 0 if not
};

// A plan: one heading for some ticks, then another for the rest of the look-ahead.
struct Plan {
  Heading first;
  int firstTicks;
  Heading then;
};

// Plays a whole run: every world tick it forecasts a set of plans two and a half seconds ahead
// (the course is easy to predict: it rises by Speed and drifts by 100) and takes the first step
// of the cheapest one. Contact with trees and ramps costs most, then a gate missed or jumped,
// then being off the centre of the gate (or finish area) due next. Once on the board it does a
// few front and side flips where nothing is near.
class Rider {
 public:
  explicit Rider(std::uint64_t seed) : platform_(seed), form_(platform_) {}

  // Plays until the finish stop or limitMs; true if the run stopped.
  bool Ride(std::int64_t limitMs) {
    platform_.Play(form_.window);
    for (std::int64_t t = 50; t <= limitMs; t += 50) {
      platform_.RunUntil(t);
      if (!form_.MoveTimer.Enabled()) {
        stopMs_ = t;
        return true;
      }
      if (form_.Shows(form_.SCrash) || form_.JumpTimer.Enabled() || form_.FlipTimer.Enabled()) {
        continue;  // the keys are locked
      }
      Decide(t);
    }
    return false;
  }

  const std::vector<KeyPress>& Presses() const { return presses_; }
  std::int64_t StopMs() const { return stopMs_; }

 private:
  static constexpr int kLookAheadTicks = 50;
  static constexpr double kContactCost = 1e7;
  static constexpr double kMissCost = 1e6;

  // The gate due next, or the finish area once armed; `home` is the column it comes back in
  // once it has risen far above the window.
  struct Target {
    Rect rect;
    bool area;
    float home;
  };

  Target CurrentTarget() const {
    if (platform::SamePicture(form_.RedGates.Picture, form_.Finish1.Picture) ||
        platform::SamePicture(form_.RedGates.Picture, form_.Finish2.Picture)) {
      return Target{RectOf(form_.RedGates), true, 3960};
    }
    const bool red = form_.NextColour == "Red";
    return Target{RectOf(red ? form_.RedGates : form_.BlueGates), false, red ? 3960.0f : 9240.0f};
  }

  Forecast Predict(const Plan& plan) const {
    using form_roster::Role;
    std::array<Rect, form_roster::CountOf(form_roster::kImages, Role::kTree) +
                         form_roster::CountOf(form_roster::kImages, Role::kRamp)>
        obstacles;
    std::size_t n = 0;
    for (const form_roster::CourseImage& image : form_roster::kImages) {
      if (image.role == Role::kTree || image.role == Role::kRamp) {
        obstacles[n++] = RectOf(form_.*image.member);
      }
    }
    Target target = CurrentTarget();
    // A target above the skier is past; it is aimed at again once it comes back from below.
    bool approaching = target.rect.top > (target.area ? 1725 : 3600);
    int speed = form_.Speed;
    std::int64_t nextSpeedCheckMs = form_.SpeedCheck.DueUs() / 1000;
    const std::int64_t nowMs = platform_.NowMs();
    Forecast forecast;
    double rise = 0;
    for (int tick = 1; tick <= kLookAheadTicks; ++tick) {
      const Heading heading = tick <= plan.firstTicks ? plan.first : plan.then;
      const float drift = DriftOf(heading);
      for (Rect& o : obstacles) {
        o.top -= static_cast<float>(speed);
        o.left += drift;
      }
      target.rect.top -= static_cast<float>(speed);
      target.rect.left += drift;
      rise += speed;
      if (approaching && forecast.resolvedTick == 0) Judge(target, heading, tick, forecast);
      for (const Rect& o : obstacles) {
        if (Touches(o)) {
          forecast.contactTick = tick;
          forecast.cost += kContactCost * (kLookAheadTicks - tick + 1);
          return forecast;
        }
      }
      if (!approaching && target.rect.top < -30000) {
        target.rect.top = 11520;
        target.rect.left = target.home;
        approaching = true;
      }
      if (drift != 0) forecast.cost += 20;
      // SpeedCheck ticks after the world tick due at the same moment.
      if (nowMs + 50 * tick == nextSpeedCheckMs) {
        speed = SpeedOf(heading);
        nextSpeedCheckMs += 500;
      }
    }
    if (approaching && forecast.resolvedTick == 0) {
      const float centre = target.rect.left + target.rect.width / 2;
      forecast.cost += std::fabs(centre - (kSkier.left + kSkier.width / 2));
    }
    forecast.cost -= 0.3 * rise;
    return forecast;
  }

  // The target's result in this tick of the forecast, if it has one: a gate in its window (the
  // wide one in the fast pose) or past them all, the finish area where it stops the run.
  static void Judge(const Target& target, Heading heading, int tick, Forecast& forecast) {
    const float top = target.rect.top;
    if (target.area) {
      if (top < 3060 && top > 1725 && Spans(target.rect)) {
        forecast.resolvedTick = tick;
      } else if (top <= 1725) {
        forecast.resolvedTick = tick;
        forecast.cost += kMissCost;
      }
    } else if ((top > 3900 && top < 4200) ||
               (heading == Heading::kFast && top > 3600 && top < 4200)) {
      forecast.resolvedTick = tick;
      const float margin =
          std::min(kSkier.left - target.rect.left, target.rect.Right() - kSkier.Right());
      forecast.cost += Spans(target.rect) ? -2.0 * std::min(margin, 500.0f) : kMissCost;
    } else if (top <= 3600) {
      forecast.resolvedTick = tick;
      forecast.cost += kMissCost;  // jumped its window: the colour order stalls
    }
  }

  Plan BestPlan() const {
    static const int kSplits[] = {1, 2, 3, 4, 6, 8, 10, 13, 16, 20, 25, 30, 40, 50};
    Plan best{Heading::kDown, kLookAheadTicks, Heading::kDown};
    double bestCost = std::numeric_limits<double>::infinity();
    for (Heading first : {Heading::kDown, Heading::kLeft, Heading::kRight, Heading::kFast}) {
      for (int split : kSplits) {
        for (Heading then : {Heading::kDown, Heading::kFast}) {
          const Plan plan{first, split, then};
          const double cost = Predict(plan).cost;
          if (cost < bestCost) {
            bestCost = cost;
            best = plan;
          }
        }
      }
    }
    return best;
  }

  // Nothing to meet and nothing judged for the next 25 ticks: room for a trick.
  bool Quiet(const Plan& plan) const {
    const Forecast forecast = Predict(plan);
    auto clear = [](int tick) { return tick == 0 || tick > 25; };
    return clear(forecast.contactTick) && clear(forecast.resolvedTick);
  }

  void Decide(std::int64_t nowMs) {
    const Plan plan = BestPlan();
    Steer(plan.first);
    if (form_.BoardMode() && nowMs >= nextTrickMs_ && tricksDone_ < 4 &&
        SkiForm::Count(form_.Finished) < 18) {
      // Alternate front flips (straight down, no drift) and side flips (drifting as turned).
      const bool front = tricksDone_ % 2 == 0;
      if (front && form_.Shows(form_.SDown) &&
          Quiet(Plan{Heading::kDown, kLookAheadTicks, Heading::kDown})) {
        Trick(nowMs);
      } else if (!front && (form_.Shows(form_.SLeft) || form_.Shows(form_.SRight)) &&
                 Quiet(Plan{plan.first, 10, Heading::kDown})) {
        Trick(nowMs);
      }
    }
  }

  void Trick(std::int64_t nowMs) {
    Press(kSpace);
    ++tricksDone_;
    nextTrickMs_ = nowMs + 3000;
  }

  // One key at a time along SXLeft, SLeft, SDown, SRight, SXRight (SFast turns like SDown).
  void Steer(Heading want) {
    for (int presses = 0; presses < 3 && !ShowsHeading(want); ++presses) {
      int place = 0;
      if (form_.Shows(form_.SXLeft)) place = -2;
      if (form_.Shows(form_.SLeft)) place = -1;
      if (form_.Shows(form_.SRight)) place = 1;
      if (form_.Shows(form_.SXRight)) place = 2;
      const int wantPlace = want == Heading::kLeft ? -1 : want == Heading::kRight ? 1 : 0;
      if (place != wantPlace) {
        Press(place < wantPlace ? kRight : kLeft);
      } else if (want == Heading::kFast) {
        Press(kDown);  // from SDown
      } else {
        Press(kLeft);  // from SFast to SLeft, then back to SDown
      }
    }
  }

  bool ShowsHeading(Heading heading) const {
    switch (heading) {
      case Heading::kLeft:
        return form_.Shows(form_.SLeft);
      case Heading::kDown:
        return form_.Shows(form_.SDown);
      case Heading::kRight:
        return form_.Shows(form_.SRight);
      case Heading::kFast:
        return form_.Shows(form_.SFast);
    }
    return false;
  }

  void Press(std::uint16_t key) {
    presses_.push_back(KeyPress{platform_.NowMs(), key});
    platform_.PressKey(form_.Controls, key);
  }

  platform::HeadlessPlatform platform_;
  SkiForm form_;
  std::vector<KeyPress> presses_;
  std::int64_t stopMs_ = 0;
  int tricksDone_ = 0;
  std::int64_t nextTrickMs_ = 0;
};

// The scenario a rider's run becomes, with a header saying how it was made.
std::string ScenarioOf(std::uint64_t seed, const std::vector<KeyPress>& presses,
                       std::int64_t untilMs, const std::string& summary) {
  std::ostringstream text;
  replay::ScenarioWriter writer(text);
  writer.Comment(
      "full_run.txt -- a whole run on the headless backend, from the start to the finish\n"
      "stop: twenty gates and more, the snowboard released and picked up, front and side\n"
      "flips on Space once on the board, the tape broken and the run stopped in the\n"
      "finishing pose.\n"
      "\n"
      "Made by the rider in tests/full_run_test.cpp, which plays the game tick by tick,\n"
      "steers toward the centre of the gate due next (or of the finish area) and away from\n"
      "trees and ramps, and writes down the key presses it used. full_run.expected holds\n"
      "the last trace line the runner prints for it. Regenerate both with\n"
      "  ZOLVAR_REGENERATE_FULL_RUN=1 zolvar_tests --gtest_filter='FullRun.*'\n"
      "and replay by hand with\n"
      "  zolvar-replay tests/scenarios/full_run.txt | tail -n 1\n"
      "");
  std::istringstream lines(summary);
  for (std::string line; std::getline(lines, line);) writer.Comment(line);
  writer.Seed(seed);
  for (const KeyPress& press : presses) writer.Key(press.timeMs * 1000, press.key);
  writer.Until(untilMs * 1000);
  return text.str();
}

// ---- Watching a replayed run ----

// The "t" of a trace line.
std::int64_t TimeOf(const std::string& line) {
  return std::stoll(line.substr(line.find("\"t\":") + 4));
}

// Checks the rules that hold across a whole run after every event, and notes when the
// milestones came (as indices into the trace).
struct RunWatch {
  std::int64_t events = 0;
  std::int64_t finished = 0, missed = 0;
  bool released = false, boardMode = false, stopped = false;
  std::optional<std::int64_t> releaseAt, pickupAt, armAt, tapeAt, stopAt;
  int frontFlipFrames = 0, sideFlipEvents = 0;

  void operator()(const SkiForm& form, const std::string& event) {
    const std::int64_t index = events++;
    const std::int64_t nowFinished = SkiForm::Count(form.Finished);
    const std::int64_t nowMissed = SkiForm::Count(form.Missed);
    EXPECT_GE(nowFinished, finished) << event;
    EXPECT_GE(nowMissed, missed) << event;
    finished = nowFinished;
    missed = nowMissed;
    // Every result turns the colour: an even number of results leaves red due.
    const bool redDue = (finished + missed) % 2 == 0;
    EXPECT_EQ(form.NextColour, redDue ? "Red" : "Blue") << "event " << index;
    EXPECT_EQ(form.NextGate.BackColor, redDue ? platform::kRed : platform::kBlue);

    if (form.BoardReleased && !released) {
      releaseAt = index;
      EXPECT_GT(finished, 7);
      EXPECT_GE(finished, missed);
    }
    EXPECT_TRUE(form.BoardReleased || !released) << "the release is for good";
    released = form.BoardReleased;

    if (form.BoardMode() && !boardMode) {
      pickupAt = index;
      EXPECT_TRUE(released);
      EXPECT_FALSE(form.Board.Visible);
    }
    EXPECT_TRUE(form.BoardMode() || !boardMode);
    boardMode = form.BoardMode();
    if (boardMode && form.Shows(form.Flip1)) ++frontFlipFrames;
    if (boardMode && (form.Shows(form.FlipLeft) || form.Shows(form.FlipRight))) ++sideFlipEvents;

    const bool whole = platform::SamePicture(form.RedGates.Picture, form.Finish1.Picture);
    const bool broken = platform::SamePicture(form.RedGates.Picture, form.Finish2.Picture);
    if ((whole || broken) && !armAt) {
      armAt = index;
      EXPECT_GE(finished, 20);
      EXPECT_LT(form.RedGates.Top, -7000);
    }
    if (broken && !tapeAt) tapeAt = index;

    if (!form.MoveTimer.Enabled() && !stopped) {
      stopAt = index;
      EXPECT_EQ(event, "MoveTimer");
      EXPECT_TRUE(broken);
      EXPECT_EQ(form.RedGates.Top, 3060);
      EXPECT_TRUE(form.Shows(form.FinPic));
    }
    EXPECT_TRUE(!form.MoveTimer.Enabled() || !stopped) << "nothing starts the world again";
    stopped = !form.MoveTimer.Enabled();
  }
};

// The form's end state, kept after the replay is over.
struct EndState {
  bool moveTimerEnabled = true, finPic = false, boardMode = false, brokenTape = false;
  float areaTop = 0;
  std::int64_t finished = 0;
};

EndState EndOf(const SkiForm& form) {
  EndState end;
  end.moveTimerEnabled = form.MoveTimer.Enabled();
  end.finPic = form.Shows(form.FinPic);
  end.boardMode = form.BoardMode();
  end.brokenTape = platform::SamePicture(form.RedGates.Picture, form.Finish2.Picture);
  end.areaTop = form.RedGates.Top;
  end.finished = SkiForm::Count(form.Finished);
  return end;
}

// A scenario played through the runner, watched after every event.
struct Replayed {
  std::vector<std::string> trace;
  RunWatch watch;
  EndState end;
};

Replayed Replay(const std::string& scenario) {
  Replayed replayed;
  replayed.trace =
      zolvar_test::ReplayTrace(scenario, [&](const SkiForm& form, const std::string& e) {
        replayed.watch(form, e);
        replayed.end = EndOf(form);
      });
  return replayed;
}

// Every milestone of a run reached, in order, and the finishing pose kept to the end.
void ExpectCompleteRun(const Replayed& run) {
  const RunWatch& watch = run.watch;
  ASSERT_TRUE(watch.releaseAt && watch.pickupAt && watch.armAt && watch.tapeAt && watch.stopAt)
      << "release " << watch.releaseAt.has_value() << ", pickup " << watch.pickupAt.has_value()
      << ", arming " << watch.armAt.has_value() << ", tape " << watch.tapeAt.has_value()
      << ", stop " << watch.stopAt.has_value();
  EXPECT_LT(*watch.releaseAt, *watch.pickupAt);
  EXPECT_LT(*watch.pickupAt, *watch.armAt);
  EXPECT_LT(*watch.armAt, *watch.tapeAt);
  EXPECT_LE(*watch.tapeAt, *watch.stopAt);
  EXPECT_GE(watch.frontFlipFrames, 1) << "a front flip on the board";
  EXPECT_GE(watch.sideFlipEvents, 1) << "a side flip on the board";
  EXPECT_GE(run.end.finished, 21) << "twenty gates, then the finish area judged as the red gate";
  EXPECT_FALSE(run.end.moveTimerEnabled);
  EXPECT_TRUE(run.end.finPic);
  EXPECT_TRUE(run.end.boardMode);
  EXPECT_TRUE(run.end.brokenTape);
  EXPECT_EQ(run.end.areaTop, 3060);
}

// The rider's run for `seed` as a scenario; `summary` lines go into its header.
struct RiddenRun {
  bool stopped = false;
  std::int64_t stopMs = 0;
  std::int64_t untilMs = 0;
  std::vector<KeyPress> presses;
  std::string scenario;
};

RiddenRun Ride(std::uint64_t seed, const std::string& summary = "") {
  Rider rider(seed);
  RiddenRun run;
  run.stopped = rider.Ride(kRunLimitMs);
  run.stopMs = rider.StopMs();
  run.untilMs = run.stopMs + kAfterStopMs;
  run.presses = rider.Presses();
  run.scenario = ScenarioOf(seed, run.presses, run.untilMs, summary);
  return run;
}

// The value of `"name":"..."` in a trace line.
std::string TextField(const std::string& line, const std::string& name) {
  const std::string key = "\"" + name + "\":\"";
  const std::size_t start = line.find(key) + key.size();
  return line.substr(start, line.find('"', start) - start);
}

std::string ScenarioPath(const std::string& name) {
  return std::string(ZOLVAR_SOURCE_DIR) + "/tests/scenarios/" + name;
}

// Rides the committed seed again and rewrites the committed scenario and its expected end.
void RegenerateCommittedRun() {
  const RiddenRun ridden = Ride(kCommittedSeed);
  ASSERT_TRUE(ridden.stopped) << "the rider did not reach the finish stop";
  const Replayed replayed = Replay(ridden.scenario);
  ASSERT_FALSE(replayed.trace.empty());
  const std::string& last = replayed.trace.back();
  const RunWatch& watch = replayed.watch;
  ASSERT_TRUE(watch.releaseAt && watch.pickupAt && watch.armAt && watch.tapeAt && watch.stopAt);
  auto at = [&](std::int64_t index) { return TimeOf(replayed.trace[index]); };
  std::ostringstream summary;
  summary << "Virtual times: snowboard released at " << at(*watch.releaseAt) << " ms, picked up at "
          << at(*watch.pickupAt) << " ms,\nfinish area armed at " << at(*watch.armAt)
          << " ms, tape broken at " << at(*watch.tapeAt) << " ms, run stopped at "
          << at(*watch.stopAt) << " ms;\nthe scenario goes on to " << ridden.untilMs << " ms. "
          << ridden.presses.size() << " key presses. Counters at the end: Finished "
          << TextField(last, "Finished") << ",\nMissed " << TextField(last, "Missed")
          << ", Crashes " << TextField(last, "Crashes") << ", Jumps " << TextField(last, "Jumps")
          << ".\n";
  std::ofstream(ScenarioPath("full_run.txt"))
      << ScenarioOf(kCommittedSeed, ridden.presses, ridden.untilMs, summary.str());
  std::ofstream(ScenarioPath("full_run.expected")) << last << '\n';
}

// What a failure of the committed run says: where it differs, and how a deliberate change of
// the game is accepted.
void ExpectTheCommittedEnd(const std::string& last) {
  const std::string expectedText = zolvar_test::ScenarioText("full_run.expected");
  const std::string expected = expectedText.substr(0, expectedText.find('\n'));
  const std::string difference = zolvar_test::TraceDifference(expected, last);
  EXPECT_TRUE(difference.empty())
      << "the last trace line of tests/scenarios/full_run.txt is not full_run.expected's: "
      << difference
      << "\nIf the game was changed on purpose, ride the run again, check what changed and commit "
         "both files:\n  ZOLVAR_REGENERATE_FULL_RUN=1 build/bin/zolvar_tests "
         "--gtest_filter='FullRun.*'\n(docs/first-change.md)";
}

// ---- Tests ----

// The committed run replays to the very trace line it ended with when it was made, and shows
// every stage of a run on the way.
TEST(FullRun, CommittedRunReplaysToItsExpectedEnd) {
  if (std::getenv("ZOLVAR_REGENERATE_FULL_RUN")) RegenerateCommittedRun();
  const std::string scenario = zolvar_test::ScenarioText("full_run.txt");
  ASSERT_FALSE(scenario.empty()) << "tests/scenarios/full_run.txt is missing";
  SCOPED_TRACE(
      "the committed key presses (tests/scenarios/full_run.txt); a course or rule changed on "
      "purpose is accepted with ZOLVAR_REGENERATE_FULL_RUN=1 (docs/first-change.md)");
  const Replayed replayed = Replay(scenario);
  ASSERT_FALSE(replayed.trace.empty());
  ExpectTheCommittedEnd(replayed.trace.back());
  ExpectCompleteRun(replayed);
}

// The runner executable ends the same way and saves the last frame: the finish area with the
// broken tape and the rider in the finishing pose.
TEST(FullRun, RunnerExecutableEndsTheSameAndSavesTheLastFrame) {
  const std::string runner = ZOLVAR_REPLAY;
  const std::string png = runner.substr(0, runner.rfind('/') + 1) + "full_run_last_frame.png";
  std::remove(png.c_str());
  const std::string command = zolvar_test::ShellLine(
      zolvar_test::ShellWord(runner) + " " + zolvar_test::ShellWord(ScenarioPath("full_run.txt")) +
      " --png " + zolvar_test::ShellWord(png));
  FILE* pipe = popen(command.c_str(), zolvar_test::kPopenReadBytes);
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char buffer[1 << 16];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    output.append(buffer, n);
  ASSERT_EQ(pclose(pipe), 0) << command;
  ASSERT_FALSE(output.empty());
  output.pop_back();  // the last line's newline
  ExpectTheCommittedEnd(output.substr(output.rfind('\n') + 1));
  std::ifstream frame(png, std::ios::binary);
  char signature[8] = {};
  frame.read(signature, sizeof signature);
  EXPECT_EQ(std::string(signature, 8), std::string("\x89PNG\r\n\x1a\n", 8)) << png;
}

// Fresh runs on other seeds (other scenery): the rider gets through every stage of a run, and
// the runner replays its key presses to the same finish.
class FullRunRider : public ::testing::TestWithParam<std::uint64_t> {};

TEST_P(FullRunRider, WholeRunFromStartToFinish) {
  const RiddenRun ridden = Ride(GetParam());
  ASSERT_TRUE(ridden.stopped) << "the rider did not reach the finish stop";
  const Replayed replayed = Replay(ridden.scenario);
  ExpectCompleteRun(replayed);
  ASSERT_FALSE(replayed.trace.empty());
  // After the stop only SpeedCheck still ticks, on its 500 ms grid.
  EXPECT_EQ(TimeOf(replayed.trace.back()), ridden.untilMs - ridden.untilMs % 500);
}

INSTANTIATE_TEST_SUITE_P(Seeds, FullRunRider, ::testing::Values(2, 3, 4, 5, 6));

}  // namespace
