// course_fixture.h -- a settled game whose scenery stands out of the way, for course-check tests.
#pragma once

#include <gtest/gtest.h>

#include "tests/game_fixture.h"

namespace zolvar_test {

// The skier's rectangle, which nothing ever moves.
constexpr float kSkierLeft = 7440;
constexpr float kSkierRight = 7440 + 225;
constexpr float kSkierTop = 4200;
constexpr float kSkierBottom = 4200 + 525;

// Far enough below the window that nothing parked there meets the skier or is brought back
// within the few seconds a test runs.
constexpr float kParkedTop = 40000;

// A game settled in SDown at 200 ms, Speed still 0, with every tree, ramp and gate parked below
// the window: a case places only the objects it is about, so nothing else takes part.
class CourseCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    game.StartSettled();
    for (platform::Image* object : form.Trees()) Place(*object, 0, kParkedTop);
    for (platform::Image* object : form.Ramps()) Place(*object, 0, kParkedTop);
    Place(form.RedGates, 3960, kParkedTop);
    Place(form.BlueGates, 9240, kParkedTop);
  }

  static void Place(platform::Image& image, float left, float top) {
    image.Left = left;
    image.Top = top;
  }

  // Puts the game in the state it has while the gate of `colour` is due.
  void Due(const std::string& colour) {
    form.NextColour = colour;
    form.NextGate.BackColor = colour == "Red" ? platform::kRed : platform::kBlue;
  }

  Game game;
  SkiForm& form = game.form;
};

}  // namespace zolvar_test
