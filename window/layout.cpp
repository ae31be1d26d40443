// layout.cpp -- builds the game window: every element at its starting place, size and text.
#include <algorithm>
#include <vector>

#include "window/ski_form.h"

namespace {

using platform::Image;
using platform::Label;
using platform::PictureHolder;

// Sets the box of anything on the score bar: a label, the swatch, the button.
template <typename Element>
void Place(Element& element, float left, float top, float width, float height) {
  element.Left = left;
  element.Top = top;
  element.Width = width;
  element.Height = height;
}

// The sixth argument selects this overload. The five-argument call inside it resolves to the
// template above, so the box is set in one place and the function does not call itself.
void Place(Label& label, float left, float top, float width, float height, const char* caption) {
  Place(label, left, top, width, height);
  label.Caption = caption;
}

// Sets no width or height, unlike the score bar's overloads, and shows the image at once, wherever
// it stands.
void Place(Image& image, float left, float top) {
  image.Left = left;
  image.Top = top;
  image.Visible = true;
}

// The members of the rows with the role, in row order.
template <CourseRole kRole>
constexpr std::array<Image SkiForm::*, CourseImagesWith(kRole)> MembersWith() {
  std::array<Image SkiForm::*, CourseImagesWith(kRole)> members{};
  // The array is sized by counting the same rows for the same role, so next ends exactly at its
  // length: for kTree, eight matches fill indexes 0 to 7.
  std::size_t next = 0;
  for (const CourseImage& row : kCourseImages) {
    if (row.role == kRole) members[next++] = row.member;
  }
  return members;
}

// Turns member pointers, which are the same for every form, into addresses inside this one. The
// results are valid only while the form lives.
template <std::size_t kCount>
std::array<Image*, kCount> Bind(SkiForm& form,
                                const std::array<Image SkiForm::*, kCount>& members) {
  std::array<Image*, kCount> images{};
  for (std::size_t i = 0; i < kCount; ++i) images[i] = &(form.*members[i]);
  return images;
}

}  // namespace

const platform::PictureObject* SkiForm::Load(const artwork::Design& design) {
  // Each call adds a new object, even for a design loaded before. The vector holds unique_ptrs, so
  // when it grows only the pointers move and addresses returned earlier stay good.
  pictures_.push_back(std::make_unique<platform::PictureObject>(design.widthPx, design.heightPx,
                                                                design.transparent, design.pixels,
                                                                artwork::kPalette.data()));
  return pictures_.back().get();
}

