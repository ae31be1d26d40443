// pose_timers.cpp -- the timers that play the front flip and end jumps, side flips and crashes.
#include "window/ski_form.h"

void SkiForm::FlipTimer_Timer() {
  // Any pose but the first two frames ends the flip: Flip3 normally, the start pose SLeft at
  // start-up, or whatever a course event put up meanwhile.
  if (Shows(SDown)) {
    SetPose(Flip1);
  } else if (Shows(Flip1)) {
    SetPose(Flip2);
  } else if (Shows(Flip2)) {
    SetPose(Flip3);
  } else {
    FlipTimer.SetEnabled(false);
    SetPose(SDown);
  }
}

void SkiForm::JumpTimer_Timer() {
  SetPose(SDown);
  JumpTimer.SetEnabled(false);
  Speed = kLandingSpeed;
}

void SkiForm::Crashtimer_Timer() {
  // Speed is left to the next SpeedCheck, so a course stopped by the crash stays stopped till then.
  SetPose(SDown);
  Crashtimer.SetEnabled(false);
}
