// soak.cpp -- zolvar-soak: many virtual hours of play under key storms on the headless backend,
// with every rule the watch knows checked after every event.
//
//   zolvar-soak [--seeds N] [--first-seed S] [--seed S] [--hours H] [--jobs J] [--repro-dir DIR]
//
// Each seed plays games one after the other until it has soaked H virtual hours (default: eight
// seeds, six hours each, in parallel). A broken rule prints the seed, the game, the event
// and the game's state, writes a scenario that zolvar-replay plays to the same moment, and
// exits 1; `--seed S --hours H` runs that one seed again.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/headless/headless_platform.h"
#include "tests/soak/key_storm.h"
#include "tests/soak/rule_watch.h"
#include "tools/replay/replay.h"
#include "tools/replay/scenario.h"
#include "tools/replay/scenario_writer.h"
#include "window/ski_form.h"

namespace {

// The soak counts virtual time in whole milliseconds; only the scenario text is in microseconds,
// so the factor of 1000 is applied in ScenarioText and nowhere else.
constexpr std::int64_t kUsPerMs = 1000;
constexpr std::int64_t kSecondMs = 1000;
constexpr std::int64_t kMinuteMs = 60 * kSecondMs;
constexpr std::int64_t kHourMs = 60 * kMinuteMs;

// The defaults stand for options not given on the command line. The worker threads share one
// Options, which nothing changes once they run.
struct Options {
  std::uint64_t firstSeed = 1;
  int seeds = 8;
  double hours = 6;
  int jobs = 0;  // 0: one per core, at most one per seed
  std::string reproDir = ".";
};

// One game as the soak plays it: everything zolvar-replay needs to play it again.
struct Recording {
  // Draws and inputs are kept in the order the game met them, because the scenario lists them in
  // that order.
  std::uint64_t platformSeed = 1;
  int screenWidthPx = 1024;
  std::vector<double> draws;
  std::vector<soak::Input> inputs;
};

// Turns a recording into scenario text that ends at untilMs. It serves both the replay check of a
// seed's first game and the file written for a failure, so the check exercises the same text a
// failure would produce.
std::string ScenarioText(const Recording& recording, std::int64_t untilMs,
                         const std::string& comment) {
  std::ostringstream text;
  replay::ScenarioWriter writer(text);
  writer.Comment(comment);
  writer.Screen(recording.screenWidthPx);
  writer.Seed(recording.platformSeed);
  for (double value : recording.draws) writer.Random(value);
  for (const soak::Input& input : recording.inputs) {
    if (input.kind == soak::Input::Kind::kClickQuit) {
      writer.Click(input.timeMs * kUsPerMs);
    } else {
      writer.Key(input.timeMs * kUsPerMs, input.keyCode, input.shift);
    }
  }
  writer.Until(untilMs * kUsPerMs);
  return text.str();
}

// A closing newline adds no empty entry: "a\nb\n" gives two lines. That keeps line i of the replay
// output level with entry i of the soak's trace.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// What one game is: its platform's seed and screen, how long it lasts, how the player plays.
struct GamePlan {
  std::uint64_t platformSeed = 1;
  std::uint64_t playerSeed = 1;
  int screenWidthPx = 1024;
  std::int64_t lengthMs = 0;
  std::int64_t quitAtMs = -1;  // when the player clicks Quit; -1: never
  double aimShare = 0.5;
  std::vector<double> firstDraws;  // queued before the seeded generator: the extreme draws
  bool compareWithReplay = false;
};

// Every choice comes from the seed's one generator, so the order of the draws is part of what a
// seed means: adding, dropping or moving one changes this plan and the later games of the seed.
// Standard distributions may also give other values under another standard library.
GamePlan PlanGame(std::mt19937_64& generator, int gameIndex) {
  auto uniform = [&](std::int64_t low, std::int64_t high) {
    return std::uniform_int_distribution<std::int64_t>(low, high)(generator);
  };
  GamePlan plan;
  plan.platformSeed = generator();
  plan.playerSeed = generator();
  static const int kScreens[] = {1024, 1024, 1024, 1280, 1920, 1023, 800};
  // One game in 31 gets a screen narrower than 1024 pixels (1023 or 800). The others choose among
  // the first five entries, where 1024 stands three times and so comes up in three cases out of
  // five.
  plan.screenWidthPx = uniform(0, 30) == 0 ? kScreens[uniform(5, 6)] : kScreens[uniform(0, 4)];
  const std::int64_t kind = uniform(0, 9);
  // Six games in ten last 1 to 20 minutes, three last 20 minutes to 2 hours, and one lasts 2 to 6
  // hours.
  plan.lengthMs = kind < 6   ? uniform(kMinuteMs, 20 * kMinuteMs)
                  : kind < 9 ? uniform(20 * kMinuteMs, 2 * kHourMs)
                             : uniform(2 * kHourMs, 6 * kHourMs);
  // About one game in seven has a quit, at any moment from its start to its planned end.
  if (uniform(0, 6) == 0) plan.quitAtMs = uniform(0, plan.lengthMs);
  plan.aimShare = uniform(0, 1) == 0 ? 0.9 : 0.15;
  if (uniform(0, 4) == 0) {
    // The ends of the random source: a tree at -750, a ramp at -1500, and the far right.
    const double kExtremes[] = {0.0, 1.0 - 1.0 / 9007199254740992.0, 0.5};
    // The loop count is drawn once, from 1 to 40, and then each pass draws which extreme to queue.
    // The middle value 1 - 2^-53 is the largest double below 1.
    for (std::int64_t i = uniform(1, 40); i > 0; --i)
      plan.firstDraws.push_back(kExtremes[uniform(0, 2)]);
  }
  // The first game of every seed is short and is played again through the replay runner, so a
  // scenario written for a failure is known to reproduce it.
  if (gameIndex == 0) {
    // These lines override choices already drawn above. The screen width and the extreme draws
    // stay, so the first game may still get a narrow screen.
    plan.lengthMs = uniform(2 * kMinuteMs, 5 * kMinuteMs);
    plan.quitAtMs = -1;
    plan.compareWithReplay = true;
  }
  return plan;
}

// PlayGame adds each game of the seed to this one result. A non-empty failure also ends the seed's
// loop in SoakSeed.
struct SeedResult {
  std::uint64_t seed = 0;
  std::int64_t virtualMs = 0;
  int games = 0;
  int quits = 0;
  int refusedScreens = 0;
  std::int64_t finished = 0;
  std::int64_t crashes = 0;
  std::int64_t jumps = 0;
  soak::WatchStats stats;
  double wallSeconds = 0;
  std::string failure;  // empty when every rule held
};

// Counts add up, but the lock times keep the larger value: games with 400 ms and 900 ms give 900,
// not 1300. A new WatchStats field needs its own line here to reach the summary.
void AddStats(soak::WatchStats& total, const soak::WatchStats& game) {
  total.events += game.events;
  total.keyPresses += game.keyPresses;
  total.keysActed += game.keysActed;
  total.finishStops += game.finishStops;
  total.boardPickups += game.boardPickups;
  total.frontFlips += game.frontFlips;
  total.worldTicks += game.worldTicks;
  total.returns += game.returns;
  total.longestLockMs = std::max(total.longestLockMs, game.longestLockMs);
  total.longestLockAfterArmMs = std::max(total.longestLockAfterArmMs, game.longestLockAfterArmMs);
}

// Plays one game; returns its virtual length and fills in the failure, if a rule broke.
std::int64_t PlayGame(const GamePlan& plan, const Options& options, std::uint64_t seed,
                      int gameIndex, SeedResult& result) {
  // The form and the watch are declared after what they refer to, so they are destroyed before it.
  // The extreme values are queued before the form exists, and the watch is built before Play
  // because it must see the form before its start-up runs.
  platform::HeadlessPlatform platform(plan.platformSeed);
  platform.SetScreenWidthPx(plan.screenWidthPx);
  for (double value : plan.firstDraws) platform.QueueRandom(value);
  SkiForm form(platform);
  soak::RuleWatch watch(form);
  Recording recording{plan.platformSeed, plan.screenWidthPx, {}, {}};
  std::vector<std::string> trace;
  std::string failedAfter;

  // Runs once after every event, whether a timer tick, the load, a key or a click. It collects the
  // draws and the message each time, so that they count towards the event just handled and not a
  // later one. The draws join the recording before the rules are checked, so a scenario for a
  // broken rule includes those of the breaking event.
  auto report = [&](const std::string& event, const std::optional<soak::KeyPress>& key) {
    const std::vector<double> draws = platform.TakeDraws();
    recording.draws.insert(recording.draws.end(), draws.begin(), draws.end());
    const std::optional<std::string> message = platform.TakeMessage();
    if (plan.compareWithReplay) {
      const std::optional<std::uint16_t> code =
          key ? std::optional<std::uint16_t>(key->code) : std::nullopt;
      trace.push_back(
          replay::TraceLine(form, platform.NowMs(), event, code, draws, message, platform.Ended()));
    }
    // Keeps the state line of the first break only. RunUntil learns nothing from this callback, so
    // further ticks may be reported before the loop below sees that the watch is broken.
    const bool wasBroken = watch.Broken();
    watch.AfterEvent(event, platform.NowMs(), key, platform.Ended());
    if (!wasBroken && watch.Broken()) {
      failedAfter =
          replay::TraceLine(form, platform.NowMs(), event, std::nullopt, {}, {}, platform.Ended());
    }
  };
  // Ticks happen inside RunUntil and are reported from here; the load and the inputs are reported
  // by hand after each call.
  platform.SetAfterTick([&](const platform::Timer& timer) { report(timer.Name(), std::nullopt); });

  platform.Play(form.window);
  // If the screen check ended the program during the load, the loop below is never entered, and
  // the game still passes through the counting after it.
  report("Form_Load", std::nullopt);
  soak::KeyStorm storm(plan.playerSeed, plan.aimShare);
  std::int64_t endMs = plan.lengthMs;
  std::int64_t quitAtMs = plan.quitAtMs;
  bool stopped = false;
  // A separate generator for the time played after the finish, seeded from the plan so that the
  // same seed gives the same tail.
  std::mt19937_64 afterFinish(plan.playerSeed);
  while (!platform.Ended() && !watch.Broken()) {
    // The storm is given the form as the previous input left it, before the clock runs on to the
    // new input's time.
    soak::Input input = storm.Next(form, platform.NowMs());
    // The quit takes the place of the first input due at or after it. With a quit at 5000 ms and a
    // key at 5200 ms, the click comes at 5000 and that key is never pressed. Setting quitAtMs to
    // -1 makes it happen once.
    if (quitAtMs >= 0 && quitAtMs <= input.timeMs) {
      input = {quitAtMs, soak::Input::Kind::kClickQuit, 0, 0};
      quitAtMs = -1;
    }
    // An input past the end is dropped, and the time left is played without keys after the loop.
    if (input.timeMs > endMs) break;
    platform.RunUntil(input.timeMs);
    // A tick on the way may have ended the program or broken a rule. The input was then never
    // delivered, so it must not be recorded.
    if (platform.Ended() || watch.Broken()) break;
    // Recorded before delivery, so an input that breaks a rule is in the scenario too.
    recording.inputs.push_back(input);
    if (input.kind == soak::Input::Kind::kClickQuit) {
      platform.Click(form.Quit);
      report("Click", std::nullopt);
    } else {
      platform.PressKey(form.Controls, input.keyCode, input.shift);
      report("KeyDown", soak::KeyPress{input.keyCode, input.shift});
    }
    // A finished run stands still for good: play on a little, then start the next game.
    if (!stopped && !form.MoveTimer.Enabled()) {
      stopped = true;
      // The end can only move closer. With a planned end of 600000 ms, a stop noticed at 100000
      // and a tail of 30000, the game ends at 130000. The stopped flag keeps later inputs from
      // drawing a new tail.
      endMs = std::min(endMs, platform.NowMs() + std::uniform_int_distribution<std::int64_t>(
                                                     0, 2 * kMinuteMs)(afterFinish));
    }
  }
  if (!platform.Ended() && !watch.Broken()) platform.RunUntil(endMs);
  // Checked again because the last RunUntil can itself end the program or break a rule; the clock
  // then tells how far the game got.
  const std::int64_t playedMs = platform.Ended() || watch.Broken() ? platform.NowMs() : endMs;

  AddStats(result.stats, watch.Stats());
  result.finished += SkiForm::Count(form.Finished);
  result.crashes += SkiForm::Count(form.Crashes);
  result.jumps += SkiForm::Count(form.Jumps);
  // The width tells the two endings apart: below 1024 it counts as a refused screen, otherwise as
  // a quit.
  if (platform.Ended()) {
    (plan.screenWidthPx < 1024 ? result.refusedScreens : result.quits) += 1;
  }

  std::string failure = watch.Failure();
  // Only a game that kept every rule is compared, so a broken rule is never replaced by a replay
  // difference.
  if (failure.empty() && plan.compareWithReplay) {
    // The same game through the replay runner must give the very same trace.
    const auto parsed = replay::ParseScenario(ScenarioText(recording, playedMs, "replay check"));
    std::ostringstream out;
    if (const auto* error = std::get_if<replay::ScenarioError>(&parsed)) {
      failure = "the recorded scenario does not parse: line " + std::to_string(error->line) + ": " +
                error->message;
    } else {
      replay::Run(std::get<replay::Scenario>(parsed), replay::RunOptions{}, out);
      const std::vector<std::string> replayed = Lines(out.str());
      // Runs to the longer of the two traces, so a missing or extra event counts as a difference.
      // If the soak has 300 lines and the replay 299 equal ones, event 300 is reported against
      // "(none)".
      for (std::size_t i = 0; i < std::max(trace.size(), replayed.size()); ++i) {
        const std::string mine = i < trace.size() ? trace[i] : "(none)";
        const std::string theirs = i < replayed.size() ? replayed[i] : "(none)";
        if (mine != theirs) {
          failure = "zolvar-replay plays the recorded game differently at event " +
                    std::to_string(i + 1) + ":\n  soak:   " + mine + "\n  replay: " + theirs;
          // Only the first difference is kept, since later ones may merely follow from it.
          break;
        }
      }
    }
  }
  if (failure.empty()) return playedMs;

  // Seed and game number together keep the names apart when several workers write to the same
  // directory.
  const std::string name =
      "soak-seed" + std::to_string(seed) + "-game" + std::to_string(gameIndex) + ".txt";
  const std::string path = options.reproDir + "/" + name;
  std::ostringstream comment;
  comment << "zolvar-soak seed " << seed << " game " << gameIndex << ": " << watch.Failure();
  // The temporary stream is flushed and closed at the end of this statement, before the message
  // that names the file is printed.
  std::ofstream(path) << ScenarioText(recording, playedMs, comment.str());
  std::ostringstream message;
  message << "zolvar-soak: seed " << seed << ", game " << gameIndex << " (platform seed "
          << plan.platformSeed << "), at " << playedMs << " ms: " << failure << "\n";
  if (!failedAfter.empty()) message << "  state: " << failedAfter << "\n";
  message << "  run the seed again: zolvar-soak --seed " << seed << " --hours " << options.hours
          << "\n  replay the game:    zolvar-replay " << path << "\n";
  result.failure = message.str();
  return playedMs;
}

// Games are played whole, so the total may pass the target: with 5.9 of 6 hours done, a 2-hour
// game brings it to 7.9. The plans don't depend on the hours, so a longer run of a seed starts
// with the same games.
SeedResult SoakSeed(std::uint64_t seed, const Options& options) {
  const auto started = std::chrono::steady_clock::now();
  SeedResult result;
  result.seed = seed;
  std::mt19937_64 generator(seed);
  const auto targetMs = static_cast<std::int64_t>(options.hours * kHourMs);
  for (int game = 0; result.virtualMs < targetMs && result.failure.empty(); ++game) {
    const GamePlan plan = PlanGame(generator, game);
    result.virtualMs += PlayGame(plan, options, seed, game, result);
    ++result.games;
  }
  result.wallSeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  return result;
}

// Each option needs a value, so a lone last argument is refused. Options apply in order: "--seed 5
// --seeds 3" runs seeds 5, 6 and 7, while "--seeds 3 --seed 5" runs only 5.
bool ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) return false;
    const std::string value = argv[++i];
    if (arg == "--seed") {
      options.firstSeed = std::strtoull(value.c_str(), nullptr, 10);
      options.seeds = 1;
    } else if (arg == "--first-seed") {
      options.firstSeed = std::strtoull(value.c_str(), nullptr, 10);
    } else if (arg == "--seeds") {
      options.seeds = std::atoi(value.c_str());
    } else if (arg == "--hours") {
      options.hours = std::atof(value.c_str());
    } else if (arg == "--jobs") {
      options.jobs = std::atoi(value.c_str());
    } else if (arg == "--repro-dir") {
      options.reproDir = value;
    } else {
      return false;
    }
  }
  // Text that atoi or atof can't read becomes 0, which is refused here for seeds and hours. For
  // jobs, 0 keeps its meaning of one per core.
  return options.seeds > 0 && options.hours > 0;
}

