// gates.cpp -- judging the gate that is due, the swatch and counters, and the snowboard release.
#include "window/ski_form.h"

void SkiForm::JudgeGate(const platform::Image& gate, platform::Colour swatch,
                        const char* nextColour) {
  const bool passed = SpansSkier(gate);
  NextGate.BackColor = swatch;
  NextColour = nextColour;
  CountUp(passed ? Finished : Missed);
  CheckProgress();
}

void SkiForm::CheckProgress() {
  // 1. Enough gates finished, and no more missed than finished, release the snowboard for good.
  if (Count(Finished) > 7 && Count(Finished) >= Count(Missed)) BoardReleased = true;

  // 2. Twenty finished gates turn the red gate, while it is far out of sight above the window,
  // into the finish area; this also mends a broken tape.
  if (Count(Finished) >= 20 && RedGates.Top < -7000) RedGates.Picture = Finish1.Picture;
}
