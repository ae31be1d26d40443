// suite.cpp -- zolvar-bench-suite: runs every benchmark of the game beside its reference, on
// the X display in $DISPLAY, and prints one Markdown table of figures, targets and results.
//
//   zolvar-bench-suite [--bin DIR] [--seconds S] [--startup-runs N] [--xvfb-pid PID]
//
// DIR holds the programs (zolvar, zolvar-bench-game, zolvar-bench-bare, zolvar-bench-headless;
// default: this program's folder). Every timed run lasts S seconds (default 60) and the runs
// follow one another, so that each has the machine and the X server to itself and the X
// server's CPU (PID, optional) can be put down to the one program that drove it. Exit code 0
// when every target is met, 1 when one is missed or a run failed.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench/stats.h"

// Runs the benchmark programs one after another as child processes and builds table rows from the
// report files they leave and from what /proc says about them while they run. main fills Options,
// makes a scratch folder and hands both to Suite, whose Run calls one method per group of figures;
// each method appends finished rows, already judged. A figure that could not be had travels as
// NaN, which Format prints as "n/a" and Judge counts as a miss, so one failed program does not
// stop the rest. The order of the groups matters, because the last row of Cpu uses memory peaks
// that Startup and Play store in members.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// Marks a figure that could not be had. A 0 in its place would meet targets such as "< 60 ms" and
// pass for a good result.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// The same three seconds in two forms: Measure sleeps for kWarmup before its first reading, and
// Cpu passes kWarmupMs to the game. Change them together, or the game's own figures and the
// suite's CPU figure cover different windows.
constexpr auto kWarmup = std::chrono::seconds(3);
constexpr int kWarmupMs = 3000;
constexpr int kKeysPerSecond = 10;

struct Options {
  fs::path bin;
  int seconds = 60;
  int startupRuns = 15;
  // 0 means no X server was named; its CPU columns then read "n/a".
  int xvfbPid = 0;
  // Scratch folder for the report files and the shared log, set by main.
  fs::path work;
};

void SleepFor(std::chrono::duration<double> duration) { std::this_thread::sleep_for(duration); }

// Starts argv[0] with the given arguments, its output in logPath. 0 if it could not start.
pid_t Spawn(const std::vector<std::string>& argv, const fs::path& logPath) {
  // The file actions run in the child in the order they are added, so stderr is duplicated from
  // stdout only after stdout has been opened on the log.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  // Append mode matters because every program of the suite writes to the same log; without it a
  // later child would overwrite the output of an earlier one.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, logPath.c_str(),
                                   O_WRONLY | O_CREAT | O_APPEND, 0644);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  std::vector<char*> args;
  // args only borrows the characters of argv, which outlives the call. posix_spawnp wants
  // non-const pointers and a null pointer at the end of the list.
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  // A name without a slash, such as xdotool, is looked up in PATH, while the paths from Bin are
  // used as they are. Passing environ hands the child $DISPLAY along with the rest of the
  // environment.
  const int failed = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return failed ? 0 : pid;
}

// Waits up to limit for pid to end; kills it if it does not. Its exit code, or nothing.
std::optional<int> WaitFor(pid_t pid, std::chrono::duration<double> limit) {
  // Polls every 5 ms, since waitpid has no timeout of its own. The poll interval does not blur the
  // start-up times, because those come from a time stamp in the child's report. Callers must not
  // pass 0, which waitpid would take as any child in the process group.
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int status = 0;
  for (;;) {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (done < 0) return std::nullopt;
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      // SIGKILL cannot be ignored, so this blocking wait ends and reaps the child instead of
      // leaving a zombie behind.
      waitpid(pid, &status, 0);
      return std::nullopt;
    }
    SleepFor(std::chrono::milliseconds(5));
  }
  // A child ended by a signal has no exit code and also gives nothing, so comparing the result
  // with 0 is true only for a normal, successful exit.
  return WIFEXITED(status) ? std::optional<int>(WEXITSTATUS(status)) : std::nullopt;
}

