// course_soak_test.cpp -- an hour of virtual play with random keys, checking after every event
// that each object stands where the rules allow, Speed takes only its five values and the
// counters only grow.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/game_fixture.h"
#include "tools/replay/scenario_writer.h"

namespace {

using platform::Image;

constexpr std::int64_t kHourMs = 60 * 60 * 1000;
constexpr float kWindowWidth = 15360;
constexpr float kBottom = 11520;

// One scenery object's rules: how high it may rise before it is brought back, and whether it
// wraps at the sides (the gates never do).
struct Rules {
  const char* name;
  const Image* image;
  float threshold;
  bool wrapped;
};

bool Whole(float value) { return std::isfinite(value) && std::floor(value) == value; }

bool PlainCount(const std::string& text) {
  if (text == "00") return true;
  if (text.empty() || text[0] < '1' || text[0] > '9') return false;
  for (char digit : text) {
    if (digit < '0' || digit > '9') return false;
  }
  return true;
}

// Watches the form after every event and keeps the first broken rule.
class CourseWatch {
 public:
  explicit CourseWatch(const SkiForm& form)
      : form_(form),
        scenery_{{{"Tree1", &form.Tree1, -360, true},
                  {"Tree2", &form.Tree2, -360, true},
                  {"Tree3", &form.Tree3, -360, true},
                  {"Tree4", &form.Tree4, -360, true},
                  {"Tree5", &form.Tree5, -360, true},
                  {"Tree6", &form.Tree6, -360, true},
                  {"Tree7", &form.Tree7, -360, true},
                  {"Tree8", &form.Tree8, -360, true},
                  {"Jump1", &form.Jump1, 240, true},
                  {"Jump2", &form.Jump2, 240, true},
                  {"RedGates", &form.RedGates, -30000, false},
                  {"BlueGates", &form.BlueGates, -30000, false}}} {
    Remember();
  }

  void AfterEvent(const std::string& event, std::int64_t timeMs) {
    ++events_;
    if (!failure_.empty()) return;
    if (event == "MoveTimer") ++worldTicks_;
    Check(event);
    if (!failure_.empty()) {
      failureMs_ = timeMs;
      failure_ = "event " + std::to_string(events_) + " (" + event + " at " +
                 std::to_string(timeMs) + " ms): " + failure_;
    }
    Remember();
  }

  const std::string& Failure() const { return failure_; }
  std::int64_t FailureMs() const { return failureMs_; }
  std::int64_t WorldTicks() const { return worldTicks_; }
  std::int64_t Returns() const { return returns_; }

 private:
  void Fail(const std::string& what) {
    if (failure_.empty()) failure_ = what;
  }

