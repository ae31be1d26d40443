// startup.cpp -- start-up with its screen check, and the Quit button.
#include "window/ski_form.h"

void SkiForm::Form_Load() {
  // A screen exactly as wide as the window passes; the height plays no part.
  if (platform_.ScreenWidthTwips() < window.Width) {
    platform_.MessageBox("Please Set Your Screen Resolution to 1024 by 768");
    platform_.End();
    return;
  }
  Zolvar.Picture = SLeft.Picture;
  NextColour = "Red";
  BoardReleased = false;
}

void SkiForm::Quit_Click() { platform_.End(); }
