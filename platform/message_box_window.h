// message_box_window.h -- the game's own message box as a window of its own, drawn as the score
// bar is: a bar of the button face colour within a thin frame, one label per line of the text,
// and the OK button centred below them.
//
// Used by a backend whose system offers no box of its own (SDL2 on Wayland, or on an X server
// without its core fonts); the backend only shows the window and delivers its events.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace platform {

// Where everything of the box goes, in pixels.
struct MessageBoxLayout {
  static constexpr int kMarginPx = 12;
  static constexpr int kButtonWidthPx = 75;
  static constexpr int kButtonHeightPx = 23;
  static constexpr int kMinWidthPx = 160;
  static constexpr int kFramePx = 1;

  std::vector<std::string> lines;  // the text split at every '\n', none dropped
  int lineHeightPx = 0;
  int textWidthPx = 0;  // of the widest line
  int barWidthPx = 0;   // the bar inside the frame; the window is the frame wider each side
  int barHeightPx = 0;
  int buttonLeftPx = 0;  // in the bar
  int buttonTopPx = 0;
};

// Lays out `text` for labels lineHeightPx high whose width textWidthPx measures. A pure
// function: the backend passes the labels' font (text.h), a test any metrics it likes.
MessageBoxLayout LayOutMessageBox(const std::string& text, int lineHeightPx,
                                  const std::function<int(const std::string&)>& textWidthPx);

// The box's elements, laid out in the labels' font. Enter, Escape and OK close it.
class MessageBoxWindow {
 public:
  explicit MessageBoxWindow(const std::string& text);
  MessageBoxWindow(const MessageBoxWindow&) = delete;
  MessageBoxWindow& operator=(const MessageBoxWindow&) = delete;

  // What the backend shows: a window with no Load and no timers.
  const Window& Design() const { return design_; }
  // Whether the player has closed it.
  bool Closed() const { return closed_; }

 private:
  bool closed_ = false;
  PictureHolder face_;
  std::vector<Label> labels_;
  Button ok_;
  Window design_;
};

}  // namespace platform
