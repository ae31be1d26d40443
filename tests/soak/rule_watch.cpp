// rule_watch.cpp -- the soak's checks: what any event may change, what a key press must do, how
// long the keys may stay locked and how the world may stop.
#include "tests/soak/rule_watch.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

#include "tools/replay/replay.h"

namespace soak {

namespace {

using form_roster::IndexOf;
using form_roster::kCounters;
using form_roster::kImages;
using form_roster::kTimers;

constexpr std::size_t kMoveTimer = IndexOf(kTimers, &SkiForm::MoveTimer);
constexpr std::size_t kSpeedCheck = IndexOf(kTimers, &SkiForm::SpeedCheck);
constexpr std::size_t kFlipTimer = IndexOf(kTimers, &SkiForm::FlipTimer);
constexpr std::size_t kJumpTimer = IndexOf(kTimers, &SkiForm::JumpTimer);
constexpr std::size_t kCrashtimer = IndexOf(kTimers, &SkiForm::Crashtimer);
constexpr std::size_t kCrashes = IndexOf(kCounters, &SkiForm::Crashes);
constexpr std::size_t kJumps = IndexOf(kCounters, &SkiForm::Jumps);
constexpr std::size_t kSkierLeft = 2 * IndexOf(kImages, &SkiForm::Zolvar);
constexpr std::size_t kRedGatesTop = 2 * IndexOf(kImages, &SkiForm::RedGates) + 1;

// Where the figures below come from. The timers' intervals and the lengths of the poses they end
// are the form's own constants (SkiForm::k...IntervalMs, kTrickMs, kTakeOffMsPerSpeed in
// window/ski_form.h), taken from there, so that a deliberate change of one is made once. The
// rest (the window, the skier's place, the five speeds, how high scenery rises, the gates'
// columns, the crash's lift, the finish stop) the game writes inside the steps of its handlers;
// the watch keeps its own copy of those rules so that it checks the game against the rules, not
// against itself. A deliberate change of one of them is a change here too: the watch's failures
// name it (tests/soak/rule_watch.cpp).

// The window, and the skier's place: it never moves, the course moves past it.
constexpr float kWindowWidth = 15360;
constexpr float kBottom = 11520;                         // the line scenery is brought back on
constexpr float kSkierPlace[] = {7440, 4200, 225, 525};  // Left, Top, Width, Height

// Where each kind of scenery may stand: how high it rises before it is brought back, and
// whether it wraps at the window's sides (the gates never do).
struct SceneryRule {
  form_roster::Role role;
  float highestTop;
  bool wraps;
};
constexpr SceneryRule kSceneryRules[] = {{form_roster::Role::kTree, -360, true},
                                         {form_roster::Role::kRamp, 240, true},
                                         {form_roster::Role::kGate, -30000, false}};

const SceneryRule* RuleFor(form_roster::Role role) {
  for (const SceneryRule& rule : kSceneryRules) {
    if (rule.role == role) return &rule;
  }
  return nullptr;
}

// The column each gate comes back in.
constexpr std::pair<platform::Image SkiForm::*, float> kGateColumns[] = {
    {&SkiForm::RedGates, 3960}, {&SkiForm::BlueGates, 9240}};

// The speed of the fast pose, the fastest a ramp can be taken at.
constexpr int kFastestSpeed = 500;
// The longest a pose timer can keep the keys locked after it is armed: a crash, a Space trick,
// a take-off at the fastest speed, or a front flip's four frames.
constexpr std::int64_t kLongestLockMs =
    std::max({SkiForm::kCrashtimerIntervalMs, SkiForm::kTrickMs,
              SkiForm::kTakeOffMsPerSpeed* kFastestSpeed, 4 * SkiForm::kFlipTimerIntervalMs});
constexpr float kFinishStopTop = 3060;
constexpr float kCrashLift = 1400;
constexpr std::int64_t kUsPerMs = 1000;

// "Tree3.Left" for positions[5].
std::string PositionName(std::size_t i) {
  return std::string(kImages[i / 2].name) + (i % 2 == 0 ? ".Left" : ".Top");
}

bool Whole(float value) { return std::isfinite(value) && std::floor(value) == value; }

// The only texts a counter may show: "00" at start, then plain digits with no leading zero.
bool PlainCount(const std::string& text) {
  if (text == "00") return true;
  if (text.empty() || text.size() > 18 || text[0] == '0') return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

std::int64_t CountOf(const std::string& text) { return text == "00" ? 0 : std::stoll(text); }

bool SpeedIsOneOfTheFive(std::int16_t speed) {
  return speed == 0 || speed == 150 || speed == 200 || speed == 350 || speed == kFastestSpeed;
}

// JumpTimer is armed with kTrickMs by the Space tricks, or with kTakeOffMsPerSpeed times the
// speed of a take-off.
bool JumpIntervalAllowed(int intervalMs) {
  constexpr int kPerSpeed = SkiForm::kTakeOffMsPerSpeed;
  return intervalMs == SkiForm::kTrickMs ||
         (intervalMs % kPerSpeed == 0 && intervalMs >= 0 &&
          SpeedIsOneOfTheFive(static_cast<std::int16_t>(intervalMs / kPerSpeed)));
}

bool SameTimer(const Snapshot::TimerState& a, const Snapshot::TimerState& b) {
  // The pending tick of a disabled timer means nothing.
  return a.enabled == b.enabled && a.intervalMs == b.intervalMs &&
         (!a.enabled || a.dueUs == b.dueUs);
}

// The first thing that differs between two snapshots, or nothing when they agree.
std::optional<std::string> Difference(const Snapshot& a, const Snapshot& b) {
  if (a.skier != b.skier) return "the skier's picture";
  if (a.skiSlots != b.skiSlots || a.boardMode != b.boardMode) return "the sprite slots";
  if (a.speed != b.speed) return "Speed";
  if (a.nextColour != b.nextColour || a.swatch != b.swatch) return "the gate due next";
  if (a.boardReleased != b.boardReleased) return "BoardReleased";
  for (std::size_t i = 0; i < a.counters.size(); ++i) {
    if (a.counters[i] != b.counters[i]) return std::string(kCounters[i].name);
  }
  for (std::size_t i = 0; i < a.positions.size(); ++i) {
    if (a.positions[i] != b.positions[i]) return PositionName(i);
  }
  if (a.boardVisible != b.boardVisible) return "Board.Visible";
  if (a.redGatesPicture != b.redGatesPicture) return "RedGates' picture";
  for (std::size_t i = 0; i < a.timers.size(); ++i) {
    if (!SameTimer(a.timers[i], b.timers[i])) return std::string(kTimers[i].name);
  }
  return std::nullopt;
}

// What a press does by the steering tables: the pose it leads to (nothing: unchanged) and
// which timer it arms, if any.
struct KeyEffect {
  std::optional<std::string> pose;
  bool armsFlip = false;
  bool armsJump = false;
};

KeyEffect EffectOf(const Snapshot& before, std::uint16_t code) {
  struct Row {
    const char* from;
    const char* down;
    const char* right;
    const char* left;
  };
  // The left-right line SXLeft, SLeft, SDown, SRight, SXRight; SFast turns like SDown.
  static const Row kArrowRows[] = {
      {"SDown", "SFast", "SRight", "SLeft"}, {"SFast", nullptr, "SRight", "SLeft"},
      {"SLeft", "SDown", "SDown", "SXLeft"}, {"SRight", "SDown", "SXRight", "SDown"},
      {"SXLeft", "SLeft", "SLeft", nullptr}, {"SXRight", "SRight", nullptr, "SRight"},
  };
  static const std::pair<const char*, const char*> kSpaceRows[] = {
      {"SFast", "SJump"}, {"SLeft", "FlipLeft"}, {"SRight", "FlipRight"}};

  KeyEffect effect;
  const bool locked = before.pose == "SCrash" || before.timers[kJumpTimer].enabled ||
                      before.timers[kFlipTimer].enabled;
  if (locked || !before.pose) return effect;
  const std::string& pose = *before.pose;
  if (code == kDown || code == kRight || code == kLeft) {
    for (const Row& row : kArrowRows) {
      if (pose != row.from) continue;
      const char* to = code == kDown ? row.down : code == kRight ? row.right : row.left;
      if (to) effect.pose = to;
    }
  } else if (code == kSpace && before.boardMode) {
    if (pose == "SDown") effect.armsFlip = true;
    for (const auto& [from, to] : kSpaceRows) {
      if (pose == from) {
        effect.pose = to;
        effect.armsJump = true;
      }
    }
  }
  return effect;
}

}  // namespace

RuleWatch::RuleWatch(const SkiForm& form) : form_(form) { last_ = Take(); }

Snapshot RuleWatch::Take() const {
  Snapshot s;
  s.skier = form_.Zolvar.Picture;
  s.pose = replay::PoseName(form_);
  s.boardMode = form_.BoardMode();
  std::size_t skiSlot = 0;
  for (const form_roster::PoseSlot& slot : form_roster::kPoses) {
    if (slot.skiSet) s.skiSlots[skiSlot++] = (form_.*slot.member).Picture;
  }
  s.speed = form_.Speed;
  s.nextColour = form_.NextColour;
  s.swatch = form_.NextGate.BackColor;
  s.boardReleased = form_.BoardReleased;
  for (std::size_t i = 0; i < s.counters.size(); ++i)
    s.counters[i] = (form_.*kCounters[i].member).Caption;
  for (std::size_t i = 0; i < std::size(kImages); ++i) {
    s.positions[2 * i] = (form_.*kImages[i].member).Left;
    s.positions[2 * i + 1] = (form_.*kImages[i].member).Top;
  }
  s.boardVisible = form_.Board.Visible;
  s.redGatesPicture = form_.RedGates.Picture;
  for (std::size_t i = 0; i < s.timers.size(); ++i) {
    const platform::Timer& timer = form_.*kTimers[i].member;
    s.timers[i] = {timer.Enabled(), timer.Interval(), timer.DueUs()};
  }
  return s;
}

void RuleWatch::Fail(const std::string& what) {
  if (!failure_.empty()) return;
  failure_ = "the rule watch (tests/soak/rule_watch.cpp): " + what;
  failureMs_ = eventMs_;
}

void RuleWatch::AfterEvent(const std::string& event, std::int64_t nowMs,
                           const std::optional<KeyPress>& key, bool programEnded) {
  ++stats_.events;
  eventMs_ = nowMs;
  if (ended_) Fail(event + " was delivered after the program ended");
  if (Broken()) return;
  const Snapshot now = Take();
  if (event == "Form_Load") {
    // A failed screen check ends the program in start-up, before any pose is set.
    if (!programEnded) {
      CheckState(now);
      CheckCourse(event, now);
    }
    lastArmMs_ = nowMs;  // FlipTimer runs from the moment the window exists
  } else {
    if (event == kTimers[kMoveTimer].name) ++stats_.worldTicks;
    CheckState(now);
    CheckCourse(event, now);
    CheckChangesBelongToEvent(event, now);
    if (key) CheckKey(*key, nowMs, now);
    CheckLock(event, nowMs, now);
    CheckWorldStop(event, now);
  }
  if (!last_.boardMode && now.boardMode) ++stats_.boardPickups;
  last_ = now;
  ended_ = programEnded;
}

void RuleWatch::CheckState(const Snapshot& now) {
  for (std::size_t i = 0; i < now.positions.size(); ++i) {
    if (!Whole(now.positions[i])) {
      Fail(PositionName(i) + " " + std::to_string(now.positions[i]) +
           " is not a whole number of twips");
    }
  }
  if (!SpeedIsOneOfTheFive(now.speed)) Fail("Speed is " + std::to_string(now.speed));
  if (!now.pose) Fail("the skier shows no sprite slot's picture");
  for (std::size_t i = 0; i < now.counters.size(); ++i) {
    if (!PlainCount(now.counters[i])) {
      Fail(std::string(kCounters[i].name) + " reads '" + now.counters[i] + "'");
    }
  }
  const bool red = now.nextColour == "Red";
  if (!red && now.nextColour != "Blue") Fail("NextColour is '" + now.nextColour + "'");
  if (now.swatch != (red ? platform::kRed : platform::kBlue)) {
    Fail("the swatch does not show NextColour " + now.nextColour);
  }
  if (!now.timers[kSpeedCheck].enabled) Fail("SpeedCheck was switched off");
  const std::pair<std::size_t, int> fixedIntervals[] = {
      {kMoveTimer, SkiForm::kMoveTimerIntervalMs},
      {kSpeedCheck, SkiForm::kSpeedCheckIntervalMs},
      {kFlipTimer, SkiForm::kFlipTimerIntervalMs},
      {kCrashtimer, SkiForm::kCrashtimerIntervalMs}};
  for (const auto& [timer, intervalMs] : fixedIntervals) {
    if (now.timers[timer].intervalMs != intervalMs) {
      Fail(std::string(kTimers[timer].name) + " runs every " +
           std::to_string(now.timers[timer].intervalMs) + " ms, not " + std::to_string(intervalMs));
    }
  }
  if (!JumpIntervalAllowed(now.timers[kJumpTimer].intervalMs)) {
    Fail("JumpTimer armed with " + std::to_string(now.timers[kJumpTimer].intervalMs) + " ms");
  }
}

void RuleWatch::CheckCourse(const std::string& event, const Snapshot& now) {
  const platform::Image& skier = form_.Zolvar;
  const float skierPlace[] = {skier.Left, skier.Top, skier.Width(), skier.Height()};
  if (!std::equal(std::begin(skierPlace), std::end(skierPlace), std::begin(kSkierPlace))) {
    Fail("the skier image stands off its place");
  }

  // Movement only lifts; standing on the bottom line after a world tick that found it elsewhere
  // means it was just brought back.
  const bool worldTick = event == kTimers[kMoveTimer].name;
  auto broughtBack = [&](std::size_t image) {
    return worldTick && now.positions[2 * image + 1] == kBottom &&
           last_.positions[2 * image + 1] != kBottom;
  };
  bool gateBack = false;
  for (std::size_t i = 0; i < std::size(kImages); ++i) {
    const SceneryRule* rule = RuleFor(kImages[i].role);
    if (!rule) continue;
    const std::string name = kImages[i].name;
    const float left = now.positions[2 * i];
    const float top = now.positions[2 * i + 1];
    const bool back = broughtBack(i);
    if (back) ++stats_.returns;
    if (top < rule->highestTop || top > kBottom) Fail(name + " at Top " + std::to_string(top));
    if (kImages[i].role == form_roster::Role::kGate && back) {
      gateBack = true;
      for (const auto& [gate, column] : kGateColumns) {
        if (gate == kImages[i].member && left != column) Fail(name + " came back off its column");
      }
    }
    if (!rule->wraps) continue;
    // The wrap leaves 0 to W - w; a draw may then put it anywhere from -w to W - w - 1, and a
    // negative left lasts only until the next tick's wrap.
    const float width = (form_.*kImages[i].member).Width();
    if (left < -width || left > kWindowWidth - width) {
      Fail(name + " at Left " + std::to_string(left));
    }
    if (left < 0 && top != kBottom) Fail(name + " left of the window in play");
    if (worldTick && left < 0 && !back) Fail(name + " not wrapped");
    if (back && left > kWindowWidth - width - 1) Fail(name + " drawn at " + std::to_string(left));
  }
  // A ramp brought back is clear of both gates as they stood when it was placed, which is where
  // they stand now unless a gate came back after it in the same tick.
  for (std::size_t i = 0; i < std::size(kImages) && !gateBack; ++i) {
    if (kImages[i].role != form_roster::Role::kRamp || !broughtBack(i)) continue;
    const platform::Image& ramp = form_.*kImages[i].member;
    for (const auto& [member, column] : kGateColumns) {
      const platform::Image& gate = form_.*member;
      if (gate.Left + gate.Width() > ramp.Left && ramp.Left + ramp.Width() > gate.Left) {
        Fail(std::string(kImages[i].name) + " placed on a gate");
      }
    }
  }

  const platform::Image& board = form_.Board;
  if (!now.boardReleased &&
      (board.Left != kSkierPlace[0] || board.Top != kBottom || !board.Visible)) {
    Fail("the snowboard moved before its release");
  }
  if (board.Top > kBottom) Fail("the snowboard sank below the window");
}

void RuleWatch::CheckChangesBelongToEvent(const std::string& event, const Snapshot& now) {
  const bool worldTick = event == kTimers[kMoveTimer].name;
  for (std::size_t i = 0; i < now.counters.size(); ++i) {
    const std::int64_t before = CountOf(last_.counters[i]);
    const std::int64_t after = PlainCount(now.counters[i]) ? CountOf(now.counters[i]) : before;
    if (after < before) Fail(std::string(kCounters[i].name) + " went down to " + now.counters[i]);
    if (after != before && !worldTick)
      Fail(std::string(kCounters[i].name) + " counted in " + event);
  }
  // The skier never moves; the course moves only in the world tick.
  if (now.positions[kSkierLeft] != last_.positions[kSkierLeft] ||
      now.positions[kSkierLeft + 1] != last_.positions[kSkierLeft + 1]) {
    Fail("the skier image moved");
  }
  if (!worldTick) {
    for (std::size_t i = 0; i < now.positions.size(); ++i) {
      if (i / 2 != kSkierLeft / 2 && now.positions[i] != last_.positions[i]) {
        Fail(std::string(kImages[i / 2].name) + " moved in " + event);
      }
    }
    if (now.boardVisible != last_.boardVisible || now.boardReleased != last_.boardReleased ||
        now.redGatesPicture != last_.redGatesPicture || now.skiSlots != last_.skiSlots ||
        now.nextColour != last_.nextColour) {
      Fail("the course changed in " + event);
    }
  }
  if (last_.boardReleased && !now.boardReleased) Fail("the snowboard was taken back");
  if (last_.boardMode && !now.boardMode) Fail("the rider went back to skis");
  const bool speedMaySet =
      worldTick || event == kTimers[kSpeedCheck].name || event == kTimers[kJumpTimer].name;
  if (now.speed != last_.speed && !speedMaySet) Fail("Speed was written in " + event);
}

void RuleWatch::CheckKey(const KeyPress& key, std::int64_t nowMs, const Snapshot& now) {
  ++stats_.keyPresses;
  const KeyEffect effect = EffectOf(last_, key.code);
  Snapshot expected = last_;
  if (effect.pose) {
    expected.pose = effect.pose;
    expected.skier = now.pose == effect.pose ? now.skier : nullptr;
  }
  if (effect.armsFlip) {
    expected.timers[kFlipTimer].enabled = true;
    expected.timers[kFlipTimer].dueUs = (nowMs + SkiForm::kFlipTimerIntervalMs) * kUsPerMs;
    ++stats_.frontFlips;
  }
  if (effect.armsJump) {
    expected.timers[kJumpTimer] = {true, SkiForm::kTrickMs, (nowMs + SkiForm::kTrickMs) * kUsPerMs};
  }
  const bool acts = effect.pose || effect.armsFlip;
  if (acts) ++stats_.keysActed;
  if (const auto difference = Difference(expected, now)) {
    Fail("key " + std::to_string(key.code) + " shift " + std::to_string(key.shift) + " in pose " +
         last_.pose.value_or("none") + (last_.boardMode ? " on the board" : "") +
         (acts ? " should show " + expected.pose.value_or("none") : " should change nothing") +
         ", but " + *difference + " came out otherwise (pose now " + now.pose.value_or("none") +
         ")");
  }
}

void RuleWatch::CheckLock(const std::string& event, std::int64_t nowMs, const Snapshot& now) {
  for (std::size_t timer : {kFlipTimer, kJumpTimer, kCrashtimer}) {
    const Snapshot::TimerState& before = last_.timers[timer];
    const Snapshot::TimerState& after = now.timers[timer];
    // A periodic tick of its own moves a timer on by one interval; anything else is an arming.
    const bool ownTick = event == kTimers[timer].name && before.enabled &&
                         after.dueUs == before.dueUs + std::int64_t{after.intervalMs} * kUsPerMs;
    if (after.enabled && (!before.enabled || after.dueUs != before.dueUs) && !ownTick) {
      lastArmMs_ = nowMs;
    }
  }
  const bool locked =
      now.pose == "SCrash" || now.timers[kJumpTimer].enabled || now.timers[kFlipTimer].enabled;
  if (!locked) {
    lockedSinceMs_.reset();
    return;
  }
  if (!lockedSinceMs_) lockedSinceMs_ = nowMs;
  stats_.longestLockMs = std::max(stats_.longestLockMs, nowMs - *lockedSinceMs_);
  const std::int64_t afterArmMs = nowMs - lastArmMs_;
  stats_.longestLockAfterArmMs = std::max(stats_.longestLockAfterArmMs, afterArmMs);
  if (afterArmMs > kLongestLockMs) {
    Fail("the keys are locked " + std::to_string(afterArmMs) +
         " ms after the last arming of a pose timer (since " + std::to_string(*lockedSinceMs_) +
         " ms, pose " + now.pose.value_or("none") + ")");
  }
}

void RuleWatch::CheckWorldStop(const std::string& event, const Snapshot& now) {
  const bool wasRunning = last_.timers[kMoveTimer].enabled;
  const bool running = now.timers[kMoveTimer].enabled;
  if (!wasRunning && running) Fail("the world started again after the finish stop");
  if (!wasRunning || running) return;

  ++stats_.finishStops;
  if (event != kTimers[kMoveTimer].name) Fail("the world stopped in " + event);
  if (!platform::SamePicture(now.redGatesPicture, form_.Finish2.Picture)) {
    Fail("the world stopped with RedGates not showing the broken tape");
  }
  // The rest of the stopping pass may still pick up the board, crash (which lifts the area) or
  // take off, each showing its own picture over the finishing one.
  const std::int64_t crashes = CountOf(now.counters[kCrashes]) - CountOf(last_.counters[kCrashes]);
  const std::int64_t jumps = CountOf(now.counters[kJumps]) - CountOf(last_.counters[kJumps]);
  const float expectedTop = kFinishStopTop - kCrashLift * static_cast<float>(crashes);
  if (now.positions[kRedGatesTop] != expectedTop) {
    Fail("the world stopped with RedGates at Top " + std::to_string(now.positions[kRedGatesTop]));
  }
  const bool pickedUp = !last_.boardMode && now.boardMode;
  const char* expectedPose = jumps > 0     ? "SJump"
                             : crashes > 0 ? "SCrash"
                             : pickedUp    ? "SDown"
                                           : "FinPic";
  if (now.pose != expectedPose) {
    Fail("the world stopped with the skier showing " + now.pose.value_or("none") + " instead of " +
         expectedPose);
  }
}

}  // namespace soak
