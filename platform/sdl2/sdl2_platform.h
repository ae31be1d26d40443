// sdl2_platform.h -- the real window on SDL2: screen, message box, random source, clock and the
// one event loop that delivers every tick, key press and click of the game.
//
// PLATFORM: X11 or Wayland on Linux, and Windows, through SDL2's video subsystem alone (no audio,
// joystick or timer thread). LIMITATIONS: composes into the window surface in software (on a
// native Wayland display SDL hands that surface on through OpenGL); one window of a fixed size.
// DEPENDENCIES: SDL2 (no SDL2_ttf: text comes from the fonts baked in at build time). Only this
// folder includes SDL headers, and this header needs none of them.
#pragma once

#include <cstdint>
#include <string>

#include "platform/backend.h"

namespace platform::sdl2 {

// Maps an SDL keycode (SDL_Keycode) with SDL's modifier state (SDL_Keymod) at the press to the
// Windows virtual key code the game's KeyDown takes: 37 Left, 38 Up, 39 Right, 40 Down,
// 32 Space, 65-90 letters, 48-57 digits, 112-135 F1-F24 and so on; 0 for a key that has no
// such code. The keypad's digit keys give 96-105 with Num Lock on and, with it off, the codes
// of the keys printed under the digits (platform/keypad.h), 37-40 for its arrows among them.
std::uint16_t VirtualKeyCode(std::int32_t sdlKeycode, std::uint16_t sdlKeymod);

// Maps SDL's modifier state (SDL_Keymod) to the KeyDown shift state: 1 Shift, 2 Ctrl, 4 Alt.
std::uint16_t ShiftState(std::uint16_t sdlKeymod);

// The services a game handler may call while it runs inside Play, seeded from the system.
class Sdl2Services : public BackendServices {
 public:
  // screenWidthPx: the desktop's width in pixels, read once at start-up.
  explicit Sdl2Services(int screenWidthPx);

 private:
  // A modal box with no title, the text and one OK button; Return, Escape and OK close it. On
  // X11 SDL's own box; where SDL has none of its own (Wayland) or cannot draw it (an X server
  // without its core fonts), the game's own box, drawn as its score bar is. Falls back to
  // stderr if neither can be shown, so the player still reads why the game ends.
  void ShowMessageBox(const std::string& text) override;
  // SDL's X11 box or Windows' own, never SDL's zenity fallback; false (reason in SDL_GetError)
  // if not shown.
  static bool ShowSdlMessageBox(const std::string& text);
  // The game's own box in a small window of its own, centred; false (reason in SDL_GetError)
  // if no window could be made for it. Also ends on a close request of the window manager.
  static bool ShowOwnMessageBox(const std::string& text);
};

// SDL's video subsystem on a real desktop display, from construction to destruction. Created
// once by main, before anything else of the game; only the video subsystem is started, so there
// is no audio, joystick or timer thread. When there is no display (SDL fails, or
// falls back to a driver such as "offscreen" that draws nowhere), Ok() is false and one line on
// stderr has said that the game needs a graphical display, with SDL's reason.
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

// Plays the game whose window is `window` on an open Display, until the game ends. Called by
// main once, after the game has built its elements on `services`. Runs start-up (window.Load)
// before any window exists; then shows the borderless window at the screen's top-left corner and
// delivers timer ticks, key presses on the score bar and clicks of the bar's buttons one at a
// time, redrawing what each handler changed. Returns the exit code: 0 when the game ended
// (End() or a close request of the window manager), 1 if no window could be opened (with one
// line on stderr). SIGINT, SIGTERM and SIGHUP end the process where it stands (signals.h).
int Play(const Window& window, Sdl2Services& services);

}  // namespace platform::sdl2
