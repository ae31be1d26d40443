// pose_slots.h -- the sprite slots a test can name a pose by, as the replay trace names them.
#pragma once

#include <map>
#include <string>

#include "tools/replay/replay.h"
#include "window/form_roster.h"
#include "window/ski_form.h"

namespace zolvar_test {

using Slot = platform::PictureHolder SkiForm::*;

// Every slot the skier can be posed with, by name.
inline const std::map<std::string, Slot>& SlotsByName() {
  static const std::map<std::string, Slot> slots = [] {
    std::map<std::string, Slot> byName;
    for (const form_roster::PoseSlot& slot : form_roster::kPoses) byName[slot.name] = slot.member;
    return byName;
  }();
  return slots;
}

// The pose the skier shows, named as the trace names it ("none" when no slot holds its picture).
inline std::string PoseOf(const SkiForm& form) { return replay::PoseName(form).value_or("none"); }

}  // namespace zolvar_test
