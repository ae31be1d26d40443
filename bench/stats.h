// stats.h -- the arithmetic behind every printed figure: clocks, percentiles, tick series and
// the "name value" report files the benchmark programs hand to the suite.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace bench {

// CLOCK_MONOTONIC in nanoseconds: the one clock that every process on the machine shares, so a
// time taken before exec can be compared with one taken in the child.
std::int64_t MonotonicNs();

// Nearest-rank percentile (0 < percent <= 100) of the values; 0 when there are none.
double Percentile(std::vector<double> values, double percent);

// What a series of periodic ticks says about the timer that made them.
struct TickFigures {
  int ticks = 0;
  double meanPeriodMs = 0;  // (last - first) / (ticks - 1), dropped periods included
  double driftMs = 0;       // how far the last tick strayed from the grid of the first
  double lateP50Ms = 0, lateP99Ms = 0, lateMaxMs = 0;  // handled - due, per tick
  int dropped = 0;  // grid points that got no tick (a gap of k periods drops k - 1)
  int bursts = 0;   // ticks that followed the one before by less than half a period
};

// handledUs[i]: when tick i was handled; dueUs[i]: when it was due, on the same clock.
// stampUs[i]: when tick i was handled on the clock used for periods and drift (the same as
// handledUs, or an independent reading of the same moment). All three have the same length.
TickFigures AnalyseTicks(const std::vector<std::int64_t>& handledUs,
                         const std::vector<std::int64_t>& dueUs,
                         const std::vector<std::int64_t>& stampUs, std::int64_t periodUs);

// Adds the figures to a report under prefix ("tick." gives "tick.mean_period_ms" ...).
class Report;
void AddTickFigures(Report& report, const std::string& prefix, const TickFigures& figures);

// A benchmark program's figures: one "name value" line each, names without spaces.
class Report {
 public:
  void Set(const std::string& name, double value) { values_[name] = value; }
  std::optional<double> Get(const std::string& name) const;
  // Writes every figure to path; false if the file could not be written.
  bool Write(const std::string& path) const;
  // Reads a file written by Write; a missing or unreadable file gives an empty report.
  static Report Read(const std::string& path);
  const std::map<std::string, double>& Values() const { return values_; }

 private:
  std::map<std::string, double> values_;
};

// The peak resident set of this process so far (VmHWM), in kibibytes; 0 if unknown.
std::int64_t PeakRssKib(const std::string& procStatusPath = "/proc/self/status");

}  // namespace bench