  void Check(const std::string& event) {
    const std::int16_t speed = form_.Speed;
    if (speed != 0 && speed != 150 && speed != 200 && speed != 350 && speed != 500) {
      Fail("Speed " + std::to_string(speed));
    }
    if (form_.NextColour != "Red" && form_.NextColour != "Blue") Fail("NextColour");
    if (!replay::PoseName(form_)) Fail("the skier shows no slot's picture");
    if (form_.Zolvar.Left != 7440 || form_.Zolvar.Top != 4200 || form_.Zolvar.Width() != 225 ||
        form_.Zolvar.Height() != 525) {
      Fail("the skier moved");
    }

    const platform::Label* counters[] = {&form_.Finished, &form_.Missed, &form_.Crashes,
                                         &form_.Jumps};
    for (std::size_t i = 0; i < 4; ++i) {
      if (!PlainCount(counters[i]->Caption)) Fail("counter text '" + counters[i]->Caption + "'");
      const std::int64_t count = SkiForm::Count(*counters[i]);
      if (count < counts_[i]) Fail("counter went down to " + counters[i]->Caption);
    }

    // Only the world tick moves the course; after the finish stop nothing moves at all.
    const bool courseMayMove = event == "MoveTimer";
    bool redBack = false;
    bool blueBack = false;
    for (std::size_t i = 0; i < scenery_.size(); ++i) {
      const Rules& rules = scenery_[i];
      const Image& image = *rules.image;
      const std::string name = rules.name;
      if (!Whole(image.Left) || !Whole(image.Top)) Fail(name + " off the twip grid");
      if (!courseMayMove && (image.Left != lefts_[i] || image.Top != tops_[i])) {
        Fail(name + " moved outside a world tick");
      }
      if (image.Top < rules.threshold || image.Top > kBottom) {
        Fail(name + " top " + std::to_string(image.Top));
      }
      // Movement only lifts; standing on the bottom line after a tick that started elsewhere
      // means it was just brought back.
      const bool broughtBack = courseMayMove && image.Top == kBottom && tops_[i] != kBottom;
      if (broughtBack) ++returns_;
      if (&image == &form_.RedGates) redBack = broughtBack;
      if (&image == &form_.BlueGates) blueBack = broughtBack;
      if (!rules.wrapped) continue;
      // The wrap leaves 0 to W - w; a draw may then put it anywhere from -w to W - w - 1, and
      // a negative left lasts only until the next tick's wrap.
      const float width = image.Width();
      if (image.Left < -width || image.Left > kWindowWidth - width) {
        Fail(name + " left " + std::to_string(image.Left));
      }
      if (image.Left < 0 && image.Top != kBottom) Fail(name + " left of the window in play");
      if (courseMayMove && image.Left < 0 && !broughtBack) Fail(name + " not wrapped");
      if (broughtBack && image.Left > kWindowWidth - width - 1) {
        Fail(name + " drawn at " + std::to_string(image.Left));
      }
    }
    // A ramp brought back is clear of both gates as they stood when it was placed, which is
    // where they stand now unless a gate came back after it in the same tick.
    for (const Image* ramp : {&form_.Jump1, &form_.Jump2}) {
      const std::size_t i = ramp == &form_.Jump1 ? 8 : 9;
      const bool broughtBack = courseMayMove && ramp->Top == kBottom && tops_[i] != kBottom;
      if (!broughtBack || redBack || blueBack) continue;
      for (const Image* gate : {&form_.RedGates, &form_.BlueGates}) {
        if (gate->Left + gate->Width() > ramp->Left && ramp->Left + ramp->Width() > gate->Left) {
          Fail(std::string(ramp == &form_.Jump1 ? "Jump1" : "Jump2") + " placed on a gate");
        }
      }
    }
    if (redBack && form_.RedGates.Left != 3960) Fail("RedGates came back off its column");
    if (blueBack && form_.BlueGates.Left != 9240) Fail("BlueGates came back off its column");

    const Image& board = form_.Board;
    if (!Whole(board.Left) || !Whole(board.Top)) Fail("Board off the twip grid");
    if (!form_.BoardReleased && (board.Left != 7440 || board.Top != kBottom || !board.Visible)) {
      Fail("Board moved before its release");
    }
    if (board.Top > kBottom) Fail("Board sank");
    if (!courseMayMove && (board.Left != boardLeft_ || board.Top != boardTop_)) {
      Fail("Board moved outside a world tick");
    }
    if (stopped_ && (courseMayMove || form_.MoveTimer.Enabled())) Fail("the world restarted");
  }

  void Remember() {
    for (std::size_t i = 0; i < scenery_.size(); ++i) {
      lefts_[i] = scenery_[i].image->Left;
      tops_[i] = scenery_[i].image->Top;
    }
    boardLeft_ = form_.Board.Left;
    boardTop_ = form_.Board.Top;
    counts_ = {SkiForm::Count(form_.Finished), SkiForm::Count(form_.Missed),
               SkiForm::Count(form_.Crashes), SkiForm::Count(form_.Jumps)};
    stopped_ = !form_.MoveTimer.Enabled();
  }

  const SkiForm& form_;
  std::array<Rules, 12> scenery_;
  std::array<float, 12> lefts_{};
  std::array<float, 12> tops_{};
  float boardLeft_ = 0;
  float boardTop_ = 0;
  std::array<std::int64_t, 4> counts_{};
  bool stopped_ = false;
  std::int64_t events_ = 0;
  std::int64_t worldTicks_ = 0;
  std::int64_t returns_ = 0;
  std::string failure_;
  std::int64_t failureMs_ = 0;
};

// Picks the next key: at random, or, for a player who aims, towards the middle of the gate
// due next while it is still below the skier, so that gates are passed, the snowboard comes
// and the finish area turns up.
class Player {
 public:
  Player(std::uint64_t seed, double aimShare) : generator_(seed), aimShare_(aimShare) {}

  std::int64_t NextGapMs() { return std::uniform_int_distribution<int>(0, 700)(generator_); }

  std::uint16_t NextKey(const SkiForm& form) {
    if (std::uniform_real_distribution<double>(0, 1)(generator_) < aimShare_) {
      if (const auto key = Aim(form)) return *key;
    }
    const std::uint16_t keys[] = {zolvar_test::kLeft,  zolvar_test::kRight, zolvar_test::kDown,
                                  zolvar_test::kSpace, zolvar_test::kUp,    'A'};
    std::discrete_distribution<int> whichKey({30, 30, 25, 12, 2, 1});
    return keys[whichKey(generator_)];
  }