// Nanoseconds every thread of pid has been on a CPU so far, or -1 once it is gone.
std::int64_t CpuNs(pid_t pid) {
  std::int64_t total = 0;
  std::error_code error;
  // With the error argument, a process folder that cannot be opened gives an empty loop and a set
  // error, not an exception. That is how -1 is told apart from a process that has used no CPU yet.
  for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
    std::ifstream schedstat(task.path() / "schedstat");
    std::int64_t onCpuNs = 0;
    // The first number in schedstat is the time on a CPU in nanoseconds. A thread that ends
    // between the listing and the open fails this read and adds nothing.
    if (schedstat >> onCpuNs) total += onCpuNs;
  }
  return error ? -1 : total;
}

// ---- Formatting ----

std::string Format(const char* format, double value) {
  // Replaces the whole text, not just the number: " (bare %.1f ms)" with NaN becomes plain "n/a".
  if (std::isnan(value)) return "n/a";
  char text[256];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// Puts a plus before zero and positive values; negative ones bring their own minus. NaN fails the
// comparison and so stays "n/a" without a sign.
std::string Signed(double value, const char* format) {
  return (value >= 0 ? "+" : "") + Format(format, value);
}

// One table line, already formatted. result stays empty for rows that have no target, and Run does
// not count those as missed.
struct Row {
  std::string part, figure, zolvar, reference, ratio, target, result, notes;
};

// "pass" or "MISS" for a figure with a target; a figure that could not be measured misses.
std::string Judge(double value, const std::function<bool(double)>& meets) {
  return !std::isnan(value) && meets(value) ? "pass" : "MISS";
}

// zolvar / reference; a small one as "1/N", which reads better than 0.000x.
std::string Ratio(double zolvar, double reference) {
  if (std::isnan(zolvar) || std::isnan(reference)) return "n/a";
  // Handled before the division: a zero reference has no ratio unless both values are zero, which
  // counts as equal.
  if (reference == 0) return zolvar == 0 ? "1x" : "(floor 0)";
  const double ratio = zolvar / reference;
  // Caught here because the next line would divide by it. For other values, 0.01 against 0.2 gives
  // 0.05 and prints as "1/20", while 0.6 against 0.5 prints as "1.20x".
  if (ratio == 0) return "0x";
  return ratio < 0.1 ? Format("1/%.0f", 1 / ratio) : Format("%.2fx", ratio);
}

// Works in two passes: every line is measured first so that each column is as wide as its longest
// cell, then the header, a rule of dashes and the rows are printed padded to those widths.
void PrintTable(const std::vector<Row>& rows) {
  const std::vector<std::string> header = {"#",     "figure", "zolvar", "reference",
                                           "ratio", "target", "result", "notes"};
  // The order here must match header, and the number of cells must not exceed it, since widths has
  // one entry per header column.
  auto cells = [](const Row& row) {
    return std::vector<std::string>{row.part,  row.figure, row.zolvar, row.reference,
                                    row.ratio, row.target, row.result, row.notes};
  };
  std::vector<std::size_t> widths(header.size());
  auto widen = [&widths](const std::vector<std::string>& line) {
    for (std::size_t i = 0; i < line.size(); ++i) widths[i] = std::max(widths[i], line[i].size());
  };
  widen(header);
  for (const Row& row : rows) widen(cells(row));
  auto print = [&widths](const std::vector<std::string>& line) {
    std::string text = "|";
    for (std::size_t i = 0; i < line.size(); ++i) {
      text += ' ' + line[i] + std::string(widths[i] - line[i].size(), ' ') + " |";
    }
    std::puts(text.c_str());
  };
  print(header);
  std::vector<std::string> rule;
  for (std::size_t width : widths) rule.push_back(std::string(width, '-'));
  print(rule);
  for (const Row& row : rows) print(cells(row));
  std::fflush(stdout);
}

// ---- The runs ----

class Suite {
 public:
  explicit Suite(Options options) : options_(std::move(options)) {}

  // Runs everything and prints the table; true when every target was met.
  bool Run() {
    // The groups run in this order, not in the order of their numbers in the table. Startup and
    // Play must come before Cpu, which reads startupRssKib_, bareStartupRssKib_ and
    // playPeakRssKib_ for its last row.
    std::vector<Row> rows;
    Headless(rows);
    Startup(rows);
    Play(rows);
    Cpu(rows);
    PrintTable(rows);
    for (const Row& row : rows) {
      if (row.result == "MISS") return false;
    }
    return true;
  }

 private:
  std::string Bin(const char* name) const { return (options_.bin / name).string(); }
  fs::path Work(const std::string& name) const { return options_.work / name; }
  fs::path Log() const { return Work("programs.log"); }

  void Progress(const std::string& what) const {
    std::fprintf(stderr, "zolvar-bench-suite: %s\n", what.c_str());
  }

  // 5. Headless simulation speed.
  void Headless(std::vector<Row>& rows) {
    Progress("headless simulation speed");
    const fs::path report = Work("headless.txt");
    // No --min-seconds is passed, so the program uses its default of 2 s for each of its two
    // measurements, far inside the two-minute limit.
    const pid_t pid = Spawn({Bin("zolvar-bench-headless"), "--report", report.string()}, Log());
    if (pid) WaitFor(pid, std::chrono::minutes(2));
    // The exit code is not looked at: a program that failed to start or to write its report gives
    // an empty Report here, and every figure below turns into NaN.
    const bench::Report figures = bench::Report::Read(report);
    const double bare = figures.Get("headless.notrace_x").value_or(kNaN);
    const double traced = figures.Get("headless.trace_x").value_or(kNaN);
    const std::string perEvent =
        Format("%.0f ns per event", figures.Get("headless.notrace_ns_per_event").value_or(kNaN));
    rows.push_back({"5", "headless game time / wall time, no trace", Format("%.0fx", bare),
                    "1x (real time)", "", ">= 20000x",
                    Judge(bare, [](double x) { return x >= 20000; }),
                    "replay runner loop, 10 min of steering; " + perEvent});
    rows.push_back({"5", "headless game time / wall time, with trace", Format("%.0fx", traced),
                    "1x (real time)", "", "", "", "JSON Lines trace written to /dev/null"});
  }

  // 4. Exec to first frame presented, alternating the game and the bare program.
  void Startup(std::vector<Row>& rows) {
    Progress("start-up, " + std::to_string(options_.startupRuns) + " runs each");
    std::vector<double> gameMs, bareMs, gameRss, bareRss;
    // The two programs take turns, so a slow spell of the machine falls on both medians and not on
    // one alone.
    for (int run = 0; run < options_.startupRuns; ++run) {
      StartOnce(Bin("zolvar-bench-game"), gameMs, gameRss);
      StartOnce(Bin("zolvar-bench-bare"), bareMs, bareRss);
    }
    const double game = Median(gameMs), bare = Median(bareMs);
    rows.push_back({"4", "start-up: exec -> first frame presented, median", Format("%.1f ms", game),
                    Format("%.1f ms", bare), Ratio(game, bare), "< 60 ms",
                    Judge(game, [](double ms) { return ms < 60; }),
                    Format("max %.1f ms", Max(gameMs)) + Format(" (bare %.1f ms)", Max(bareMs)) +
                        ", " + std::to_string(gameMs.size()) + " runs"});
    // Kept for the notes of the memory row at the end of Cpu; nothing is judged on them here.
    startupRssKib_ = Max(gameRss);
    bareStartupRssKib_ = Max(bareRss);
  }

  void StartOnce(const std::string& program, std::vector<double>& startMs,
                 std::vector<double>& rssKib) {
    const fs::path report = Work("startup.txt");
    // Every run writes to the same path. Without the removal, a run that exits cleanly but writes
    // no report would be credited with the figures of the run before.
    fs::remove(report);
    // Taken right before the spawn, so the measured time includes creating the process. The
    // subtraction below works only because both processes read the same monotonic clock.
    const std::int64_t execNs = bench::MonotonicNs();
    const pid_t pid =
        Spawn({program, "--exit-after-first-frame", "--report", report.string()}, Log());
    // Drops the run if it did not start, timed out, died from a signal or returned a code other
    // than 0. The median then rests on fewer values, and the row's notes show how many were left.
    if (!pid || WaitFor(pid, std::chrono::seconds(10)) != 0) return;
    const bench::Report figures = bench::Report::Read(report);
    if (const auto presentedNs = figures.Get("first_present_ns")) {
      startMs.push_back((*presentedNs - static_cast<double>(execNs)) / 1e6);
    }
    if (const auto rss = figures.Get("peak_rss_kib")) rssKib.push_back(*rss);
    // Let the X server forget the window before the next one comes.
    SleepFor(std::chrono::milliseconds(100));
  }

  // 1 and 3: a minute of play with keys from the X server, a plain timer thread beside it.
  void Play(std::vector<Row>& rows) {
    Progress("tick accuracy and input latency, " + std::to_string(options_.seconds) + " s");
    const fs::path report = Work("play.txt");
    const pid_t game =
        Spawn({Bin("zolvar-bench-game"), "--reference-timer", "--report", report}, Log());
    // Gives the game a second to come up before the first key is sent.
    SleepFor(std::chrono::seconds(1));
    // A player tapping Left and Right: every press turns the skier (SDown <-> SLeft).
    std::vector<std::string> keys = {"xdotool",
                                     "mousemove",
                                     "600",
                                     "500",
                                     "key",
                                     "--delay",
                                     std::to_string(1000 / kKeysPerSecond)};
    // Types for two seconds less than the run: with 60 s, 580 keys at 100 ms each take about 58 s.
    // Started one second in, they end before the game is stopped at about 61 s.
    for (int i = 0; i < (options_.seconds - 2) * kKeysPerSecond; ++i) {
      keys.push_back(i % 2 ? "Right" : "Left");
    }
    const pid_t typist = Spawn(keys, Log());
    SleepFor(std::chrono::seconds(options_.seconds));
    // Must be read while the game still runs, because its /proc entry goes away with it.
    gamePeakRssKib_ =
        std::max(gamePeakRssKib_, static_cast<double>(bench::PeakRssKib(ProcStatus(game))));
    if (game) kill(game, SIGTERM);
    if (game) WaitFor(game, std::chrono::seconds(10));
    if (typist) WaitFor(typist, std::chrono::seconds(5));
    // A typist killed between press and release would leave the key held, auto-repeating
    // into every later run on this server.
    if (const pid_t release = Spawn({"xdotool", "keyup", "Left", "keyup", "Right"}, Log())) {
      WaitFor(release, std::chrono::seconds(5));
    }
    // Read only after the game has been told to stop and waited for, so that a report written on
    // the way out is complete.
    const bench::Report figures = bench::Report::Read(report);
    auto get = [&figures](const std::string& name) { return figures.Get(name).value_or(kNaN); };

    // The ratio in this row compares the distances from 50 ms, not the periods themselves: 50.01
    // ms against 50.2 ms is 0.01 / 0.2, shown as "1/20".
    const double period = get("tick.mean_period_ms"), refPeriod = get("ref.mean_period_ms");
    const std::string over =
        Format("%.0f ticks", get("tick.count")) + Format(" (reference %.0f)", get("ref.count"));
    rows.push_back({"1", "world tick: mean period (error vs 50 ms)",
                    Format("%.4f ms", period) + " (" + Signed(period - 50, "%.4f") + ")",
                    Format("%.4f ms", refPeriod) + " (" + Signed(refPeriod - 50, "%.4f") + ")",
                    Ratio(std::fabs(period - 50), std::fabs(refPeriod - 50)), "within 0.05 ms",
                    Judge(period, [](double ms) { return std::fabs(ms - 50) < 0.05; }),
                    over + ", reference: a thread sleeping 50 ms from each wake, in the same "
                           "process"});
    const double drift = get("tick.drift_ms"), refDrift = get("ref.drift_ms");
    rows.push_back({"1", "world tick: drift at the end of the run", Signed(drift, "%.3f") + " ms",
                    Signed(refDrift, "%.3f") + " ms", Ratio(std::fabs(drift), std::fabs(refDrift)),
                    "within 2 ms", Judge(drift, [](double ms) { return std::fabs(ms) < 2; }),
                    "last tick against the grid of the first, over " +
                        std::to_string(options_.seconds) + " s"});
    // Builds the three-part cell for either "tick." or "ref."; a missing figure shows as "n/a" in
    // its own place. Only the 99th percentile is judged.
    auto lateness = [&get](const std::string& prefix) {
      return Format("%.3f", get(prefix + "late_p50_ms")) + " / " +
             Format("%.3f", get(prefix + "late_p99_ms")) + " / " +
             Format("%.3f", get(prefix + "late_max_ms")) + " ms";
    };
    const double p99 = get("tick.late_p99_ms");
    rows.push_back({"1", "world tick: lateness p50 / p99 / max", lateness("tick."),
                    lateness("ref."), Ratio(p99, get("ref.late_p99_ms")), "p99 < 2 ms",
                    Judge(p99, [](double ms) { return ms < 2; }),
                    "handled minus due; the reference's deadlines are its own 50 ms grid"});
    // Only bursts decide the result; dropped ticks are shown beside them without a target.
    const double bursts = get("tick.bursts");
    rows.push_back({"1", "world tick: dropped ticks / bursts",
                    Format("%.0f", get("tick.dropped")) + " / " + Format("%.0f", bursts),
                    Format("%.0f", get("ref.dropped")) + " / " + Format("%.0f", get("ref.bursts")),
                    "", "no burst", Judge(bursts, [](double n) { return n == 0; }),
                    "burst: a tick less than 25 ms after the one before"});

    const double inputP99 = get("input.p99_ms");
    rows.push_back(
        {"3", "input: key read -> new pose presented, p50 / p99 / max",
         Format("%.3f", get("input.p50_ms")) + " / " + Format("%.3f", inputP99) + " / " +
             Format("%.3f", get("input.max_ms")) + " ms",
         "", "", "p99 < 5 ms", Judge(inputP99, [](double ms) { return ms < 5; }),
         Format("%.0f", get("input.count")) +
             Format(" of %.0f key presses from xdotool turned the skier", get("input.keys")) +
             " (a crash or a jump had locked the keys for the rest); " +
             Format("%.0f turned it without a frame", get("input.without_frame"))});
    // The game's own account of its peak, next to the one read from /proc above. Cpu takes the
    // larger of the two.
    playPeakRssKib_ = get("peak_rss_kib");
  }

  // 2. CPU use over the timed window, game and X server, and the peak RSS that goes with it.
  void Cpu(std::vector<Row>& rows) {
    // The three floors that do not depend on the game are measured once and shared by the cases
    // below. The dirty-rectangle floor needs the game's frame figures, so it is measured inside
    // the loop.
    const Measured floor = Measure("bare SDL2 program", {Bin("zolvar-bench-bare")});
    // What any program pays that wakes every 50 ms through SDL's event wait and does nothing.
    const Measured wakeFloor = Measure("bare SDL2 program waking every 50 ms",
                                       {Bin("zolvar-bench-bare"), "--wake-every-ms", "50"});
    // What drawing the whole window 20 times a second costs at the least.
    const Measured fullFloor =
        Measure("bare SDL2 program redrawing the whole window at 20 frames a second",
                {Bin("zolvar-bench-bare"), "--full-redraw"});
    // hold goes to the game's --hold option, and speed picks the "speed.N." figures out of its
    // report, so the two must describe the same pose.
    struct Case {
      const char* figure;
      const char* hold;
      int speed;
      double targetPct;
    };
    const Case cases[] = {{"CPU: standing still (SXLeft, Speed 0)", "stand", 0, 0.3},
                          {"CPU: scrolling at Speed 200 (SDown)", "down", 200, 1.0},
                          {"CPU: scrolling at Speed 500 (SFast)", "fast", 500, 1.0}};
    for (const Case& c : cases) {
      const Measured game = Measure(std::string("game, ") + c.hold,
                                    {Bin("zolvar-bench-game"), "--hold", c.hold, "--warmup-ms",
                                     std::to_string(kWarmupMs), "--report", "@report"});
      const std::string speed = "speed." + std::to_string(c.speed) + ".";
      const double atSpeed = game.figures.Get(speed + "cpu_pct").value_or(kNaN);
      auto figure = [&game](const char* name) { return game.figures.Get(name).value_or(kNaN); };
      // Shows how much of the run the game really spent in the pose: 1140 of 1200 ticks give 95 %.
      // A missing count for that Speed is taken as 0, while a missing total makes the share "n/a".
      const double share =
          100.0 * game.figures.Get(speed + "ticks").value_or(0) / figure("speed.all.ticks");
      const double target = c.targetPct;
      const std::string absolute = "< " + Format("%.1f", target) + " % of a core";
      std::string notes = Format("%.3f %% over the ticks at that Speed", atSpeed) +
                          Format(" (%.0f %% of them)", share) +
                          Format("; %.0f crashes", figure("crashes"));
      // Against its floor the game must hold both over the whole run and over the ticks at
      // that Speed (crashes stop the course for a while, which costs less).
      auto judge = [&](const Measured& against, double maxRatio) {
        // Both limits must hold. With a target of 1.0 %, a floor of 0.5 % and a ratio of 1.2, the
        // game may use at most 0.6 %, so 0.7 % misses although it is under the target. A floor
        // that could not be measured is NaN, fails the comparison and gives a miss.
        return Judge(std::max(game.cpuPct, atSpeed),
                     [&](double pct) { return pct < target && pct <= maxRatio * against.cpuPct; });
      };
      // A standing skier is held against the program that only wakes up. The continue skips the
      // redraw and compose rows, which apply to scrolling.
      if (c.speed == 0) {
        rows.push_back({"2", c.figure, Format("%.3f %%", game.cpuPct),
                        Format("%.3f %%", wakeFloor.cpuPct), Ratio(game.cpuPct, wakeFloor.cpuPct),
                        absolute + ", <= 1.1x", judge(wakeFloor, 1.1),
                        notes + Format("; X server %.3f %%", game.xvfbPct) +
                            "; reference: bare SDL2 waking every 50 ms" +
                            Format(" (its X server %.3f %%)", wakeFloor.xvfbPct) +
                            Format("; bare SDL2 waiting only: %.3f %%", floor.cpuPct)});
        continue;
      }
      // The dirty-rectangle floor presents as many pixels in as many rectangles as the game did.
      const double framePx = figure("frame.px");
      // The average per frame can be a fraction, but the bare program is given a whole number of
      // at least one: 2.6 becomes 3 and 0.3 becomes 1.
      const int frameRects = std::max(1, static_cast<int>(std::lround(figure("frame.rects"))));
      // Without a pixel count there is nothing to imitate, so the run is skipped. The empty
      // Measured holds NaN, which makes the reference "n/a" and the row a miss.
      const Measured dirtyFloor =
          std::isnan(framePx)
              ? Measured{}
              : Measure("bare SDL2 program presenting " + Format("%.0f", framePx) + " px in " +
                            std::to_string(frameRects) + " rectangles at 20 frames a second",
                        {Bin("zolvar-bench-bare"), "--present-px", Format("%.0f", framePx),
                         "--rects", std::to_string(frameRects), "--report", "@report"});
      rows.push_back(
          {"2", c.figure, Format("%.3f %%", game.cpuPct), Format("%.3f %%", dirtyFloor.cpuPct),
           Ratio(game.cpuPct, dirtyFloor.cpuPct), absolute + ", <= 1.2x", judge(dirtyFloor, 1.2),
           notes + Format(" (%.2fx the reference)", atSpeed / dirtyFloor.cpuPct) +
               "; reference: bare SDL2 presenting as many pixels in as many rectangles from a "
               "prepared buffer at 20 frames a second (dirty-rectangle floor)" +
               Format("; X server %.3f %%", game.xvfbPct) +
               Format(" (reference's %.3f %%)", dirtyFloor.xvfbPct)});
      rows.push_back(
          {"2", "CPU: scrolling at Speed " + std::to_string(c.speed) + " against a full redraw",
           Format("%.3f %%", game.cpuPct), Format("%.3f %%", fullFloor.cpuPct),
           Ratio(game.cpuPct, fullFloor.cpuPct), "< 0.5x",
           Judge(std::max(game.cpuPct, atSpeed),
                 [&](double pct) { return pct < 0.5 * fullFloor.cpuPct; }),
           "reference: bare SDL2 copying and presenting the whole window from a prepared buffer "
           "at 20 frames a second (full-redraw floor)" +
               Format("; X server %.3f %%", game.xvfbPct) +
               Format(" (reference's %.3f %%)", fullFloor.xvfbPct)});
      // Judged on the absolute cost per pixel; the ratio to the plain copy is only shown.
      const double nsPerPx = figure("frame.compose_ns_per_px_p50");
      const double copyNsPerPx = dirtyFloor.figures.Get("copy_ns_per_px_p50").value_or(kNaN);
      rows.push_back(
          {"2", "compose at Speed " + std::to_string(c.speed) + ": CPU per pixel, median of frames",
           Format("%.3f ns", nsPerPx), Format("%.3f ns", copyNsPerPx), Ratio(nsPerPx, copyNsPerPx),
           "<= 1 ns", Judge(nsPerPx, [](double ns) { return ns <= 1; }),
           "reference: the dirty-rectangle floor copying its frame from the prepared buffer; " +
               Format("per frame %.0f px", framePx) +
               Format(" in %.1f rectangles, CPU ", figure("frame.rects")) +
               Format("%.0f us composing + ", figure("frame.compose_cpu_us")) +
               Format("%.0f us presenting", figure("frame.present_cpu_us"))});
    }
    // Has no target, but still has to run before the memory row below, because Measure adds its
    // peak to gamePeakRssKib_.
    const Measured shipped = Measure("zolvar as built, no keys", {Bin("zolvar")});
    rows.push_back({"2", "CPU: zolvar as built, no keys (SDown, crashes)",
                    Format("%.3f %%", shipped.cpuPct), Format("%.3f %%", floor.cpuPct),
                    Ratio(shipped.cpuPct, floor.cpuPct), "", "",
                    "the game's own binary, no probes: compare with Speed 200" +
                        Format("; X server %.3f %%", shipped.xvfbPct)});

    // If the report from Play had no peak, playPeakRssKib_ is NaN; std::max then keeps its first
    // argument, so the peak gathered from /proc survives.
    gamePeakRssKib_ = std::max<double>(gamePeakRssKib_, playPeakRssKib_);
    // Kibibytes to decimal megabytes: 20000 KiB are 20.48 MB, and the 30 MB limit lies at about
    // 29297 KiB.
    const double peakMb = gamePeakRssKib_ * 1024 / 1e6, bareMb = floor.peakRssKib * 1024 / 1e6;
    rows.push_back(
        {"4", "peak RSS over a whole run", Format("%.1f MB", peakMb), Format("%.1f MB", bareMb),
         Ratio(peakMb, bareMb), "< 30 MB", Judge(peakMb, [](double mb) { return mb < 30; }),
         Format("at start-up %.1f MB", startupRssKib_ * 1024 / 1e6) +
             Format(" (bare %.1f MB); VmHWM, 1 MB = 10^6 bytes", bareStartupRssKib_ * 1024 / 1e6)});
  }

  // Everything starts as NaN, so a program that did not start or a reading that failed shows up as
  // "n/a" and misses its target.
  struct Measured {
    double cpuPct = kNaN;
    double xvfbPct = kNaN;
    double peakRssKib = kNaN;
    bench::Report figures;
  };

  // Starts the program, lets it settle, measures its CPU and the X server's over the timed
  // window, then ends it with SIGTERM and reads its report ("@report" in argv is its path).
  Measured Measure(const std::string& what, std::vector<std::string> argv) {
    Progress("CPU, " + what + ", " + std::to_string(options_.seconds) + " s");
    const fs::path report = Work("cpu.txt");
    // All measurements share this path. A program that writes no report, such as one started
    // without "@report", must not inherit the figures of the one before.
    fs::remove(report);
    for (std::string& arg : argv) {
      if (arg == "@report") arg = report.string();
    }
    Measured measured;
    const pid_t pid = Spawn(argv, Log());
    if (!pid) return measured;
    SleepFor(kWarmup);
    // Both ends read the counters in the same order, game, X server, then clock, so the small
    // delays between the readings largely cancel out in the differences.
    const std::int64_t cpu0 = CpuNs(pid), xvfb0 = XvfbCpuNs(), wall0 = bench::MonotonicNs();
    SleepFor(std::chrono::seconds(options_.seconds));
    const std::int64_t cpu1 = CpuNs(pid), xvfb1 = XvfbCpuNs(), wall1 = bench::MonotonicNs();
    // Has to come before the SIGTERM, as /proc no longer describes the process once it has ended
    // and been reaped.
    measured.peakRssKib = static_cast<double>(bench::PeakRssKib(ProcStatus(pid)));
    kill(pid, SIGTERM);
    WaitFor(pid, std::chrono::seconds(10));
    const double wallNs = static_cast<double>(wall1 - wall0);
    // Percent of one core, summed over all threads, so it can exceed 100. For example, 180 ms of
    // CPU in 60 s is 0.3 %. A reading of -1 leaves the figure at NaN.
    if (cpu0 >= 0 && cpu1 >= 0) measured.cpuPct = 100.0 * static_cast<double>(cpu1 - cpu0) / wallNs;
    if (xvfb0 >= 0 && xvfb1 >= 0) {
      measured.xvfbPct = 100.0 * static_cast<double>(xvfb1 - xvfb0) / wallNs;
    }
    measured.figures = bench::Report::Read(report);
    // The bare program is the reference, so its memory must not raise the game's peak. Every other
    // program measured here counts as the game.
    if (argv[0] != Bin("zolvar-bench-bare")) {
      gamePeakRssKib_ = std::max(gamePeakRssKib_, measured.peakRssKib);
    }
    return measured;
  }

  std::int64_t XvfbCpuNs() const { return options_.xvfbPid ? CpuNs(options_.xvfbPid) : -1; }
  static std::string ProcStatus(pid_t pid) { return "/proc/" + std::to_string(pid) + "/status"; }

  // Percentile returns 0 for an empty list, which would pass as a perfect start-up time, so NaN is
  // returned instead. With an even number of values, nearest rank gives the lower of the middle
  // two, not their mean.
  static double Median(std::vector<double> values) {
    return values.empty() ? kNaN : bench::Percentile(std::move(values), 50);
  }
  static double Max(const std::vector<double>& values) {
    return values.empty() ? kNaN : bench::Percentile(values, 100);
  }

  Options options_;
  double startupRssKib_ = kNaN, bareStartupRssKib_ = kNaN;
  // Running maxima start at 0, not NaN: std::max with NaN as its first argument returns NaN, so
  // the peak would never rise.
  double playPeakRssKib_ = 0, gamePeakRssKib_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  Options options;
  // By default the programs are looked for beside this one; --bin replaces the folder.
  options.bin = fs::absolute(argv[0]).parent_path();
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--bin" && hasValue) {
      options.bin = argv[++i];
    } else if (arg == "--seconds" && hasValue) {
      // Three is the least that leaves any keys to type, because Play types for two seconds less
      // than this: 3 s gives 10 keys, 2 s would give none.
      options.seconds = std::max(3, std::stoi(argv[++i]));
    } else if (arg == "--startup-runs" && hasValue) {
      // At least one run, so that the start-up loop is never skipped.
      options.startupRuns = std::max(1, std::stoi(argv[++i]));
    } else if (arg == "--xvfb-pid" && hasValue) {
      options.xvfbPid = std::stoi(argv[++i]);
    } else {
      std::fprintf(stderr,
                   "usage: zolvar-bench-suite [--bin DIR] [--seconds S] [--startup-runs N] "
                   "[--xvfb-pid PID]\n");
      return 2;
    }
  }
  // mkdtemp writes the chosen name over the X characters, so this must be a writable array. A
  // fresh folder also means that no reports from an earlier suite run can be read by mistake.
  char scratch[] = "/tmp/zolvar-bench.XXXXXX";
  if (mkdtemp(scratch) == nullptr) {
    std::perror("zolvar-bench-suite: mkdtemp");
    return 1;
  }
  options.work = scratch;
  const bool met = Suite(options).Run();
  // The folder is left in place so that the log can still be read afterwards. The message goes to
  // stderr, which keeps the table on stdout free of other text.
  std::fprintf(stderr, "zolvar-bench-suite: the programs' output is in %s/programs.log\n", scratch);
  return met ? 0 : 1;
}
