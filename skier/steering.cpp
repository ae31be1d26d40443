// steering.cpp -- arrow keys step the skier through its poses; Space does tricks on the board.
#include "platform/key_codes.h"
#include "window/ski_form.h"

namespace {
using platform::kKeyDown;
using platform::kKeyLeft;
using platform::kKeyRight;
using platform::kKeySpace;
}  // namespace

void SkiForm::Controls_KeyDown(std::uint16_t KeyCode, std::uint16_t /*Shift*/) {
  // A fallen skier, a jump or a flip locks every key; Crashtimer itself is not asked, the crash
  // pose alone locks.
  if (Shows(SCrash) || JumpTimer.Enabled() || FlipTimer.Enabled()) return;

  if (KeyCode == kKeyDown) {
    if (Shows(SDown)) {
      SetPose(SFast);
    } else if (Shows(SLeft) || Shows(SRight)) {
      SetPose(SDown);
    } else if (Shows(SXRight)) {
      SetPose(SRight);
    } else if (Shows(SXLeft)) {
      SetPose(SLeft);
    }
  } else if (KeyCode == kKeyRight) {
    if (Shows(SXLeft)) {
      SetPose(SLeft);
    } else if (Shows(SLeft)) {
      SetPose(SDown);
    } else if (Shows(SDown) || Shows(SFast)) {
      SetPose(SRight);
    } else if (Shows(SRight)) {
      SetPose(SXRight);
    }
  } else if (KeyCode == kKeyLeft) {
    if (Shows(SXRight)) {
      SetPose(SRight);
    } else if (Shows(SRight)) {
      SetPose(SDown);
    } else if (Shows(SDown) || Shows(SFast)) {
      SetPose(SLeft);
    } else if (Shows(SLeft)) {
      SetPose(SXLeft);
    }
  } else if (KeyCode == kKeySpace) {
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
      JumpTimer.SetInterval(kTrickMs);
      JumpTimer.SetEnabled(true);
    }
  }
}
