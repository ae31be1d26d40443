// check_course.cpp -- the nine course checks of every world tick, always all, in a fixed order.
#include "window/ski_form.h"

void SkiForm::CheckCourse() {
  const float skierTop = Zolvar.Top;
  // A gate is due in the narrow window while its top is less than 300 twips above the
  // skier's, in the wide one (fast pose only) less than 600.
  auto inWindow = [&](const platform::Image& gate, float depth) {
    return skierTop > gate.Top && gate.Top + depth > skierTop;
  };

  // 1-4. Gates, red first; each step sees NextColour as the steps before it left it.
  if (inWindow(RedGates, 300) && NextColour == "Red") {
    JudgeGate(RedGates, platform::kBlue, "Blue");
  }
  if (inWindow(BlueGates, 300) && NextColour == "Blue") {
    JudgeGate(BlueGates, platform::kRed, "Red");
  }
  if (inWindow(RedGates, 600) && NextColour == "Red" && Shows(SFast)) {
    JudgeGate(RedGates, platform::kBlue, "Blue");
  }
  if (inWindow(BlueGates, 600) && NextColour == "Blue" && Shows(SFast)) {
    JudgeGate(BlueGates, platform::kRed, "Red");
  }

  // 5-7. Finish tape, finish stop, snowboard pickup.
  FinishTape();
  FinishStop();
  PickUpBoard();

  // 8. Trees, each tested where earlier crashes of this pass have lifted it.
  for (platform::Image* tree : Trees()) {
    if (Touches(*tree)) Crash();
  }

  // 9. Ramps: every tick of contact is a take-off of its own.
  for (platform::Image* ramp : Ramps()) {
    if (Touches(*ramp)) TakeOff();
  }
}
