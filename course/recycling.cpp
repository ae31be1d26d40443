// recycling.cpp -- keeps the course endless: wraps scenery at the sides, brings it back below.
#include <cmath>

#include "window/ski_form.h"

namespace {

// Horizontal spans overlap, both comparisons strict; heights play no part.
bool Clashes(const platform::Image& ramp, const platform::Image& gate) {
  return gate.Left + gate.Width() > ramp.Left && ramp.Left + ramp.Width() > gate.Left;
}

}  // namespace

void SkiForm::RecycleScenery() {
  constexpr float kTreeThreshold = -360;
  constexpr float kRampThreshold = 240;
  constexpr float kGateThreshold = -30000;
  constexpr float kTreeOffset = 750;

  // 1. Trees and ramps that leave at one side come back flush with the other.
  auto wrap = [&](platform::Image& object) {
    const float rightmost = window.Width - object.Width();
    if (object.Left >= 0 && object.Left > rightmost) {
      object.Left = 0;
    } else if (object.Left < 0) {
      object.Left = rightmost;
    }
  };
  for (platform::Image* tree : Trees()) wrap(*tree);
  for (platform::Image* ramp : Ramps()) wrap(*ramp);

  // 2. A tree gone off the top comes back at the bottom anywhere, even on other scenery.
  for (platform::Image* tree : Trees()) {
    if (tree->Top < kTreeThreshold) {
      tree->Top = window.Height;
      tree->Left = static_cast<float>(std::floor(platform_.Random() * window.Width - kTreeOffset));
    }
  }

  // 3. A ramp comes back clear of both gates' columns, drawn again until it is. At least 1112
  // of the 15360 places are always clear, so this ends after a few draws.
  for (platform::Image* ramp : Ramps()) {
    if (ramp->Top < kRampThreshold) {
      ramp->Top = window.Height;
      do {
        ramp->Left =
            static_cast<float>(std::floor(platform_.Random() * window.Width - ramp->Width()));
      } while (Clashes(*ramp, RedGates) || Clashes(*ramp, BlueGates));
    }
  }

  // 4, 5. Gates come back in their home columns once far above the window.
  if (BlueGates.Top < kGateThreshold) {
    BlueGates.Top = window.Height;
    BlueGates.Left = 9240;
  }
  if (RedGates.Top < kGateThreshold) {
    RedGates.Top = window.Height;
    RedGates.Left = 3960;
  }
}
