// event_loop_test.cpp -- the order of events every backend shares: late ticks at their own
// deadlines, no burst after a stall, ticks before input, a redraw after each handler, nothing
// after End, and drops a replay can repeat.
#include "platform/event_loop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/headless/headless_platform.h"

namespace {

using platform::EventLoop;
using platform::HandledTick;
using platform::Scheduler;
using platform::Timer;

constexpr std::int64_t kMs = 1000;  // the clocks count microseconds

// The game's three periodic timers and its two pose timers, each tick logged as "name@us";
// every redraw is logged as "draw".
struct Game {
  Scheduler scheduler;
  bool ended = false;
  std::vector<std::string> log;
  std::vector<HandledTick> drops;
  EventLoop loop{scheduler, [this] { return ended; }, [this] { log.push_back("draw"); }};
  Timer move{scheduler, "Move", 50, true, [this] { Tick("Move"); }};
  Timer speed{scheduler, "Speed", 500, true, [this] { Tick("Speed"); }};
  Timer flip{scheduler, "Flip", 200, true, [this] { Tick("Flip"); }};
  Timer jump{scheduler, "Jump", 0, false, [this] { Tick("Jump"); }};
  Timer crash{scheduler, "Crash", 2000, false, [this] { Tick("Crash"); }};
  std::function<void(const std::string&)> onTick;

