// rule_watch.h -- the rules every event must leave intact, checked after each one by zolvar-soak
// and by the course soak test.
//
// The watch keeps what the last event left (a snapshot of the whole game) and compares the next
// one with it: whole-twip positions, counters that only grow and read as plain numbers, the five
// speeds, a skier that always shows a slot's picture and never moves, scenery that stays within
// its rows, wraps at the sides and comes back where the rules put it, keys that act exactly as
// the steering tables say, keys never locked for longer than the longest pose timer allows, and
// a world that stops only through the finish stop.
#pragma once

#include <array>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>

#include "platform/key_codes.h"
#include "window/form_roster.h"
#include "window/ski_form.h"

namespace soak {

// The virtual key codes the game acts on (platform/key_codes.h), by short names.
constexpr std::uint16_t kSpace = platform::kKeySpace;
constexpr std::uint16_t kLeft = platform::kKeyLeft;
constexpr std::uint16_t kRight = platform::kKeyRight;
constexpr std::uint16_t kDown = platform::kKeyDown;

// A key press as the platform delivered it.
struct KeyPress {
  std::uint16_t code = 0;
  std::uint16_t shift = 0;
};

// Everything an event may change, as far as the rules can tell.
struct Snapshot {
  struct TimerState {
    bool enabled = false;
    int intervalMs = 0;
    std::int64_t dueUs = 0;
  };
  const platform::PictureObject* skier = nullptr;
  std::optional<std::string> pose;
  bool boardMode = false;
  std::array<const platform::PictureObject*, form_roster::SkiSetSize()> skiSlots{};
  std::int16_t speed = 0;
  std::string nextColour;
  platform::Colour swatch = 0;
  bool boardReleased = false;
  std::array<std::string, std::size(form_roster::kCounters)> counters;
  // Left and Top of each course image, in the roster's order.
  std::array<float, 2 * std::size(form_roster::kImages)> positions{};
  bool boardVisible = false;
  const platform::PictureObject* redGatesPicture = nullptr;
  std::array<TimerState, std::size(form_roster::kTimers)> timers;
};

// What the soak saw happen, for its closing summary.
struct WatchStats {
  std::int64_t events = 0;
  std::int64_t keyPresses = 0;
  std::int64_t keysActed = 0;
  std::int64_t finishStops = 0;
  std::int64_t boardPickups = 0;
  std::int64_t frontFlips = 0;
  std::int64_t longestLockMs = 0;          // one stretch of locked keys
  std::int64_t longestLockAfterArmMs = 0;  // locked, counted from the last arming
  std::int64_t worldTicks = 0;
  std::int64_t returns = 0;  // scenery brought back at the bottom
};

class RuleWatch {
 public:
  // Watches a form that has been built and whose start-up has not run yet.
  explicit RuleWatch(const SkiForm& form);

  // Called by the soak after every handled event: "Form_Load", a timer's name, "KeyDown" (with
  // the press) or "Click". nowMs is the virtual time of the event; programEnded says the event
  // ended the program (Quit, or the failed screen check). Records the first broken rule; once
  // one is broken the watch only counts events.
  void AfterEvent(const std::string& event, std::int64_t nowMs, const std::optional<KeyPress>& key,
                  bool programEnded);

  bool Broken() const { return !failure_.empty(); }
  const std::string& Failure() const { return failure_; }
  // The virtual time of the event that broke the first rule.
  std::int64_t FailureMs() const { return failureMs_; }
  const WatchStats& Stats() const { return stats_; }

 private:
  Snapshot Take() const;
  void Fail(const std::string& what);
  void CheckState(const Snapshot& now);
  void CheckCourse(const std::string& event, const Snapshot& now);
  void CheckChangesBelongToEvent(const std::string& event, const Snapshot& now);
  void CheckKey(const KeyPress& key, std::int64_t nowMs, const Snapshot& now);
  void CheckLock(const std::string& event, std::int64_t nowMs, const Snapshot& now);
  void CheckWorldStop(const std::string& event, const Snapshot& now);

  const SkiForm& form_;
  Snapshot last_;
  bool ended_ = false;
  std::int64_t lastArmMs_ = 0;
  std::optional<std::int64_t> lockedSinceMs_;
  WatchStats stats_;
  std::string failure_;
  std::int64_t eventMs_ = 0;  // of the event being checked
  std::int64_t failureMs_ = 0;
};

}  // namespace soak
