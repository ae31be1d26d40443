// scheduler_test.cpp -- the timers: order of ticks due together, fresh counts, interval 0,
// no drift and no catch-up burst after a stall.
#include "platform/scheduler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::Scheduler;
using platform::Timer;

constexpr std::int64_t kMs = 1000;  // the scheduler counts microseconds

// Five timers shaped like the game's, recording every tick as "name@ms".
struct Clockwork {
  Scheduler scheduler;
  std::vector<std::string> ticks;
  Timer move{scheduler, "Move", 50, true, [this] { Record("Move"); }};
  Timer speed{scheduler, "Speed", 500, true, [this] { Record("Speed"); }};
  Timer flip{scheduler, "Flip", 200, true, [this] { Record("Flip"); }};
  Timer jump{scheduler, "Jump", 0, false, [this] { Record("Jump"); }};
  Timer crash{scheduler, "Crash", 2000, false, [this] { Record("Crash"); }};

  void Record(const char* name) {
    ticks.push_back(std::string(name) + "@" + std::to_string(scheduler.Now() / kMs));
  }

  // Virtual clock: every handler sees the clock at its own deadline.
  void RunTo(std::int64_t ms) {
    while (auto next = scheduler.NextDeadline()) {
      if (*next > ms * kMs) break;
      scheduler.RunOneDue(*next);
    }
    scheduler.SetNow(ms * kMs);
  }
  std::vector<std::string> TicksOf(const std::string& name) const {
    std::vector<std::string> found;
    for (const auto& tick : ticks) {
      if (tick.rfind(name + "@", 0) == 0) found.push_back(tick);
    }
    return found;
  }
};

TEST(Scheduler, TicksDueTogetherRunInCreationOrder) {
  Clockwork clock;
  clock.RunTo(1000);
  // At 1000 all three periodic timers are due; Move, then Speed, then Flip.
  std::vector<std::string> at1000;
  for (const auto& tick : clock.ticks) {
    if (tick.size() > 5 && tick.substr(tick.size() - 5) == "@1000") at1000.push_back(tick);
  }
  EXPECT_EQ(at1000, (std::vector<std::string>{"Move@1000", "Speed@1000", "Flip@1000"}));
}

TEST(Scheduler, FirstTicksComeOneIntervalAfterCreation) {
  Clockwork clock;
  clock.RunTo(500);
  EXPECT_EQ(clock.TicksOf("Move").front(), "Move@50");
  EXPECT_EQ(clock.TicksOf("Flip").front(), "Flip@200");
  EXPECT_EQ(clock.TicksOf("Speed"), std::vector<std::string>{"Speed@500"});
  EXPECT_EQ(clock.TicksOf("Move").size(), 10u);
}

// Arming in every way the game does it starts a fresh count from that moment.
struct ArmCase {
  const char* name;
  bool enabledBefore;
  bool writeInterval;  // else enable
  int intervalMs;
};

// GoogleTest prints each row by this, in a failure and in the test's listing.
void PrintTo(const ArmCase& c, std::ostream* os) {
  *os << c.name << ": " << (c.enabledBefore ? "on" : "off") << ", then "
      << (c.writeInterval ? "Interval = " : "Enabled with Interval ") << c.intervalMs << " ms";
}

class SchedulerArming : public ::testing::TestWithParam<ArmCase> {};

