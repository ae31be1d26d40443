// ski_form.h -- the game window SkiForm: every element, the game state and every handler.
//
// One object owns the whole game. Positions live in the images, counts in the labels and the
// skier's pose in the picture its image shows; there is no other model. A backend creates the
// form on its Services, runs window.Load (Form_Load) once, then delivers timer ticks, key
// presses on the score bar and clicks of Quit, one at a time on one thread.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "artwork/artwork.h"
#include "platform/platform.h"

// What a course image is to the rules, which treat every tree (or ramp, or gate) alike.
enum class CourseRole { kSkier, kTree, kRamp, kGate, kBoard };

// The figure and the course: every image on the playfield, one row each, in the order the trace
// lists them and the rules walk the trees and ramps. A row is the SkiForm member's name, its
// role, its picture (artwork/artwork.h), its starting Left and Top in twips and its depth: the
// window stacks the images by depth, the lowest in front, rows of equal depth in row order. The
// member, its place, its picture, the stacking and Trees() or Ramps() all come from the row, and
// so do the tables of the trace, the tests and the soak (window/form_roster.h).
// clang-format off
#define ZOLVAR_COURSE_IMAGES(X)                              \
  /*name        role    picture     left    top     depth */ \
  X(Zolvar,     kSkier, kSkiDown,   7440,   4200,   10)      \
  X(Tree1,      kTree,  kTree,      4920,   360,    110)     \
  X(Tree2,      kTree,  kTree,      9720,   1920,   100)     \
  X(Tree3,      kTree,  kTree,      2280,   5520,   90)      \
  X(Tree4,      kTree,  kTree,      5400,   3840,   80)      \
  X(Tree5,      kTree,  kTree,      8040,   6480,   40)      \
  X(Tree6,      kTree,  kTree,      5280,   9120,   70)      \
  X(Tree7,      kTree,  kTree,      10200,  11280,  60)      \
  X(Tree8,      kTree,  kTree,      1680,   10080,  50)      \
  X(Jump1,      kRamp,  kRamp,      4080,   2520,   120)     \
  X(Jump2,      kRamp,  kRamp,      11160,  8400,   130)     \
  X(RedGates,   kGate,  kRedGate,   3960,   11520,  30)      \
  X(BlueGates,  kGate,  kBlueGate,  9240,   -10000, 20)      \
  X(Board,      kBoard, kBoard,     7440,   11520,  0)
// clang-format on

// How many rows have the role: the sizes of Trees() and Ramps().
constexpr std::size_t CourseImagesWith(CourseRole role) {
#define ZOLVAR_ROLE_OF(name, role, ...) CourseRole::role,
  constexpr CourseRole kRoles[] = {ZOLVAR_COURSE_IMAGES(ZOLVAR_ROLE_OF)};
#undef ZOLVAR_ROLE_OF
  std::size_t count = 0;
  for (CourseRole each : kRoles) count += each == role;
  return count;
}

class SkiForm {
 public:
  // Creates every element in its design state, each holder with its own picture object, and
  // the five timers on the platform's scheduler (MoveTimer, SpeedCheck and FlipTimer enabled).
  explicit SkiForm(platform::Services& services);
  SkiForm(const SkiForm&) = delete;
  SkiForm& operator=(const SkiForm&) = delete;

  // ---- Game state ----
  std::int16_t Speed = 0;      // twips the course rises per world tick
  std::string NextColour;      // colour of the gate due next: "Red" or "Blue"
  bool BoardReleased = false;  // the snowboard pickup scrolls with the course

  // The speeds, each stated here once: what SpeedCheck gives each pose (skier/poses.cpp), the
  // speed a take-off launches at and the one the end of a jump lands at.
  static constexpr std::int16_t kStandingSpeed = 0;  // across the slope, or fallen
  static constexpr std::int16_t kTurningSpeed = 150;
  static constexpr std::int16_t kDownSpeed = 200;
  static constexpr std::int16_t kJumpSpeed = 350;
  static constexpr std::int16_t kFastSpeed = 500;
  static constexpr std::int16_t kTakeOffSpeed = 500;
  static constexpr std::int16_t kLandingSpeed = 200;

 private:
  // Picture objects, created before any holder refers to one; live as long as the form.
  std::vector<std::unique_ptr<platform::PictureObject>> pictures_;
  const platform::PictureObject* Load(const artwork::Design& design);

 public:
  // ---- Score bar and its children ----
  platform::PictureHolder Controls;
  platform::Label info, Finished, info2, Missed, info3;
  platform::PictureHolder NextGate;
  platform::Label Label1, Crashes, Label2, Jumps;
  platform::Button Quit;

