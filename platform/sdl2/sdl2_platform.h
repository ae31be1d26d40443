// sdl2_platform.h -- the game in a real window on SDL2: on X11 or Wayland, and on Windows.
//
// HOW IT WAITS: SDL's event wait until the event loop's next deadline (wait_event.h; on Windows
// the system's message wait, exact to the millisecond). ITS CLOCK: SDL's performance counter,
// zero when the first frame is on the screen (play.cpp). HOW PIXELS REACH THE SCREEN: composed
// straight into the window surface and handed over as rectangles (game_window.h). HOW INPUT
// ARRIVES: SDL's key presses as the desktop's virtual key codes (keys.h), left presses and
// releases as clicks of the bar's buttons (input.h). Message boxes: message_box.h. What differs
// between Linux and Windows: desktop.h, x11_errors.h, wait_event.h, one file each per system.
//
// LIMITATIONS: draws into the window surface in software, never through OpenGL (except on
// Wayland, where SDL 2.26 has no other way); one window of a fixed size. Only the video
// subsystem is started: no audio, joystick or timer thread. DEPENDENCIES: SDL2 (text comes from
// the baked fonts). Only this folder includes SDL headers, and this header needs none of them.
#pragma once

#include <string>

#include "platform/backend.h"

namespace platform::sdl2 {

// The services a game handler may call while it runs, seeded from the system.
class Sdl2Services : public BackendServices {
 public:
  // screenWidthPx: the desktop's width in pixels, read once at start-up (Display).
  explicit Sdl2Services(int screenWidthPx);

  // Plays the game on an open Display until it ends (backend.h): runs start-up before any
  // window exists; then shows the borderless window at the screen's top-left corner and
  // delivers timer ticks, key presses on the score bar and clicks of the bar's buttons one at a
  // time, redrawing what each handler changed. Returns 0 when the game ended (End() or a close
  // request of the window manager), 1 if no window could be opened (said as ReportNoDisplay
  // says it). SIGINT, SIGTERM and SIGHUP end the process where it stands (signals.h).
  int Play(const Window& window) override;

 private:
  // A modal box with no title, the text and one OK button; Return, Escape and OK close it. On
  // X11 and Windows the system's own; where SDL has none of its own (Wayland) or cannot draw it
  // (an X server without its core fonts), the game's own box, drawn as its score bar is. Falls
  // back to stderr if neither can be shown, so the player still reads why the game ends.
  void ShowMessageBox(const std::string& text) override;
};

// SDL's video subsystem on a real desktop display, from construction to destruction. Created
// once by main, before anything else of the game. When there is no X11 or Wayland display (SDL
// fails, or falls back to a driver such as "offscreen" that draws nowhere), or SDL_VIDEODRIVER
// asks for a driver SDL does not have, Ok() is false and the player has been told why (one line
// on stderr; a box on Windows).
class Display {
 public:
  Display();
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;
  ~Display();

  bool Ok() const { return ok_; }
  // The desktop's width in pixels.
  int ScreenWidthPx() const { return screenWidthPx_; }

 private:
  bool ok_ = false;
  int screenWidthPx_ = 0;
};

}  // namespace platform::sdl2
