// ski_form.h -- the game window SkiForm: every element, the game state and every handler.
//
// One object owns the whole game. Positions live in the images, counts in the labels and the
// skier's pose in the picture its image shows; there is no other model. A backend creates the
// form on its Services, runs window.Load (Form_Load) once, then delivers timer ticks, key
// presses on the score bar and clicks of Quit, one at a time on one thread.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "artwork/artwork.h"
#include "platform/platform.h"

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

  // ---- The figure and the course ----
  platform::Image Zolvar;
  platform::Image Tree1, Tree2, Tree3, Tree4, Tree5, Tree6, Tree7, Tree8;
  platform::Image Jump1, Jump2;
  platform::Image RedGates, BlueGates;
  platform::Image Board;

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

  // Handy groupings in the order the rules walk them.
  std::array<platform::Image*, 8> Trees();
  std::array<platform::Image*, 2> Ramps();

 private:
  // One gate step of CheckCourse: judge the gate, show and remember the colour due next, count.
  void JudgeGate(const platform::Image& gate, platform::Colour swatch, const char* nextColour);
  // Steps 5 to 7 of CheckCourse and the take-off of step 9.
  void FinishTape();
  void FinishStop();
  void PickUpBoard();
  void TakeOff();
};
