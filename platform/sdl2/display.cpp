// display.cpp -- SDL's video subsystem on a desktop, and why there is none when there is not.
#include <SDL.h>

#include <cstring>
#include <optional>
#include <string>

#include "platform/sdl2/desktop.h"
#include "platform/sdl2/sdl2_platform.h"
#include "platform/sdl2/signals.h"
#include "platform/sdl2/wait_event.h"
#include "platform/sdl2/x11_errors.h"

namespace platform::sdl2 {

namespace {

// Left to itself, Debian's SDL falls back to drivers that show nothing ("offscreen", a console's
// "KMSDRM") when no desktop is reachable, and SDL_VIDEODRIVER can still ask for one ("dummy");
// only these two (and Windows' own) put a window in front of a player.
bool IsDesktopDriver(const char* driver) {
  return driver != nullptr &&
         (std::strcmp(driver, "x11") == 0 || std::strcmp(driver, "wayland") == 0 ||
          std::strcmp(driver, "windows") == 0);
}

// When SDL_VIDEODRIVER asks only for drivers this SDL does not have, SDL cannot start whatever
// the display: says which were asked for. Nothing when it is unset or names one SDL has.
std::optional<std::string> MissingDriversAskedFor() {
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if (asked == nullptr || *asked == '\0') return std::nullopt;
  const std::string names = asked;
  // SDL reads the variable as a comma-separated list and compares names without case.
  for (std::size_t start = 0; start <= names.size();) {
    const std::size_t end = std::min(names.find(',', start), names.size());
    const std::string name = names.substr(start, end - start);
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
      if (SDL_strcasecmp(name.c_str(), SDL_GetVideoDriver(i)) == 0) return std::nullopt;
    }
    start = end + 1;
  }
  std::string desktop = DesktopVideoDrivers();
  for (std::size_t comma; (comma = desktop.find(',')) != std::string::npos;) {
    desktop.replace(comma, 1, " or ");
  }
  return "SDL_VIDEODRIVER asks for the video driver \"" + names +
         "\", which is not available; unset it to play on " + desktop;
}

}  // namespace

Sdl2Desktop::Sdl2Desktop() {
  EndOnSignalsAtOnce();
  GuardX11Errors();
  // A click on the window while another one has the focus is a click for the game too: SDL
  // would drop the press that focuses the window, and Quit would take two clicks.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // Only a desktop will do.
  LeaveUnfindableWaylandUntried();
  SDL_SetHint(SDL_HINT_VIDEODRIVER, DesktopVideoDrivers());
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    ReportNoDisplay(MissingDriversAskedFor().value_or(UnreachableDisplays()));
    return;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!IsDesktopDriver(driver)) {
    ReportNoDisplay(std::string("SDL found only its \"") + (driver ? driver : "none") +
                    "\" video driver");
    return;
  }
  // On X11 (and Windows) the window surface must be the driver's plain framebuffer, never a
  // texture of an OpenGL renderer, which costs far more. SDL 2.26's wayland driver has no plain
  // framebuffer: there the texture is the only way to a visible window. SDL reads the hint when
  // the first window surface is made.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, std::strcmp(driver, "wayland") == 0 ? "1" : "0");
  SDL_DisplayMode mode;
  if (SDL_GetDesktopDisplayMode(0, &mode) != 0) {
    ReportNoDisplay(SDL_GetError());
    return;
  }
  // Keys are read as key presses only; text input would open an input method for nothing.
  SDL_StopTextInput();
  screenWidthPx_ = mode.w;
  counterFrequency_ = SDL_GetPerformanceFrequency();
  BeginEventWaits();
  ok_ = true;
}

Sdl2Desktop::~Sdl2Desktop() {
  if (ok_) EndEventWaits();
  IgnoreX11Errors();
  SDL_Quit();
}

}  // namespace platform::sdl2
