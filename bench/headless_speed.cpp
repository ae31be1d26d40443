// headless_speed.cpp -- zolvar-bench-headless: how much game time the replay runner plays per
// second of wall-clock time, without its trace and with it.
//
//   zolvar-bench-headless --report FILE [--min-seconds S]
//
// Plays one scenario through the runner's own loop (replay::Run) again and again for at least
// S seconds (default 2) each way: ten minutes of a player steering, a key every 250 ms. The
// trace goes to /dev/null through a file stream, as the runner's would when redirected there.
// Figures: headless.notrace_x and headless.trace_x (game time / wall time), headless.events
// (events one playthrough handles), headless.notrace_ns_per_event.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "bench/stats.h"
#include "platform/key_codes.h"
#include "tools/replay/replay.h"

namespace {

constexpr std::int64_t kScenarioMs = 10 * 60 * 1000;
constexpr std::int64_t kKeyEveryMs = 250;

// Left, Right, Down and back: every pose of the steering line comes up, and the skier drifts
// both ways, meets trees, ramps and gates, and sometimes crashes.
replay::Scenario SteeringScenario() {
  using platform::kKeyDown, platform::kKeyLeft, platform::kKeyRight;
  constexpr std::uint16_t kKeys[] = {kKeyLeft, kKeyRight, kKeyDown, kKeyRight, kKeyLeft,
                                     kKeyDown, kKeyLeft,  kKeyLeft, kKeyRight, kKeyRight};
  replay::Scenario scenario;
  std::size_t next = 0;
  for (std::int64_t t = 1000; t < kScenarioMs; t += kKeyEveryMs) {
    replay::ScenarioEvent press;
    press.timeUs = t * 1000;
    press.keyCode = kKeys[next++ % (sizeof kKeys / sizeof kKeys[0])];
    scenario.events.push_back(press);
  }
  scenario.untilUs = kScenarioMs * 1000;
  return scenario;
}

struct Speed {
  double gameTimePerWallTime = 0;
  double nsPerPlaythrough = 0;
};

Speed Measure(const replay::Scenario& scenario, bool trace, double minSeconds) {
  const replay::RunOptions options{trace, ""};
  std::ofstream sink("/dev/null");
  int playthroughs = 0;
  const auto start = std::chrono::steady_clock::now();
  std::chrono::duration<double> elapsed{};
  do {
    replay::Run(scenario, options, sink);
    ++playthroughs;
    elapsed = std::chrono::steady_clock::now() - start;
  } while (elapsed.count() < minSeconds);
  const double gameSeconds = static_cast<double>(kScenarioMs) / 1000.0 * playthroughs;
  return {gameSeconds / elapsed.count(), elapsed.count() * 1e9 / playthroughs};
}

}  // namespace

int main(int argc, char** argv) {
  std::string reportPath;
  double minSeconds = 2;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--report" && i + 1 < argc) {
      reportPath = argv[++i];
    } else if (arg == "--min-seconds" && i + 1 < argc) {
      minSeconds = std::stod(argv[++i]);
    } else {
      std::fprintf(stderr, "usage: zolvar-bench-headless --report FILE [--min-seconds S]\n");
      return 2;
    }
  }
  const replay::Scenario scenario = SteeringScenario();
  int events = 0;
  std::ostringstream unused;
  replay::Run(scenario, {false, ""}, unused,
              [&events](const SkiForm&, const std::string&) { ++events; });

  const Speed bare = Measure(scenario, false, minSeconds);
  const Speed traced = Measure(scenario, true, minSeconds);
  bench::Report report;
  report.Set("headless.notrace_x", bare.gameTimePerWallTime);
  report.Set("headless.trace_x", traced.gameTimePerWallTime);
  report.Set("headless.events", events);
  report.Set("headless.notrace_ns_per_event", bare.nsPerPlaythrough / events);
  std::printf("no trace: %.0fx real time, with trace: %.0fx real time (%d events per %llds)\n",
              bare.gameTimePerWallTime, traced.gameTimePerWallTime, events,
              static_cast<long long>(kScenarioMs / 1000));
  if (!reportPath.empty() && !report.Write(reportPath)) return 1;
  return 0;
}
