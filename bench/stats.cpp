// stats.cpp -- percentiles, tick-series figures and report files for the benchmark programs.
#include "bench/stats.h"

#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace bench {

namespace {
// Ticks arrive in microseconds and every figure leaves in milliseconds; dividing by a double keeps
// the fraction, so 1500 us gives 1.5 ms.
constexpr double kUsPerMs = 1000.0;
}

std::int64_t MonotonicNs() {
  // The seconds are widened to 64 bits before the multiplication, so the product cannot overflow a
  // narrower time type.
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return std::int64_t{now.tv_sec} * 1000000000 + now.tv_nsec;
}

// Takes its own copy because sorting reorders it. Of 15 values, percent 50 gives rank ceil(7.5) =
// 8, so index 7. Of 4 values it gives rank 2, the lower of the middle two, with no averaging.
double Percentile(std::vector<double> values, double percent) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  // Nearest rank: the smallest value that at least `percent` of the values do not exceed.
  const double rank = std::ceil(percent / 100.0 * static_cast<double>(values.size()));
  // Ranks count from 1 and indexes from 0; the lower bound of 1 keeps the subtraction from
  // wrapping below zero.
  const std::size_t index = static_cast<std::size_t>(std::max(1.0, rank)) - 1;
  return values[std::min(index, values.size() - 1)];
}

TickFigures AnalyseTicks(const std::vector<std::int64_t>& handledUs,
                         const std::vector<std::int64_t>& dueUs,
                         const std::vector<std::int64_t>& stampUs, std::int64_t periodUs) {
  TickFigures figures;
  // The shortest series sets the count, so no index below can run past an end.
  const std::size_t count = std::min({handledUs.size(), dueUs.size(), stampUs.size()});
  figures.ticks = static_cast<int>(count);
  if (count == 0) return figures;

  std::vector<double> latenessMs;
  latenessMs.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    latenessMs.push_back(static_cast<double>(handledUs[i] - dueUs[i]) / kUsPerMs);
  }
  figures.lateP50Ms = Percentile(latenessMs, 50);
  figures.lateP99Ms = Percentile(latenessMs, 99);
  figures.lateMaxMs = Percentile(latenessMs, 100);
  // One tick has a lateness but no gap, and the mean below would divide by zero.
  if (count < 2) return figures;

  const std::int64_t spanUs = stampUs[count - 1] - stampUs[0];
  // Stamps 0, 50100 and 100300 us give a mean of 50.15 ms; with due times 0, 50000 and 100000 the
  // drift is 0.3 ms.
  figures.meanPeriodMs = static_cast<double>(spanUs) / kUsPerMs / static_cast<double>(count - 1);
  // The grid of the first tick says where the last one belonged; a timer that keeps its grid
  // ends where it started relative to it, one that re-schedules from its wake-ups falls behind.
  figures.driftMs = static_cast<double>(spanUs - (dueUs[count - 1] - dueUs[0])) / kUsPerMs;
  for (std::size_t i = 1; i < count; ++i) {
    const std::int64_t gapUs = stampUs[i] - stampUs[i - 1];
    // Doubling the gap avoids halving an odd period. At 50000 us, a gap of 24000 is a burst and
    // one of 25000 is not.
    if (2 * gapUs < periodUs) ++figures.bursts;
    // Rounding to whole periods absorbs jitter: 151000 / 50000 rounds to 3 and counts 2 dropped,
    // while 74000 rounds to 1 and counts none.
    const auto periods = std::llround(static_cast<double>(gapUs) / static_cast<double>(periodUs));
    if (periods > 1) figures.dropped += static_cast<int>(periods - 1);
  }
  return figures;
}

// The prefix brings its own dot. Play in bench/suite.cpp spells these names again as literals, so
// rename them in both places.
void AddTickFigures(Report& report, const std::string& prefix, const TickFigures& figures) {
  report.Set(prefix + "count", figures.ticks);
  report.Set(prefix + "mean_period_ms", figures.meanPeriodMs);
  report.Set(prefix + "drift_ms", figures.driftMs);
  report.Set(prefix + "late_p50_ms", figures.lateP50Ms);
  report.Set(prefix + "late_p99_ms", figures.lateP99Ms);
  report.Set(prefix + "late_max_ms", figures.lateMaxMs);
  report.Set(prefix + "dropped", figures.dropped);
  report.Set(prefix + "bursts", figures.bursts);
}

// An empty result keeps a figure that was not recorded apart from one that is really 0.
std::optional<double> Report::Get(const std::string& name) const {
  const auto found = values_.find(name);
  if (found == values_.end()) return std::nullopt;
  return found->second;
}

bool Report::Write(const std::string& path) const {
  std::ofstream file(path);
  for (const auto& [name, value] : values_) {
    char text[64];
    std::snprintf(text, sizeof text, "%.9g", value);
    file << name << ' ' << text << '\n';
  }
  return static_cast<bool>(file);
}

Report Report::Read(const std::string& path) {
  // Reading ends at the first pair that does not parse and keeps those before it. A name given
  // twice keeps its last value.
  Report report;
  std::ifstream file(path);
  std::string name;
  double value = 0;
  while (file >> name >> value) report.Set(name, value);
  return report;
}

std::int64_t PeakRssKib(const std::string& procStatusPath) {
  std::ifstream status(procStatusPath);
  std::string line;
  while (std::getline(status, line)) {
    // The match must be at the start of the line. The number follows the six-character label after
    // blanks, which the extraction skips; the unit after it stays unread.
    if (line.rfind("VmHWM:", 0) == 0) {
      std::istringstream fields(line.substr(6));
      std::int64_t kib = 0;
      fields >> kib;
      return kib;
    }
  }
  return 0;
}

}  // namespace bench
