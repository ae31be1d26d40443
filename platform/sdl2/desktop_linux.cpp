// desktop_linux.cpp -- the SDL2 backend on an X11 or Wayland desktop.
#include <cstdio>
#include <cstdlib>

#include "platform/sdl2/desktop.h"

namespace platform::sdl2 {

void ReportNoDisplay(const std::string& reason) {
  std::fprintf(stderr, "zolvar: this game needs a graphical display (X11 or Wayland): %s\n",
               reason.c_str());
}

std::string UnreachableDisplays() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const bool hasX11 = x11 != nullptr && *x11 != '\0';
  const bool hasWayland = wayland != nullptr && *wayland != '\0';
  if (!hasX11 && !hasWayland) return "no display is set (neither DISPLAY nor WAYLAND_DISPLAY)";
  std::string reason = "could not open the display ";
  if (hasX11) reason += std::string("\"") + x11 + "\" (DISPLAY)";
  if (hasX11 && hasWayland) reason += " nor ";
  if (hasWayland) reason += std::string("\"") + wayland + "\" (WAYLAND_DISPLAY)";
  return reason;
}

// Wayland is tried only inside a Wayland session: outside one, its client library prints a
// complaint of its own before SDL gives up on it.
const char* DesktopVideoDrivers() { return std::getenv("WAYLAND_DISPLAY") ? "x11,wayland" : "x11"; }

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
