// form_roster_test.cpp -- the roster names every element of the form once, as the form has it:
// a tree, timer or counter added to the form and not to the roster fails here.
#include "window/form_roster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "tests/game_fixture.h"

namespace {

TEST(FormRoster, TimersAreTheSchedulersInTickOrderWithTheirOwnNames) {
  zolvar_test::Game game;
  std::vector<std::string> scheduled;
  for (const platform::Timer* timer : game.platform.Timers().Timers()) {
    scheduled.push_back(timer->Name());
  }
  std::vector<std::string> listed;
  for (const auto& [name, member] : form_roster::kTimers) {
    listed.push_back(name);
    EXPECT_EQ((game.form.*member).Name(), name);
  }
  EXPECT_EQ(listed, scheduled);
}

TEST(FormRoster, ImagesAreEveryImageTheWindowShows) {
  zolvar_test::Game game;
  game.Start();
  // By name: a failure lists what the window shows and what the roster lists.
  std::multiset<std::string> shown;
  for (const platform::Image* image : game.form.window.imagesFrontToBack) {
    shown.insert(zolvar_test::ImageName(game.form, image));
  }
  std::multiset<std::string> listed;
  std::set<const platform::Image*> members;
  for (const form_roster::CourseImage& image : form_roster::kImages) {
    listed.insert(image.name);
    EXPECT_TRUE(members.insert(&(game.form.*image.member)).second) << image.name << " twice";
  }
  EXPECT_EQ(listed, shown) << "the roster's images against the window's, each once";
  // The roles the rules go by: one skier, one board, the two gates and the two ramps.
  using form_roster::CountOf;
  using form_roster::Role;
  EXPECT_EQ(CountOf(form_roster::kImages, Role::kSkier), 1u);
  EXPECT_EQ(CountOf(form_roster::kImages, Role::kBoard), 1u);
  EXPECT_EQ(CountOf(form_roster::kImages, Role::kGate), 2u);
  EXPECT_EQ(std::size(game.form.Trees()), CountOf(form_roster::kImages, Role::kTree));
  EXPECT_EQ(std::size(game.form.Ramps()), CountOf(form_roster::kImages, Role::kRamp));
}

TEST(FormRoster, CountersAreTheScoreBarsCountingLabels) {
  zolvar_test::Game game;
  game.Start();
  const std::vector<const platform::Label*>& labels = game.form.window.barLabels;
  for (const auto& [name, member] : form_roster::kCounters) {
    EXPECT_NE(std::find(labels.begin(), labels.end(), &(game.form.*member)), labels.end()) << name;
    EXPECT_EQ((game.form.*member).Caption, "00") << name;
  }
}

// The ski set is exactly what the board pickup re-points; every pose slot holds a picture of
// its own, so the trace can tell them apart.
TEST(FormRoster, SkiSetIsWhatThePickupRepoints) {
  zolvar_test::Game game;
  std::vector<const platform::PictureObject*> before;
  std::set<const platform::PictureObject*> pictures;
  for (const form_roster::PoseSlot& slot : form_roster::kPoses) {
    before.push_back((game.form.*slot.member).Picture);
    EXPECT_TRUE(pictures.insert((game.form.*slot.member).Picture).second) << slot.name;
  }
  game.form.SwitchToBoardSet();
  for (std::size_t i = 0; i < std::size(form_roster::kPoses); ++i) {
    const form_roster::PoseSlot& slot = form_roster::kPoses[i];
    EXPECT_EQ((game.form.*slot.member).Picture != before[i], slot.skiSet) << slot.name;
  }
}

}  // namespace
