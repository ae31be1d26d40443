// course_soak_test.cpp -- an hour of virtual play with random and aimed keys, with every rule the
// soak's watch knows (tests/soak/rule_watch.h) checked after every event.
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
#include "tests/soak/rule_watch.h"
#include "tools/replay/scenario_writer.h"

namespace {

using platform::Image;

constexpr std::int64_t kHourMs = 60 * 60 * 1000;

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
                                  zolvar_test::kSpace, zolvar_test::kUp,    platform::kKeyLetterA};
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
  soak::RuleWatch watch(form);
  platform.SetAfterTick([&watch, &platform](const platform::Timer& timer) {
    watch.AfterEvent(timer.Name(), platform.NowMs(), std::nullopt, platform.Ended());
  });
  std::ostringstream scenario;
  replay::ScenarioWriter writer(scenario);
  writer.Seed(seed);

  platform.Play(form.window);
  watch.AfterEvent("Form_Load", 0, std::nullopt, platform.Ended());
  Player player(seed, aimShare);
  for (std::int64_t timeMs = player.NextGapMs(); timeMs < kHourMs && !watch.Broken();
       timeMs += player.NextGapMs()) {
    platform.RunUntil(timeMs);
    if (watch.Broken()) break;
    const std::uint16_t key = player.NextKey(form);
    writer.Key(timeMs * 1000, key);
    platform.PressKey(form.Controls, key);
    watch.AfterEvent("KeyDown", timeMs, soak::KeyPress{key, 0}, platform.Ended());
  }
  if (!watch.Broken()) platform.RunUntil(kHourMs);

  if (watch.Broken()) {
    writer.Until(watch.FailureMs() * 1000);
    const std::string path =
        testing::TempDir() + "zolvar_soak_" + std::to_string(seed) + "_" + playerName + ".txt";
    std::ofstream(path) << scenario.str();
    ADD_FAILURE() << "at " << watch.FailureMs() << " ms: " << watch.Failure()
                  << "\nthe same run, for zolvar-replay: " << path;
  }
  return {watch.Broken(), watch.Stats().worldTicks, watch.Stats().returns, form.BoardMode(),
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