// The timer callbacks capture this, so the form must stay at one address; its copy operations are
// deleted. JumpTimer starts disabled with interval 0, because whoever arms it writes the interval.
SkiForm::SkiForm(platform::Services& services)
    : platform_(services),
      MoveTimer(services.Timers(), "MoveTimer", kMoveTimerIntervalMs, true,
                [this] { MoveTimer_Timer(); }),
      SpeedCheck(services.Timers(), "SpeedCheck", kSpeedCheckIntervalMs, true,
                 [this] { SpeedCheck_Timer(); }),
      FlipTimer(services.Timers(), "FlipTimer", kFlipTimerIntervalMs, true,
                [this] { FlipTimer_Timer(); }),
      JumpTimer(services.Timers(), "JumpTimer", 0, false, [this] { JumpTimer_Timer(); }),
      Crashtimer(services.Timers(), "Crashtimer", kCrashtimerIntervalMs, false,
                 [this] { Crashtimer_Timer(); }) {
  // Sizes are in twips, 15 to a pixel here: 15360 by 11520 is 1024 by 768 pixels.
  window.Width = 15360;
  window.Height = 11520;
  window.Caption = "Zolvar";
  window.BackColor = platform::kWhite;
  window.Load = [this] { Form_Load(); };

  // The score bar is one pixel wider than the window and holds the keyboard focus.
  Place(Controls, 0, 0, 15375, 735);
  Controls.BackColor = platform::kYellow;
  Controls.Visible = true;
  Controls.KeyDown = [this](std::uint16_t key, std::uint16_t shift) {
    Controls_KeyDown(key, shift);
  };
  Place(info, 120, 120, 1695, 375, "Gates Finished:");
  // Count() reads "00" as 0, and the first CountUp() then writes "1", without a leading zero. A
  // counter's caption must start with its digits, as reading stops at the first other character.
  Place(Finished, 1920, 120, 375, 375, "00");
  Place(info2, 2520, 120, 1575, 375, "Gates Missed:");
  Place(Missed, 4200, 120, 375, 375, "00");
  Place(info3, 4800, 120, 1335, 375, "Next Gate:");
  Place(NextGate, 6120, 120, 375, 375);
  NextGate.BackColor = platform::kRed;
  NextGate.Visible = true;
  Place(Label1, 6720, 120, 975, 375, "Crashes:");
  Place(Crashes, 7680, 120, 375, 375, "00");
  Place(Label2, 8520, 120, 855, 375, "Jumps:");
  Place(Jumps, 9360, 120, 375, 375, "00");
  Place(Quit, 14520, 120, 615, 375);
  Quit.Caption = "Quit";
  Quit.Click = [this] { Quit_Click(); };

  // Every holder owns its own picture object, also where the pixels are the same: poses are
  // told apart by identity alone.
  const std::pair<PictureHolder*, const artwork::Design*> slots[] = {
      {&SDown, &artwork::kSkiDown},       {&SFast, &artwork::kSkiFast},
      {&SLeft, &artwork::kSkiLeft},       {&SRight, &artwork::kSkiRight},
      {&SXLeft, &artwork::kSkiXLeft},     {&SXRight, &artwork::kSkiXRight},
      {&SJump, &artwork::kSkiJump},       {&SCrash, &artwork::kSkiCrash},
      {&BDown, &artwork::kBoardDown},     {&BFast, &artwork::kBoardFast},
      {&BLeft, &artwork::kBoardLeft},     {&BRight, &artwork::kBoardRight},
      {&BXLeft, &artwork::kBoardXLeft},   {&BXRight, &artwork::kBoardXRight},
      {&BJump, &artwork::kBoardJump},     {&BCrash, &artwork::kBoardCrash},
      {&Flip1, &artwork::kFlip1},         {&Flip2, &artwork::kBoardCrash},
      {&Flip3, &artwork::kFlip3},         {&FlipLeft, &artwork::kFlipLeft},
      {&FlipRight, &artwork::kFlipRight}, {&FinPic, &artwork::kFinPic},
      {&Finish1, &artwork::kFinish1},     {&Finish2, &artwork::kFinish2},
  };
  for (const auto& [holder, design] : slots) {
    // Flip2 and BCrash share the design kBoardCrash but get two objects here, so Shows() can tell
    // them apart.
    holder->Picture = Load(*design);
    holder->Visible = false;
  }

  // The figure and the course, each at its row's place with a picture object of its own. The
  // figure starts with a straight-down picture; start-up swaps it for SLeft's.
  for (const CourseImage& row : kCourseImages) {
    Image& image = this->*row.member;
    image.Picture = Load(*row.picture);
    // Visible is set for every row, so a course image starts out of sight only by its place:
    // BlueGates at Top -10000 is far above the window, RedGates and Board at 11520 start at its
    // bottom edge.
    Place(image, row.left, row.top);
  }
  // Sorts pointers to the rows and leaves the table alone, since its own order is the one Trees()
  // and Ramps() follow.
  std::vector<const CourseImage*> frontToBack;
  for (const CourseImage& row : kCourseImages) frontToBack.push_back(&row);
  // A stable sort keeps rows of equal depth in row order. With the present depths Board (0) comes
  // first, then Zolvar (10) and BlueGates (20), and Jump2 (130) is last.
  std::stable_sort(frontToBack.begin(), frontToBack.end(),
                   [](const CourseImage* a, const CourseImage* b) { return a->depth < b->depth; });
  for (const CourseImage* row : frontToBack) {
    window.imagesFrontToBack.push_back(&(this->*row->member));
  }
  // The window is given addresses of this form's own members, not copies, so later changes to a
  // caption or colour need no new registration.
  window.bar = &Controls;
  window.barLabels = {&info,   &Finished, &info2,  &Missed, &info3,
                      &Label1, &Crashes,  &Label2, &Jumps};
  window.barSwatches = {&NextGate};
  window.barButtons = {&Quit};
}

std::array<platform::Image*, CourseImagesWith(CourseRole::kTree)> SkiForm::Trees() {
  // The member list is built once, at compile time; each call only binds it to this form. The
  // order is Tree1 to Tree8, as in the rows.
  static constexpr auto kTrees = MembersWith<CourseRole::kTree>();
  return Bind(*this, kTrees);
}

std::array<platform::Image*, CourseImagesWith(CourseRole::kRamp)> SkiForm::Ramps() {
  static constexpr auto kRamps = MembersWith<CourseRole::kRamp>();
  return Bind(*this, kRamps);
}
