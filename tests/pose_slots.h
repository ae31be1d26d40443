// pose_slots.h -- the sprite slots a test can name a pose by, as the replay trace names them.
#pragma once

#include <map>
#include <string>

#include "tools/replay/replay.h"
#include "window/ski_form.h"

namespace zolvar_test {

using Slot = platform::PictureHolder SkiForm::*;

// Every slot the skier can be posed with, by name.
inline const std::map<std::string, Slot>& SlotsByName() {
  static const std::map<std::string, Slot> slots = {
      {"SDown", &SkiForm::SDown},         {"SFast", &SkiForm::SFast},
      {"SLeft", &SkiForm::SLeft},         {"SRight", &SkiForm::SRight},
      {"SXLeft", &SkiForm::SXLeft},       {"SXRight", &SkiForm::SXRight},
      {"SJump", &SkiForm::SJump},         {"SCrash", &SkiForm::SCrash},
      {"Flip1", &SkiForm::Flip1},         {"Flip2", &SkiForm::Flip2},
      {"Flip3", &SkiForm::Flip3},         {"FlipLeft", &SkiForm::FlipLeft},
      {"FlipRight", &SkiForm::FlipRight}, {"FinPic", &SkiForm::FinPic},
  };
  return slots;
}

// The pose the skier shows, named as the trace names it ("none" when no slot holds its picture).
inline std::string PoseOf(const SkiForm& form) { return replay::PoseName(form).value_or("none"); }

}  // namespace zolvar_test