 private:
  std::optional<std::uint16_t> Aim(const SkiForm& form) const {
    const Image& gate = form.NextColour == "Red" ? form.RedGates : form.BlueGates;
    if (gate.Top < form.Zolvar.Top || gate.Top > 11520) return std::nullopt;
    const float offset =
        (gate.Left + gate.Width() / 2) - (form.Zolvar.Left + form.Zolvar.Width() / 2);
    const bool facingRight = form.Shows(form.SRight) || form.Shows(form.SXRight);
    const bool facingLeft = form.Shows(form.SLeft) || form.Shows(form.SXLeft);
    // Facing right moves the course left, so a gate to the right comes closer.
    if (offset > 300) return facingRight ? zolvar_test::kDown : zolvar_test::kRight;
    if (offset < -300) return facingLeft ? zolvar_test::kDown : zolvar_test::kLeft;
    if (facingRight) return zolvar_test::kLeft;
    if (facingLeft) return zolvar_test::kRight;
    return std::nullopt;
  }

  std::mt19937_64 generator_;
  double aimShare_;
};

// The seeds to run: ZOLVAR_SOAK_SEED alone if set, else a fixed few.
std::vector<std::uint64_t> Seeds() {
  if (const char* seed = std::getenv("ZOLVAR_SOAK_SEED")) return {std::strtoull(seed, nullptr, 10)};
  return {1, 2, 3, 4, 5, 6};
}

struct SoakRun {
  bool broke = false;
  std::int64_t worldTicks = 0;
  std::int64_t returns = 0;
  bool boardMode = false;
  bool finished = false;
};

// Plays an hour from the seed, checking after every event. Returns what the run reached; on a
// broken rule, reports it with a scenario for zolvar-replay that plays the same hour.
SoakRun PlayAnHour(std::uint64_t seed, const char* playerName, double aimShare) {
  platform::HeadlessPlatform platform(seed);
  SkiForm form(platform);
  CourseWatch watch(form);
  platform.SetAfterTick([&watch, &platform](const platform::Timer& timer) {
    watch.AfterEvent(timer.Name(), platform.NowMs());
  });
  std::ostringstream scenario;
  replay::ScenarioWriter writer(scenario);
  writer.Seed(seed);

  platform.Start(form.window);
  watch.AfterEvent("Form_Load", 0);
  Player player(seed, aimShare);
  for (std::int64_t timeMs = player.NextGapMs(); timeMs < kHourMs && watch.Failure().empty();
       timeMs += player.NextGapMs()) {
    platform.RunUntil(timeMs);
    if (!watch.Failure().empty()) break;
    const std::uint16_t key = player.NextKey(form);
    writer.Key(timeMs * 1000, key);
    platform.PressKey(form.Controls, key);
    watch.AfterEvent("KeyDown", timeMs);
  }
  if (watch.Failure().empty()) platform.RunUntil(kHourMs);

  if (!watch.Failure().empty()) {
    writer.Until(watch.FailureMs() * 1000);
    const std::string path =
        testing::TempDir() + "zolvar_soak_" + std::to_string(seed) + "_" + playerName + ".txt";
    std::ofstream(path) << scenario.str();
    ADD_FAILURE() << watch.Failure() << "\nthe same run, for zolvar-replay: " << path;
  }
  return {!watch.Failure().empty(), watch.WorldTicks(), watch.Returns(), form.BoardMode(),
          !form.MoveTimer.Enabled()};
}

TEST(CourseSoak, AnHourOfRandomKeysKeepsEveryObjectWithinTheRules) {
  bool anyBoardMode = false;
  bool anyFinish = false;
  for (std::uint64_t seed : Seeds()) {
    // Players who aim more pass more gates: only they reach the snowboard.
    const std::pair<const char*, double> players[] = {
        {"random", 0.0}, {"aiming", 0.6}, {"sharp", 0.95}};
    for (const auto& [playerName, aimShare] : players) {
      SCOPED_TRACE("seed " + std::to_string(seed) + ", " + playerName +
                   " player (rerun alone with ZOLVAR_SOAK_SEED=" + std::to_string(seed) + ")");
      const SoakRun run = PlayAnHour(seed, playerName, aimShare);
      if (run.broke) continue;
      // The run must really have played: the world ticks every 50 ms until a finish stops it,
      // and scenery comes back at the bottom over and over.
      EXPECT_GT(run.worldTicks, 1000);
      EXPECT_GT(run.returns, 100);
      anyBoardMode = anyBoardMode || run.boardMode;
      anyFinish = anyFinish || run.finished;
    }
  }
  if (!std::getenv("ZOLVAR_SOAK_SEED")) {
    // The fixed seeds reach the snowboard and the finish, so those phases are checked too.
    EXPECT_TRUE(anyBoardMode);
    EXPECT_TRUE(anyFinish);
  }
}

}  // namespace
