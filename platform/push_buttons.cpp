// push_buttons.cpp -- finding the bar's button under a window pixel.
#include "platform/push_buttons.h"

namespace platform {

const Button* ButtonAt(const Window& window, int xPx, int yPx) {
  if (window.bar == nullptr) return nullptr;
  for (const Button* button : window.barButtons) {
    // Button positions are in twips relative to the bar: a bar at 1500 and a button at 150 give
    // pixel 110.
    const float left = (window.bar->Left + button->Left) / kTwipsPerPixel;
    const float top = (window.bar->Top + button->Top) / kTwipsPerPixel;
    const float width = button->Width / kTwipsPerPixel;
    const float height = button->Height / kTwipsPerPixel;
    // The right and bottom edges lie outside the button; where buttons overlap, the first in
    // barButtons wins.
    if (xPx >= left && xPx < left + width && yPx >= top && yPx < top + height) return button;
  }
  return nullptr;
}

}  // namespace platform
