// finish.cpp -- the finish tape and the stop, and picking up the snowboard.
#include "window/ski_form.h"

void SkiForm::FinishTape() {
  if (RedGates.Top < 4200 && Encloses(RedGates) &&
      platform::SamePicture(RedGates.Picture, Finish1.Picture)) {
    RedGates.Picture = Finish2.Picture;
  }
}

void SkiForm::FinishStop() {
  // Sees the tape as the tape step of this pass left it, so one pass can break it and stop.
  if (RedGates.Top < 3060 && Encloses(RedGates) &&
      platform::SamePicture(RedGates.Picture, Finish2.Picture)) {
    MoveTimer.SetEnabled(false);
    RedGates.Top = 3060;
    SetPose(FinPic);
  }
}

void SkiForm::PickUpBoard() {
  // No sideways test: the board is collected as soon as it rises past the skier's feet.
  if (Zolvar.Top + Zolvar.Height() > Board.Top && Board.Visible) {
    SwitchToBoardSet();
    SetPose(SDown);
    Board.Visible = false;
  }
}
