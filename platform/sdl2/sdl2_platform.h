// sdl2_platform.h -- the game in a real window on SDL2: on X11 or Wayland, and on Windows.
//
// HOW IT WAITS: SDL's event wait until the event loop's next deadline (wait_event.h; on Windows
// the system's message wait, exact to the millisecond), one event per wake. ITS CLOCK: SDL's
// performance counter. HOW PIXELS REACH THE SCREEN: composed straight into the window surface
// and handed over as rectangles (game_window.h). HOW INPUT ARRIVES: SDL's key presses, repeats
// included, as the desktop's virtual key codes (keys.h), left presses and releases, exposes and
// close requests (input.h). Message boxes: SDL's own on X11 and Windows (message_box.h), the
// game's own elsewhere. What differs between Linux and Windows: desktop.h, x11_errors.h,
// wait_event.h, one file each per system.
//
// LIMITATIONS: draws into the window surface in software, never through OpenGL (except on
// Wayland, where SDL 2.26 has no other way); one window of a fixed size. Only the video
// subsystem is started: no audio, joystick or timer thread. DEPENDENCIES: SDL2 (text comes from
// the baked fonts). Only this folder includes SDL headers, and this header needs none of them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/desktop.h"

namespace platform::sdl2 {

// SDL's video subsystem on a real desktop display, from construction to destruction: the
// desktop (platform/desktop.h) the game plays on. The game's window goes to the screen's
// top-left corner, borderless and off the task bar (a Wayland compositor places it itself and
// ignores both). SIGINT, SIGTERM and SIGHUP end the process where it stands (signals.h).
class Sdl2Desktop final : public Desktop {
 public:
  // When there is no X11 or Wayland display (SDL fails, or falls back to a driver such as
  // "offscreen" that draws nowhere), or SDL_VIDEODRIVER asks for a driver SDL does not have,
  // Ok() is false and the player has been told why (one line on stderr; a box on Windows).
  Sdl2Desktop();
  Sdl2Desktop(const Sdl2Desktop&) = delete;
  Sdl2Desktop& operator=(const Sdl2Desktop&) = delete;
  ~Sdl2Desktop() override;

  bool Ok() const { return ok_; }

  // SDL's display 0, in its desktop mode's pixels.
  int ScreenWidthPx() const override { return screenWidthPx_; }
  std::int64_t MonotonicUs() const override;
  std::unique_ptr<Screen> OpenWindow(const Window& design, Role role, std::string* whyNot) override;
  void Wait(int timeoutMs, DesktopInput& input) override;
  // SDL's X11 box or Windows' own, never SDL's zenity fallback; on Wayland there is none.
  bool ShowSystemMessageBox(const std::string& text, std::string* whyNot) override;
  void ReportNoDisplay(const std::string& reason) override;

 private:
  bool ok_ = false;
  int screenWidthPx_ = 0;
  std::uint64_t counterFrequency_ = 1;
};

// The SDL2 desktop, or null when it could not be opened (the player has been told why).
std::unique_ptr<Desktop> OpenDesktop();

}  // namespace platform::sdl2
