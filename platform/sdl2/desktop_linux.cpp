// desktop_linux.cpp -- the SDL2 backend on an X11 or Wayland desktop.
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/desktop_choice.h"
#include "platform/sdl2/desktop.h"

namespace platform::sdl2 {

void ReportNoDisplay(const std::string& reason) { ReportNoDisplayLine(reason); }

std::string UnreachableDisplays() {
  return platform::UnreachableDisplays(DesktopEnvironment::OfThisProcess());
}

// Wayland is tried only inside a Wayland session, and only where libwayland can look for the
// compositor's socket: elsewhere it prints a complaint of its own before SDL gives up on it.
const char* DesktopVideoDrivers() {
  const DesktopEnvironment environment = DesktopEnvironment::OfThisProcess();
  const bool session = environment.waylandDisplay != nullptr && *environment.waylandDisplay != '\0';
  return session && WaylandSocketFindable(environment) ? "x11,wayland" : "x11";
}

void LeaveUnfindableWaylandUntried() {
  const std::optional<std::string> drivers =
      VideoDriversWithoutUnfindableWayland(DesktopEnvironment::OfThisProcess());
  if (!drivers) return;
  // Nothing else asked for: the game's own choice of drivers, which says why there is no display.
  if (drivers->empty()) {
    unsetenv("SDL_VIDEODRIVER");
  } else {
    setenv("SDL_VIDEODRIVER", drivers->c_str(), 1);
  }
}

// zenity is out of reach while PATH leads nowhere; SDL looks at PATH only when it starts a
// program. The game's own box is the better fallback.
int WithoutHelperPrograms(const std::function<int()>& show) {
  const char* path = std::getenv("PATH");
  const std::string savedPath = path != nullptr ? path : "";
  setenv("PATH", "/nonexistent", 1);
  const int result = show();
  if (path != nullptr) {
    setenv("PATH", savedPath.c_str(), 1);
  } else {
    unsetenv("PATH");
  }
  return result;
}

}  // namespace platform::sdl2
