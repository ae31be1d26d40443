// steering.cpp -- arrow keys step the skier through its poses; Space does tricks on the board.
#include "window/ski_form.h"

namespace {
constexpr std::uint16_t kSpace = 32;
constexpr std::uint16_t kLeft = 37;
constexpr std::uint16_t kRight = 39;
constexpr std::uint16_t kDown = 40;
}  // namespace

void SkiForm::Controls_KeyDown(std::uint16_t KeyCode, std::uint16_t /*Shift*/) {
  // A fallen skier, a jump or a flip locks every key; Crashtimer itself is not asked, the crash
  // pose alone locks.
  if (Shows(SCrash) || JumpTimer.Enabled() || FlipTimer.Enabled()) return;

  if (KeyCode == kDown) {
    if (Shows(SDown)) {
      SetPose(SFast);
    } else if (Shows(SLeft) || Shows(SRight)) {
      SetPose(SDown);
    } else if (Shows(SXRight)) {
      SetPose(SRight);
    } else if (Shows(SXLeft)) {
      SetPose(SLeft);
    }
  } else if (KeyCode == kRight) {
    if (Shows(SXLeft)) {
      SetPose(SLeft);
    } else if (Shows(SLeft)) {
      SetPose(SDown);
    } else if (Shows(SDown) || Shows(SFast)) {
      SetPose(SRight);
    } else if (Shows(SRight)) {
      SetPose(SXRight);
    }
  } else if (KeyCode == kLeft) {
    if (Shows(SXRight)) {
      SetPose(SRight);
    } else if (Shows(SRight)) {
      SetPose(SDown);
    } else if (Shows(SDown) || Shows(SFast)) {
      SetPose(SLeft);
    } else if (Shows(SLeft)) {
      SetPose(SXLeft);
    }
  } else if (KeyCode == kSpace) {
    if (!BoardMode()) return;
    if (Shows(SDown)) {
      // The front flip's frames come from FlipTimer; the picture stays until its first tick.
      FlipTimer.SetEnabled(true);
    } else if (Shows(SRight) || Shows(SLeft) || Shows(SFast)) {
      if (Shows(SRight)) {
        SetPose(FlipRight);
      } else if (Shows(SLeft)) {
        SetPose(FlipLeft);
      } else {
        SetPose(SJump);
      }
      JumpTimer.SetInterval(500);
      JumpTimer.SetEnabled(true);
    }
  }
}
