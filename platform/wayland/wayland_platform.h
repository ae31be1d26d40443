// wayland_platform.h -- the game in a window of a Wayland compositor, on the compositor's own
// protocol: no X server, no SDL, no OpenGL.
//
// HOW IT WAITS: poll() on the display's socket until the event loop's next deadline or the next
// repeat of a held key (connection.h). ITS CLOCK: CLOCK_MONOTONIC, zero once the first frame is
// committed. HOW PIXELS REACH THE SCREEN: composed into two shared-memory buffers, only where
// the window changed, and handed over when the compositor asks for a frame (shm_window.h). HOW
// INPUT ARRIVES: the seat's keys through xkbcommon as the desktop's virtual key codes (keys.h),
// repeated by the client at the compositor's rate; the left button's presses and releases as
// clicks of the bar's buttons. Message boxes: the game's own (message_box_window.h), as a second
// window with a wait of its own.
//
// LIMITATIONS: the compositor places the window (Wayland lets no client choose); one window of a
// fixed size, at a buffer scale of 1; a compositor without a seat gets a game without input.
// DEPENDENCIES: libwayland-client, libwayland-cursor, libxkbcommon; the protocols' code is made
// from wayland-protocols when the game is built. Only this folder includes Wayland headers, and
// this header needs none of them.
#pragma once

#include <memory>
#include <string>

#include "platform/backend.h"

namespace platform::wayland {

class Connection;

// The compositor, from construction to destruction. Created once by main, before anything else
// of the game. When there is no compositor to reach, or it lacks what the window needs, Ok() is
// false and the player has been told why (one line on stderr).
class Display {
 public:
  Display();
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;
  ~Display();

  bool Ok() const { return ok_; }
  // The first output's width, in the logical pixels the window is laid out in.
  int ScreenWidthPx() const;
  Connection& Link() { return *connection_; }

 private:
  std::unique_ptr<Connection> connection_;
  bool ok_ = false;
};

// The services a game handler may call while it runs, seeded from the system.
class WaylandServices : public BackendServices {
 public:
  // display: open (Ok()), outliving the services.
  explicit WaylandServices(Display& display);

  // Plays the game on the compositor until it ends (backend.h): runs start-up before any window
  // exists; then shows the window, wherever the compositor puts it, and delivers timer ticks,
  // key presses (and their repeats) on the score bar and clicks of the bar's buttons one at a
  // time, redrawing what each handler changed once the compositor asks for a frame. Returns 0
  // when the game ended (End() or a close request of the compositor), 1 if no window could be
  // shown or the compositor went away (said on stderr).
  int Play(const Window& window) override;

 private:
  // The game's own box, a window of its own, modal: returns once OK, Return or Escape closed
  // it, or the compositor asked to close it. Falls back to stderr if it cannot be shown.
  void ShowMessageBox(const std::string& text) override;

  Connection& connection_;
};

}  // namespace platform::wayland
