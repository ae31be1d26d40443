// scenario.cpp -- a strict line-by-line reader: anything it does not understand is an error.
#include "tools/replay/scenario.h"

#include <cstdlib>
#include <limits>
#include <optional>
#include <sstream>

namespace replay {

namespace {

// Virtual times are capped far beyond any sensible run so that microseconds never overflow.
constexpr std::uint64_t kMaxTimeMs = 1000000000000ull;  // about 31 years
constexpr const char* kTimeRule =
    "time must be a number of milliseconds up to 1000000000000, with at most three decimals";

std::vector<std::string> SplitWords(const std::string& line) {
  std::vector<std::string> words;
  std::string word;
  for (char c : line) {
    if (c == ' ' || c == '\t' || c == '\r') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

// Plain decimal digits only: no sign, no spaces, no exponent.
std::optional<std::uint64_t> ParseDigits(const std::string& word, std::uint64_t max) {
  if (word.empty() || word.size() > 40) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : word) {
    if (c < '0' || c > '9') return std::nullopt;
    const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
    if (value > (max - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

// Milliseconds with up to three decimals (the clock counts microseconds): 1500, 1500.25.
std::optional<std::int64_t> ParseTimeUs(const std::string& word) {
  const std::size_t dot = word.find('.');
  const auto wholeMs = ParseDigits(word.substr(0, dot), kMaxTimeMs);
  if (!wholeMs) return std::nullopt;
  std::int64_t us = static_cast<std::int64_t>(*wholeMs) * 1000;
  if (dot == std::string::npos) return us;
  const std::string decimals = word.substr(dot + 1);
  if (decimals.empty() || decimals.size() > 3) return std::nullopt;
  const auto fraction = ParseDigits(decimals, 999);
  if (!fraction) return std::nullopt;
  const std::int64_t scale[] = {100, 10, 1};
  us += static_cast<std::int64_t>(*fraction) * scale[decimals.size() - 1];
  if (us > static_cast<std::int64_t>(kMaxTimeMs) * 1000) return std::nullopt;
  return us;
}

bool AllDigits(const std::string& word) {
  if (word.empty()) return false;
  for (char c : word) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// A decimal fraction such as 0.25, 0 or .5, which must lie in [0, 1) once read.
std::optional<double> ParseFraction(const std::string& word) {
  const std::size_t dot = word.find('.');
  const std::string whole = word.substr(0, dot);
  const std::string fraction = dot == std::string::npos ? "" : word.substr(dot + 1);
  if (whole.empty() && fraction.empty()) return std::nullopt;
  if (!whole.empty() && !AllDigits(whole)) return std::nullopt;
  if (dot != std::string::npos && !AllDigits(fraction)) return std::nullopt;
  if (word.size() > 400) return std::nullopt;
  const double value = std::strtod(word.c_str(), nullptr);
  if (!(value >= 0.0 && value < 1.0)) return std::nullopt;
  return value;
}

}  // namespace

const char* const kTimerNames[5] = {"MoveTimer", "SpeedCheck", "FlipTimer", "JumpTimer",
                                    "Crashtimer"};

std::variant<Scenario, ScenarioError> ParseScenario(const std::string& text) {
  Scenario scenario;
  bool sawAt = false;
  bool sawUntil = false;
  std::int64_t lastAtUs = 0;
  std::istringstream lines(text);
  std::string line;
  int lineNumber = 0;
  auto error = [&](std::string message) { return ScenarioError{lineNumber, std::move(message)}; };

  while (std::getline(lines, line)) {
    ++lineNumber;
    const std::size_t hash = line.find('#');
    if (hash != std::string::npos) line.resize(hash);
    const std::vector<std::string> words = SplitWords(line);
    if (words.empty()) continue;
    if (sawUntil) return error("nothing but comments may follow 'until'");
    const std::string& directive = words[0];

    if (directive == "screen") {
      if (words.size() != 2) return error("'screen' takes one width in pixels");
      if (sawAt) return error("'screen' must come before any 'at' line");
      const auto width = ParseDigits(words[1], 100000);
      if (!width) return error("screen width must be a number from 0 to 100000");
      scenario.screenWidthPx = static_cast<int>(*width);
    } else if (directive == "seed") {
      if (words.size() != 2) return error("'seed' takes one number");
      const auto seed = ParseDigits(words[1], std::numeric_limits<std::uint64_t>::max());
      if (!seed) return error("seed must be a number from 0 to 18446744073709551615");
      scenario.seed = *seed;
    } else if (directive == "random") {
      if (words.size() < 2) return error("'random' takes one or more values in [0, 1)");
      for (std::size_t i = 1; i < words.size(); ++i) {
        const auto value = ParseFraction(words[i]);
        if (!value) return error("random value '" + words[i] + "' is not a decimal in [0, 1)");
        scenario.randomValues.push_back(*value);
      }
    } else if (directive == "at") {
      if (words.size() < 3) return error("'at' takes a time and an event");
      const auto timeUs = ParseTimeUs(words[1]);
      if (!timeUs) return error(kTimeRule);
      ScenarioEvent event;
      event.timeUs = *timeUs;
      if (sawAt && event.timeUs < lastAtUs) return error("time goes back");
      if (words[2] == "key") {
        if (words.size() != 4 && words.size() != 6) {
          return error("expected 'at MS key CODE' or 'at MS key CODE shift S'");
        }
        const auto code = ParseDigits(words[3], 65535);
        if (!code) return error("key code must be a number from 0 to 65535");
        event.kind = ScenarioEvent::Kind::kKey;
        event.keyCode = static_cast<std::uint16_t>(*code);
        if (words.size() == 6) {
          if (words[4] != "shift") return error("expected 'shift' after the key code");
          const auto shift = ParseDigits(words[5], 65535);
          if (!shift) return error("shift state must be a number from 0 to 65535");
          event.shift = static_cast<std::uint16_t>(*shift);
        }
      } else if (words[2] == "click") {
        if (words.size() != 4 || words[3] != "Quit") return error("expected 'at MS click Quit'");
        event.kind = ScenarioEvent::Kind::kClickQuit;
      } else if (words[2] == "drop") {
        if (words.size() != 5) return error("expected 'at MS drop TIMER UNTIL_MS'");
        bool known = false;
        for (const char* name : kTimerNames) known = known || words[3] == name;
        if (!known) {
          return error("unknown timer '" + words[3] +
                       "' (MoveTimer, SpeedCheck, FlipTimer, JumpTimer or Crashtimer)");
        }
        const auto untilUs = ParseTimeUs(words[4]);
        if (!untilUs) return error(kTimeRule);
        if (*untilUs <= event.timeUs) return error("ticks can only be dropped after the tick");
        event.kind = ScenarioEvent::Kind::kDropTicks;
        event.timerName = words[3];
        event.untilUs = *untilUs;
      } else {
        return error("unknown event '" + words[2] + "' (expected 'key', 'click' or 'drop')");
      }
      sawAt = true;
      lastAtUs = event.timeUs;
      scenario.events.push_back(event);
    } else if (directive == "until") {
      if (words.size() != 2) return error("'until' takes one time");
      const auto untilUs = ParseTimeUs(words[1]);
      if (!untilUs) return error(kTimeRule);
      scenario.untilUs = *untilUs;
      sawUntil = true;
    } else {
      return error("unknown directive '" + directive + "'");
    }
  }
  if (!sawUntil) {
    return ScenarioError{lineNumber == 0 ? 1 : lineNumber, "missing 'until' line at the end"};
  }
  return scenario;
}

}  // namespace replay
