// world_tick.cpp -- every 50 ms the course rises by Speed and drifts against the skier's heading.
#include "window/ski_form.h"

namespace {
constexpr float kSidewaysStep = 100;
}

void SkiForm::MoveTimer_Timer() {
  const float speed = static_cast<float>(Speed);

  // 1. The released pickup rises with the course.
  if (BoardReleased) Board.Top = Board.Top - speed;

  // 2. The scenery rises.
  for (platform::Image* object : Trees()) object->Top = object->Top - speed;
  for (platform::Image* object : Ramps()) object->Top = object->Top - speed;
  RedGates.Top = RedGates.Top - speed;
  BlueGates.Top = BlueGates.Top - speed;

  // 3. Facing left moves the course right, and the reverse. A hard turn drifts only while it
  // still has speed; the pickup drifts by Speed rather than by the sideways step.
  float drift = 0;
  if ((Shows(SXLeft) && Speed != 0) || Shows(FlipLeft) || Shows(SLeft)) {
    drift = 1;
  } else if ((Shows(SXRight) && Speed != 0) || Shows(FlipRight) || Shows(SRight)) {
    drift = -1;
  }
  if (drift != 0) {
    for (platform::Image* object : Trees()) object->Left = object->Left + drift * kSidewaysStep;
    for (platform::Image* object : Ramps()) object->Left = object->Left + drift * kSidewaysStep;
    if (BoardReleased) Board.Left = Board.Left + drift * speed;
    RedGates.Left = RedGates.Left + drift * kSidewaysStep;
    BlueGates.Left = BlueGates.Left + drift * kSidewaysStep;
  }

  // 4, 5. Checks run even in the tick that stops the world, and so does the recycling.
  CheckCourse();
  RecycleScenery();
}
