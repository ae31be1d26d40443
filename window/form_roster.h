// form_roster.h -- SkiForm's elements by the names the trace, the scenarios and the tests use.
//
// The game's handlers name the members themselves; this table is for the programs around the
// game (the replay runner's trace and scenario reader, the tests, the soak), which walk every
// course image, sprite slot, timer or counter by name. The game never includes it. A course
// image comes from its row in window/ski_form.h and needs nothing here; a sprite slot, timer or
// counter added to the form is added here once, and every such walk takes it in.
#pragma once

#include <cstddef>
#include <iterator>
#include <string_view>

#include "window/ski_form.h"

namespace form_roster {

template <typename Element>
struct Named {
  const char* name;
  Element SkiForm::*member;
};

// The figure and the course, in the order the trace lists their positions: the rows of
// ZOLVAR_COURSE_IMAGES (window/ski_form.h), from which the form itself is built.
using Role = CourseRole;
using CourseImage = ::CourseImage;
inline constexpr const CourseImage (&kImages)[std::size(kCourseImages)] = kCourseImages;

struct PoseSlot {
  const char* name;
  platform::PictureHolder SkiForm::*member;
  bool skiSet;  // one of the eight slots re-pointed to the board's pictures at the pickup
};

// Every sprite slot the skier can show, in the order the trace's "pose" looks them up: a slot
// re-pointed to the board shows the same picture as its board slot and is named for itself.
inline constexpr PoseSlot kPoses[] = {
    {"SDown", &SkiForm::SDown, true},          {"SFast", &SkiForm::SFast, true},
    {"SLeft", &SkiForm::SLeft, true},          {"SRight", &SkiForm::SRight, true},
    {"SXLeft", &SkiForm::SXLeft, true},        {"SXRight", &SkiForm::SXRight, true},
    {"SJump", &SkiForm::SJump, true},          {"SCrash", &SkiForm::SCrash, true},
    {"Flip1", &SkiForm::Flip1, false},         {"Flip2", &SkiForm::Flip2, false},
    {"Flip3", &SkiForm::Flip3, false},         {"FlipLeft", &SkiForm::FlipLeft, false},
    {"FlipRight", &SkiForm::FlipRight, false}, {"FinPic", &SkiForm::FinPic, false},
};

// The timers, in the order their ticks run when due together; each name is its Timer's Name().
inline constexpr Named<platform::Timer> kTimers[] = {
    {"MoveTimer", &SkiForm::MoveTimer},   {"SpeedCheck", &SkiForm::SpeedCheck},
    {"FlipTimer", &SkiForm::FlipTimer},   {"JumpTimer", &SkiForm::JumpTimer},
    {"Crashtimer", &SkiForm::Crashtimer},
};

// The counter labels of the score bar, whose captions hold the counts.
inline constexpr Named<platform::Label> kCounters[] = {
    {"Finished", &SkiForm::Finished},
    {"Missed", &SkiForm::Missed},
    {"Crashes", &SkiForm::Crashes},
    {"Jumps", &SkiForm::Jumps},
};

// Where a member stands in its table, at compile time, for checks that pick one element out.
template <typename Entry, std::size_t kCount, typename Member>
constexpr std::size_t IndexOf(const Entry (&table)[kCount], Member member) {
  for (std::size_t i = 0; i < kCount; ++i) {
    if (table[i].member == member) return i;
  }
  return kCount;
}

// How many entries of a table have the role (or are in the ski set).
template <std::size_t kCount>
constexpr std::size_t CountOf(const CourseImage (&table)[kCount], Role role) {
  std::size_t count = 0;
  for (const CourseImage& image : table) count += image.role == role;
  return count;
}
constexpr std::size_t SkiSetSize() {
  std::size_t count = 0;
  for (const PoseSlot& slot : kPoses) count += slot.skiSet;
  return count;
}

// The entry with this name, or nullptr.
template <typename Entry, std::size_t kCount>
constexpr const Entry* Find(const Entry (&table)[kCount], std::string_view name) {
  for (const Entry& entry : table) {
    if (name == entry.name) return &entry;
  }
  return nullptr;
}

}  // namespace form_roster