// The casts make each argument match its printf format, since std::int64_t is long on some
// platforms and long long on others.
void PrintSeed(const SeedResult& r) {
  const soak::WatchStats& s = r.stats;
  std::printf(
      "seed %llu: %.2f virtual hours in %d games (%d quit, %d refused screens); %lld events, "
      "%lld key presses (%lld acted); %lld gates finished, %lld crashes, %lld jumps, %lld board "
      "pickups, %lld front flips, %lld finish stops; keys locked at most %lld ms (%lld ms after "
      "an arming); %.1f s\n",
      static_cast<unsigned long long>(r.seed), static_cast<double>(r.virtualMs) / kHourMs, r.games,
      r.quits, r.refusedScreens, static_cast<long long>(s.events),
      static_cast<long long>(s.keyPresses), static_cast<long long>(s.keysActed),
      static_cast<long long>(r.finished), static_cast<long long>(r.crashes),
      static_cast<long long>(r.jumps), static_cast<long long>(s.boardPickups),
      static_cast<long long>(s.frontFlips), static_cast<long long>(s.finishStops),
      static_cast<long long>(s.longestLockMs), static_cast<long long>(s.longestLockAfterArmMs),
      r.wallSeconds);
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, options)) {
    std::cerr << "usage: zolvar-soak [--seeds N] [--first-seed S] [--seed S] [--hours H] "
                 "[--jobs J] [--repro-dir DIR]\n";
    // Exit code 2 marks a wrong command line, apart from 1 for broken rules.
    return 2;
  }
  // hardware_concurrency may return 0 when the count is unknown, so at least one worker is
  // ensured.
  int jobs = options.jobs > 0 ? options.jobs
                              : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  jobs = std::min(jobs, options.seeds);

  const auto started = std::chrono::steady_clock::now();
  // Sized before the threads start and never resized. Each worker writes only the elements whose
  // index it took, so the results need no lock.
  std::vector<SeedResult> results(static_cast<std::size_t>(options.seeds));
  std::atomic<int> nextSeed{0};
  std::mutex printing;
  auto work = [&] {
    // The atomic increment hands each index to one worker. A worker takes the next seed as soon as
    // it is done, so long seeds don't hold up the others.
    for (int i = nextSeed++; i < options.seeds; i = nextSeed++) {
      results[static_cast<std::size_t>(i)] = SoakSeed(options.firstSeed + i, options);
      // Held only while printing, so that seeds are played in parallel but their lines don't mix.
      const std::lock_guard<std::mutex> lock(printing);
      PrintSeed(results[static_cast<std::size_t>(i)]);
      std::fflush(stdout);
    }
  };
  std::vector<std::thread> workers;
  for (int j = 0; j < jobs; ++j) workers.emplace_back(work);
  // All workers must be joined before the results are read below, and before the locals that work
  // captures by reference go away.
  for (std::thread& worker : workers) worker.join();
  const double wallSeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

  std::int64_t virtualMs = 0;
  std::int64_t events = 0;
  int failures = 0;
  // Failures are printed in seed order once all seeds are done; a failure in one seed doesn't stop
  // the others.
  for (const SeedResult& r : results) {
    virtualMs += r.virtualMs;
    events += r.stats.events;
    if (!r.failure.empty()) {
      ++failures;
      std::cerr << r.failure;
    }
  }
  std::printf(
      "zolvar-soak: %.1f virtual hours over %d seeds (%lld events) in %.1f s wall, %d jobs: %s\n",
      static_cast<double>(virtualMs) / kHourMs, options.seeds, static_cast<long long>(events),
      wallSeconds, jobs, failures == 0 ? "every rule held" : "RULES BROKEN");
  return failures == 0 ? 0 : 1;
}