TEST_P(SchedulerArming, StartsAFreshCount) {
  const ArmCase& c = GetParam();
  Clockwork clock;
  clock.crash.SetEnabled(c.enabledBefore);  // at 0: due at 2000 if enabled
  clock.RunTo(730);
  clock.crash.SetInterval(c.intervalMs);
  if (!c.writeInterval) clock.crash.SetEnabled(true);
  clock.RunTo(730 + 3 * c.intervalMs + 1);
  const auto ticks = clock.TicksOf("Crash");
  if (c.writeInterval && !c.enabledBefore) {
    // Writing the interval of a disabled timer schedules nothing.
    EXPECT_TRUE(ticks.empty());
    return;
  }
  ASSERT_GE(ticks.size(), 1u);
  EXPECT_EQ(ticks[0], "Crash@" + std::to_string(730 + c.intervalMs));
  if (ticks.size() > 1) {
    EXPECT_EQ(ticks[1], "Crash@" + std::to_string(730 + 2 * c.intervalMs));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, SchedulerArming,
                         ::testing::Values(ArmCase{"EnableWhenOff", false, false, 300},
                                           ArmCase{"EnableWhenAlreadyOn", true, false, 300},
                                           ArmCase{"IntervalWrittenWhileOn", true, true, 400},
                                           ArmCase{"IntervalWrittenWhileOff", false, true, 400}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Scheduler, DisablingCancelsThePendingTick) {
  Clockwork clock;
  clock.RunTo(100);
  clock.flip.SetEnabled(false);
  clock.RunTo(1000);
  EXPECT_TRUE(clock.TicksOf("Flip").empty());
}

TEST(Scheduler, IntervalZeroTicksAfterTheArmingHandlerInTheUsualOrder) {
  // As when the world tick meets a ramp at a standstill: the tick at 1000 arms Jump with 0.
  Scheduler scheduler;
  std::vector<std::string> at1000;
  auto record = [&](const char* name) {
    if (scheduler.Now() == 1000 * kMs) at1000.push_back(name);
  };
  Timer* jumpTimer = nullptr;
  Timer move{scheduler, "Move", 50, true, [&] {
               record("Move");
               if (scheduler.Now() == 1000 * kMs) {
                 jumpTimer->SetInterval(0);
                 jumpTimer->SetEnabled(true);
               }
             }};
  Timer speed{scheduler, "Speed", 500, true, [&] { record("Speed"); }};
  Timer flip{scheduler, "Flip", 200, true, [&] { record("Flip"); }};
  Timer jump{scheduler, "Jump", 0, false, [&] {
               record("Jump");
               jumpTimer->SetEnabled(false);  // a pose timer ends itself in its tick
             }};
  jumpTimer = &jump;
  while (auto next = scheduler.NextDeadline()) {
    if (*next > 1050 * kMs) break;
    scheduler.RunOneDue(*next);
  }
  EXPECT_EQ(at1000, (std::vector<std::string>{"Move", "Speed", "Flip", "Jump"}));
  EXPECT_FALSE(jump.Enabled());
}

TEST(Scheduler, PeriodicTimerKeepsItsGridUnderJitter) {
  // A real clock wakes a little late every time; the deadlines stay on the 50 ms grid.
  Scheduler scheduler;
  std::vector<std::int64_t> ticksUs;
  Timer move{scheduler, "Move", 50, true, [&] { ticksUs.push_back(scheduler.Now()); }};
  std::int64_t nowUs = 0;
  for (int i = 0; i < 72000; ++i) {                           // an hour of ticks
    nowUs = *scheduler.NextDeadline() + 700 + (i % 7) * 150;  // 0.7 to 1.6 ms late
    while (scheduler.RunOneDue(nowUs)) {
    }
  }
  EXPECT_EQ(ticksUs.size(), 72000u);
  EXPECT_EQ(*scheduler.NextDeadline(), 72001 * 50 * kMs);
}

TEST(Scheduler, LateTickIsHandledOnceAndMissedTicksAreDropped) {
  Scheduler scheduler;
  int ticks = 0;
  Timer move{scheduler, "Move", 50, true, [&] { ++ticks; }};
  while (scheduler.RunOneDue(50 * kMs)) {
  }
  // The program stalls for 337 ms: one late tick, then back on the grid, no burst.
  while (scheduler.RunOneDue(387 * kMs)) {
  }
  EXPECT_EQ(ticks, 2);
  EXPECT_EQ(*scheduler.NextDeadline(), 400 * kMs);
}

TEST(Scheduler, LateByExactlyOnePeriodStillGivesOneTick) {
  Scheduler scheduler;
  int ticks = 0;
  Timer move{scheduler, "Move", 50, true, [&] { ++ticks; }};
  while (scheduler.RunOneDue(100 * kMs)) {
  }
  EXPECT_EQ(ticks, 1);
  EXPECT_EQ(*scheduler.NextDeadline(), 150 * kMs);
}

}  // namespace
