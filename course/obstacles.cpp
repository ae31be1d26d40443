// obstacles.cpp -- the skier against trees and ramps: contact tests, crashes and take-offs.
#include "window/ski_form.h"

bool SkiForm::Touches(const platform::Image& object) const {
  const float skierRight = Zolvar.Left + Zolvar.Width();
  const float skierBottom = Zolvar.Top + Zolvar.Height();
  return skierRight > object.Left && object.Left + object.Width() > Zolvar.Left &&
         skierBottom > object.Top && object.Top + object.Height() > Zolvar.Top;
}

bool SkiForm::SpansSkier(const platform::Image& object) const {
  return Zolvar.Left > object.Left && object.Left + object.Width() > Zolvar.Left + Zolvar.Width();
}

bool SkiForm::Encloses(const platform::Image& object) const {
  return SpansSkier(object) && Zolvar.Top > object.Top &&
         object.Top + object.Height() > Zolvar.Top + Zolvar.Height();
}

void SkiForm::Crash() {
  // The course is lifted so the skier lands clear of the tree; the pickup stays where it is.
  constexpr float kLift = 1400;
  for (platform::Image* object : Trees()) object->Top = object->Top - kLift;
  for (platform::Image* object : Ramps()) object->Top = object->Top - kLift;
  RedGates.Top = RedGates.Top - kLift;
  BlueGates.Top = BlueGates.Top - kLift;
  SetPose(SCrash);
  CountUp(Crashes);
  Crashtimer.SetEnabled(true);
}

void SkiForm::TakeOff() {
  // The jump lasts twice the speed it was taken at (kTakeOffMsPerSpeed); a ramp met at a
  // standstill arms an interval of 0, which ends the jump right after this tick.
  SetPose(SJump);
  JumpTimer.SetInterval(kTakeOffMsPerSpeed * Speed);
  JumpTimer.SetEnabled(true);
  Speed = kTakeOffSpeed;
  CountUp(Jumps);
}
