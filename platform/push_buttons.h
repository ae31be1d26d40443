// push_buttons.h -- the bar's push buttons under the mouse: a click is a press and a release of
// the left button on the same button.
//
// Called by the backends that have a mouse (the desktop window, the web page) with window
// pixels; the game only sees the Click.
#pragma once

#include "platform/platform.h"

namespace platform {

// The bar's button under the window pixel x, y, or null.
const Button* ButtonAt(const Window& window, int xPx, int yPx);

class PushButtons {
 public:
  explicit PushButtons(const Window& window) : window_(window) {}

  // The left mouse button went down at window pixel x, y.
  void Press(int xPx, int yPx) { pressed_ = ButtonAt(window_, xPx, yPx); }

  // The left mouse button came up at window pixel x, y: the button that was pressed and is
  // released now, which clicks, or null. Either way the press is over.
  const Button* Release(int xPx, int yPx) {
    const Button* pressed = pressed_;
    pressed_ = nullptr;
    return pressed != nullptr && pressed == ButtonAt(window_, xPx, yPx) ? pressed : nullptr;
  }

 private:
  const Window& window_;
  const Button* pressed_ = nullptr;
};

}  // namespace platform