  Game() {
    scheduler.SetTicksDropped([this](const HandledTick& drop) { drops.push_back(drop); });
  }
  void Tick(const std::string& name) {
    log.push_back(name + "@" + std::to_string(scheduler.Now()));
    if (onTick) onTick(name);
  }
  // A backend that is never late: woken at each deadline up to untilUs.
  void RunPunctually(std::int64_t untilUs) {
    for (auto next = loop.NextWakeUs(); next && *next <= untilUs; next = loop.NextWakeUs()) {
      loop.RunDueTicks(*next);
    }
  }
  bool Logged(const std::string& entry) const {
    return std::find(log.begin(), log.end(), entry) != log.end();
  }
  std::vector<std::string> Ticks() const {
    std::vector<std::string> ticks;
    for (const auto& entry : log) {
      if (entry != "draw") ticks.push_back(entry);
    }
    return ticks;
  }
};

// However late the backend wakes, the world tick that arms the crash timer sees its own
// deadline, so the crash ends 2000 ms after that deadline; the input read in the same wake sees
// the moment it was read.
struct LateCase {
  const char* name;
  std::int64_t lateUs;
};

// GoogleTest prints each row by this, in a failure and in the test's listing.
void PrintTo(const LateCase& c, std::ostream* os) {
  *os << c.name << ": " << c.lateUs << " us late";
}

class LateWake : public ::testing::TestWithParam<LateCase> {};

TEST_P(LateWake, TimerArmedInALateTickCountsFromItsDeadline) {
  Game game;
  game.onTick = [&game](const std::string& name) {
    if (name == "Move" && game.scheduler.Now() == 1000 * kMs) game.crash.SetEnabled(true);
  };
  game.RunPunctually(950 * kMs);
  const std::int64_t wokeUs = 1000 * kMs + GetParam().lateUs;
  std::int64_t inputSawUs = -1;
  game.loop.DeliverInput(wokeUs, [&] { inputSawUs = game.scheduler.Now(); });
  EXPECT_EQ(game.crash.DueUs(), 3000 * kMs);
  EXPECT_EQ(inputSawUs, wokeUs);
  EXPECT_TRUE(game.Logged("Move@1000000"));
}

INSTANTIATE_TEST_SUITE_P(Cases, LateWake,
                         ::testing::Values(LateCase{"OnTime", 0}, LateCase{"UnderAMs", 970},
                                           LateCase{"UnderLoad", 49 * kMs}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EventLoop, StallRunsEachTimerOnceAndReportsWhatItDropped) {
  Game game;
  game.RunPunctually(950 * kMs);
  game.log.clear();
  // Stopped for 170 ms past the ticks due at 1000: each runs once, at 1000, and the three world
  // ticks the late one overran (1050, 1100, 1150) are dropped.
  game.loop.RunDueTicks(1170 * kMs);
  EXPECT_EQ(game.Ticks(),
            (std::vector<std::string>{"Move@1000000", "Speed@1000000", "Flip@1000000"}));
  ASSERT_EQ(game.drops.size(), 1u);
  EXPECT_EQ(game.drops[0].timer, &game.move);
  EXPECT_EQ(game.drops[0].dueUs, 1000 * kMs);
  EXPECT_EQ(game.drops[0].droppedTicks, 3);
  EXPECT_EQ(game.drops[0].lastDroppedUs, 1150 * kMs);
  EXPECT_EQ(*game.loop.NextWakeUs(), 1200 * kMs);
  // Back on the grid, one tick per period: no burst.
  game.log.clear();
  game.loop.RunDueTicks(1201 * kMs);
  EXPECT_EQ(game.Ticks(), (std::vector<std::string>{"Move@1200000", "Flip@1200000"}));
}

TEST(EventLoop, DueTicksRunBeforeInputAndEachHandlerIsRedrawn) {
  Game game;
  game.RunPunctually(450 * kMs);
  game.log.clear();
  game.loop.DeliverInput(500 * kMs, [&] { game.log.push_back("key"); });
  EXPECT_EQ(game.log, (std::vector<std::string>{"Move@500000", "draw", "Speed@500000", "draw",
                                                "key", "draw"}));
}

TEST(EventLoop, NothingAfterEnd) {
  Game game;
  game.onTick = [&game](const std::string& name) {
    if (name == "Move" && game.scheduler.Now() == 200 * kMs) game.ended = true;
  };
  game.RunPunctually(150 * kMs);
  EXPECT_FALSE(game.loop.RunDueTicks(1000 * kMs));
  // The world tick at 200 ended the program: no redraw after it, not the flip due with it.
  EXPECT_EQ(game.log.back(), "Move@200000");
  bool delivered = false;
  EXPECT_FALSE(game.loop.DeliverInput(1000 * kMs, [&] { delivered = true; }));
  EXPECT_FALSE(game.loop.RunDueTicks(2000 * kMs));
  EXPECT_FALSE(delivered);
  EXPECT_EQ(game.log.back(), "Move@200000");
}

TEST(EventLoop, InputArmingAnIntervalZeroTimerGetsItsTickAtTheNextWake) {
  Game game;
  game.onTick = [&game](const std::string& name) {
    if (name == "Jump") game.jump.SetEnabled(false);
  };
  game.loop.DeliverInput(1020 * kMs, [&] { game.jump.SetEnabled(true); });
  EXPECT_EQ(*game.loop.NextWakeUs(), 1020 * kMs);
  game.loop.RunDueTicks(1020 * kMs + 40);
  EXPECT_EQ(game.Ticks().back(), "Jump@1020000");
}

// A replay woken at every deadline repeats a live run woken late only through the drops the
// live run reported: the same ticks at the same clock readings.
TEST(EventLoop, ReplayWithThePlannedDropsMatchesALateLiveRun) {
  Game live;
  // A stall over a flip and a speed check, a late wake under load, and a second stall.
  for (std::int64_t wokeUs : {49 * kMs, 120 * kMs, 483 * kMs, 1073 * kMs, 1130 * kMs, 1702 * kMs,
                              1871 * kMs, 2003 * kMs, 2400 * kMs}) {
    live.loop.RunDueTicks(wokeUs);
  }
  ASSERT_GE(live.drops.size(), 3u);

  platform::HeadlessPlatform replay;
  std::vector<std::string> replayed;
  Scheduler& scheduler = replay.Timers();
  auto record = [&](const char* name) {
    return [&replayed, &scheduler, name] {
      replayed.push_back(std::string(name) + "@" + std::to_string(scheduler.Now()));
    };
  };
  Timer move{scheduler, "Move", 50, true, record("Move")};
  Timer speed{scheduler, "Speed", 500, true, record("Speed")};
  Timer flip{scheduler, "Flip", 200, true, record("Flip")};
  for (const HandledTick& drop : live.drops) {
    replay.PlanDrop(drop.timer->Name(), drop.dueUs, drop.lastDroppedUs);
  }
  replay.RunUntilUs(2400 * kMs);
  EXPECT_EQ(replayed, live.Ticks());
}

}  // namespace
