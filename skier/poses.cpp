// poses.cpp -- the skier's pose is the picture its image shows; Speed follows the pose.
#include "window/ski_form.h"

bool SkiForm::Shows(const platform::PictureHolder& slot) const {
  return platform::SamePicture(Zolvar.Picture, slot.Picture);
}

void SkiForm::SetPose(const platform::PictureHolder& slot) { Zolvar.Picture = slot.Picture; }

bool SkiForm::BoardMode() const { return platform::SamePicture(SDown.Picture, BDown.Picture); }

void SkiForm::SwitchToBoardSet() {
  SDown.Picture = BDown.Picture;
  SRight.Picture = BRight.Picture;
  SLeft.Picture = BLeft.Picture;
  SXLeft.Picture = BXLeft.Picture;
  SXRight.Picture = BXRight.Picture;
  SJump.Picture = BJump.Picture;
  SCrash.Picture = BCrash.Picture;
  SFast.Picture = BFast.Picture;
}

void SkiForm::SpeedCheck_Timer() {
  // Trick frames and the finishing pose match no row and keep the speed they started with.
  if (Shows(SDown)) {
    Speed = kDownSpeed;
  } else if (Shows(SFast)) {
    Speed = kFastSpeed;
  } else if (Shows(SJump)) {
    Speed = kJumpSpeed;
  } else if (Shows(SLeft) || Shows(SRight)) {
    Speed = kTurningSpeed;
  } else if (Shows(SXLeft) || Shows(SXRight) || Shows(SCrash)) {
    Speed = kStandingSpeed;
  }
}
