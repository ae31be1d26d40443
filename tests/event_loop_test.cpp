// event_loop_test.cpp -- the order of events every backend shares: late ticks at their own
// deadlines, no burst after a stall, ticks before input, a redraw after each handler, nothing
// after End, and drops a replay can repeat.
#include "platform/event_loop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/headless/headless_platform.h"
#include "platform/key_codes.h"
#include "platform/play_observer.h"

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

// The wait a backend sleeps for, from its clock reading to the next deadline: whole
// milliseconds, never ending before the tick is due.
TEST(EventLoop, WaitIsRoundedUpToTheMillisecond) {
  const struct {
    std::int64_t nowUs;
    int waitMs;
  } kWaits[] = {
      {50 * kMs, 0},        // due now
      {50 * kMs + 300, 0},  // late
      {50 * kMs - 1, 1},    // a microsecond early
      {49 * kMs, 1},        // exactly a millisecond early
      {49 * kMs - 1, 2},    // a microsecond more
      {0, 50},              // a whole period
  };
  Game game;
  for (const auto& wait : kWaits) {
    EXPECT_EQ(game.loop.WaitMs(wait.nowUs), wait.waitMs) << wait.nowUs;
  }
  Scheduler noTimers;
  EventLoop idle{noTimers, [] { return false; }, nullptr};
  EXPECT_EQ(idle.WaitMs(0), -1);  // only input can wake it
}

// Everything the observers of a game see, in order, as "what:detail@clock".
struct Watcher : platform::PlayObserver {
  std::vector<std::string> seen;
  static std::string Name(const platform::PlayEvent& event) {
    using Kind = platform::PlayEvent::Kind;
    switch (event.kind) {
      case Kind::kLoad:
        return "Load";
      case Kind::kTick:
        return event.timer->Name() + "(woke " + std::to_string(event.wokeUs) + ")";
      case Kind::kKey:
        return "key " + std::to_string(event.keyCode) + "/" + std::to_string(event.shift);
      case Kind::kClick:
        return "click " + event.button->Caption;
    }
    return "?";
  }
  void Delivering(const platform::PlayEvent& event) override {
    seen.push_back("before " + Name(event) + "@" + std::to_string(event.clockUs));
  }
  void Delivered(const platform::PlayEvent& event) override {
    seen.push_back("after " + Name(event) + "@" + std::to_string(event.clockUs));
  }
  void TicksDropped(const HandledTick& drop) override {
    seen.push_back("dropped " + std::to_string(drop.droppedTicks) + " " + drop.timer->Name());
  }
  void PlayEnded(std::int64_t clockUs) override {
    seen.push_back("ended@" + std::to_string(clockUs));
  }
};

// A window whose bar takes keys and has one button, on the loop of a Game.
struct WatchedGame : Game {
  Watcher watcher;
  platform::PlayObservers observers;
  platform::PictureHolder bar;
  platform::Button quit;
  platform::Window window;
  WatchedGame() {
    observers.Add(watcher);
    loop.SetObservers(&observers);
    bar.KeyDown = [this](std::uint16_t key, std::uint16_t) {
      log.push_back("KeyDown " + std::to_string(key));
    };
    quit.Caption = "Quit";
    quit.Click = [this] { ended = true; };
    window.bar = &bar;
    window.barButtons.push_back(&quit);
    window.Load = [this] { log.push_back("Load"); };
  }
};

TEST(EventLoop, ObserversSeeEveryEventWithItsClockAroundItsHandler) {
  WatchedGame game;
  ASSERT_TRUE(game.loop.Load(game.window));
  game.loop.RunDueTicks(50 * kMs);
  game.loop.DeliverKey(60 * kMs, platform::kKeyLeft, 1);
  // Late by a whole period: the world tick at 100 runs once, woken at 170, and drops 150.
  game.loop.RunDueTicks(170 * kMs);
  game.loop.DeliverClick(180 * kMs, game.quit);
  game.loop.Stop();
  game.loop.Stop();  // told once
  EXPECT_EQ(
      game.watcher.seen,
      (std::vector<std::string>{
          "before Load@0", "after Load@0", "after Move(woke 50000)@50000", "before key 37/1@60000",
          "after key 37/1@60000", "after Move(woke 170000)@100000", "dropped 1 Move",
          "before click Quit@180000", "after click Quit@180000", "ended@180000"}));
}

TEST(EventLoop, KeysGoToTheBarAndAKeyWithoutACodeOnlyRunsTheTicksDue) {
  WatchedGame game;
  game.loop.Load(game.window);
  game.log.clear();
  game.loop.DeliverKey(10 * kMs, platform::kKeyRight, 0);
  game.loop.DeliverKey(60 * kMs, 0, 0);
  // The input is handled as one that nothing listens to: the tick, then a redraw of nothing.
  EXPECT_EQ(game.log,
            (std::vector<std::string>{"KeyDown 39", "draw", "Move@50000", "draw", "draw"}));
  // A bar that takes no keys gets none, and nothing breaks.
  game.bar.KeyDown = nullptr;
  EXPECT_TRUE(game.loop.DeliverKey(70 * kMs, platform::kKeyRight, 0));
}

TEST(EventLoop, StartUpThatEndsTheProgramShowsNothingAndStops) {
  WatchedGame game;
  game.window.Load = [&game] { game.ended = true; };
  EXPECT_FALSE(game.loop.Load(game.window));
  EXPECT_EQ(game.watcher.seen,
            (std::vector<std::string>{"before Load@0", "after Load@0", "ended@0"}));
  EXPECT_FALSE(game.loop.RunDueTicks(1000 * kMs));
  EXPECT_TRUE(game.Ticks().empty());
}

}  // namespace