  // ---- The figure and the course: Zolvar, Tree1 to Tree8, Jump1, Jump2, RedGates, BlueGates
  // and Board, one member per row of ZOLVAR_COURSE_IMAGES ----
#define ZOLVAR_DECLARE_IMAGE(name, ...) platform::Image name;
  ZOLVAR_COURSE_IMAGES(ZOLVAR_DECLARE_IMAGE)
#undef ZOLVAR_DECLARE_IMAGE

  // ---- Hidden picture holders ----
  platform::PictureHolder SDown, SFast, SLeft, SRight, SXLeft, SXRight, SJump, SCrash;
  platform::PictureHolder BDown, BFast, BLeft, BRight, BXLeft, BXRight, BJump, BCrash;
  platform::PictureHolder Flip1, Flip2, Flip3, FlipLeft, FlipRight;
  platform::PictureHolder FinPic, Finish1, Finish2;

  // ---- What the window shows, in stacking order ----
  platform::Window window;

 private:
  platform::Services& platform_;

 public:
  // ---- Timers, in the order their ticks run when due together ----
  // Their intervals, each stated here once: the world tick, the speed check, a front flip's
  // frame and a crash (Crashtimer runs once per crash). JumpTimer has none of its own: whoever
  // arms it writes it, a Space trick kTrickMs, a take-off kTakeOffMsPerSpeed times the Speed it
  // was taken at.
  static constexpr int kMoveTimerIntervalMs = 50;
  static constexpr int kSpeedCheckIntervalMs = 500;
  static constexpr int kFlipTimerIntervalMs = 200;
  static constexpr int kCrashtimerIntervalMs = 2000;
  static constexpr int kTrickMs = 500;
  static constexpr int kTakeOffMsPerSpeed = 2;
  platform::Timer MoveTimer;
  platform::Timer SpeedCheck;
  platform::Timer FlipTimer;
  platform::Timer JumpTimer;
  platform::Timer Crashtimer;

  // ---- Event handlers (called by the platform only) ----
  void Form_Load();
  void Quit_Click();
  void Controls_KeyDown(std::uint16_t KeyCode, std::uint16_t Shift);
  void MoveTimer_Timer();
  void SpeedCheck_Timer();
  void FlipTimer_Timer();
  void JumpTimer_Timer();
  void Crashtimer_Timer();

  // ---- Procedures of the course (called from the world tick) ----
  void CheckCourse();
  void CheckProgress();
  void Crash();
  void RecycleScenery();

  // ---- Poses ----
  // True when the skier image shows the very picture object the slot holds now.
  bool Shows(const platform::PictureHolder& slot) const;
  // The skier image takes the slot's current picture object.
  void SetPose(const platform::PictureHolder& slot);
  // Re-points the eight ski slots to the board pictures; the skier image is left alone.
  void SwitchToBoardSet();
  // True once SDown holds BDown's picture: the rider is on the snowboard.
  bool BoardMode() const;

  // ---- Rectangle tests of the skier against one course object, every comparison strict ----
  bool Touches(const platform::Image& object) const;
  bool SpansSkier(const platform::Image& object) const;
  bool Encloses(const platform::Image& object) const;

  // ---- Counter labels: the count lives in the text ("00" reads 0) ----
  static std::int64_t Count(const platform::Label& counter);
  static void CountUp(platform::Label& counter);

  // Handy groupings in the order the rules walk them: the rows of ZOLVAR_COURSE_IMAGES with
  // the role.
  std::array<platform::Image*, CourseImagesWith(CourseRole::kTree)> Trees();
  std::array<platform::Image*, CourseImagesWith(CourseRole::kRamp)> Ramps();

 private:
  // One gate step of CheckCourse: judge the gate, show and remember the colour due next, count.
  void JudgeGate(const platform::Image& gate, platform::Colour swatch, const char* nextColour);
  // Steps 5 to 7 of CheckCourse and the take-off of step 9.
  void FinishTape();
  void FinishStop();
  void PickUpBoard();
  void TakeOff();
};

// One row of ZOLVAR_COURSE_IMAGES, with the member it declares.
struct CourseImage {
  const char* name;
  platform::Image SkiForm::*member;
  CourseRole role;
  const artwork::Design* picture;
  float left, top;
  int depth;
};

#define ZOLVAR_COURSE_IMAGE_ROW(name, role, picture, left, top, depth) \
  CourseImage{#name, &SkiForm::name, CourseRole::role, &artwork::picture, left, top, depth},
inline constexpr CourseImage kCourseImages[] = {ZOLVAR_COURSE_IMAGES(ZOLVAR_COURSE_IMAGE_ROW)};
#undef ZOLVAR_COURSE_IMAGE_ROW
