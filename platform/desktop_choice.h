// desktop_choice.h -- which desktop backend the game plays on, read from the environment it was
// started in, and how the game says that it found no display.
//
// Called by the desktop main (programs/desktop/) to pick a backend, and by the backends on Linux
// to name the displays they could not open. Pure but for OfThisProcess and ReportNoDisplayLine.
#pragma once

#include <optional>
#include <string>

namespace platform {

// What the environment says about the displays; each field null when the variable is unset.
struct DesktopEnvironment {
  const char* display = nullptr;         // DISPLAY: the X server
  const char* waylandDisplay = nullptr;  // WAYLAND_DISPLAY: a compositor's socket, by name or path
  const char* waylandSocket = nullptr;   // WAYLAND_SOCKET: a compositor's connection handed down
  const char* xdgRuntimeDir = nullptr;   // XDG_RUNTIME_DIR: the folder of a socket given by name
  const char* videoDriver = nullptr;     // SDL_VIDEODRIVER: the player's choice, as SDL reads it

  // The variables of this process (getenv).
  static DesktopEnvironment OfThisProcess();
};

enum class DesktopBackendKind { kSdl2, kNativeWayland };

// Where the build has the native Wayland backend, it plays natively when the player asks for
// Wayland (SDL_VIDEODRIVER's first driver is "wayland", in any case) or when there is no X
// server (DISPLAY unset or empty) but a compositor is named (WAYLAND_DISPLAY or WAYLAND_SOCKET).
// Otherwise, and always in a build without it, the game plays on SDL2: on X11, inside a Wayland
// session through its Xwayland (the only way to the screen's top-left corner), or there to say
// that there is no display.
DesktopBackendKind ChooseDesktopBackend(const DesktopEnvironment& environment,
                                        bool nativeWaylandBuilt);

// Whether a Wayland client can look for its compositor without libwayland complaining on stderr
// ("error: XDG_RUNTIME_DIR is invalid or not set in the environment."): a connection handed down
// (WAYLAND_SOCKET), an absolute WAYLAND_DISPLAY, or a name (WAYLAND_DISPLAY, else "wayland-0")
// in an absolute XDG_RUNTIME_DIR. A backend never connects where this is false: it reports the
// display as unreachable (UnreachableDisplays says why) instead.
bool WaylandSocketFindable(const DesktopEnvironment& environment);

// SDL_VIDEODRIVER as the SDL2 backend leaves it for SDL: without "wayland" where the socket is
// not findable (WaylandSocketFindable), "" when nothing else is left; nothing when it stays as it
// is (unset, findable, or no wayland in it).
std::optional<std::string> VideoDriversWithoutUnfindableWayland(
    const DesktopEnvironment& environment);

// Why no desktop display could be opened, in a player's terms: the displays named in the
// environment that could not be opened (and, for a Wayland name with nowhere to look for it,
// why), or that none is named.
std::string UnreachableDisplays(const DesktopEnvironment& environment);

// The line a Linux backend writes on stderr when the game cannot open its window:
// "zolvar: this game needs a graphical display (X11 or Wayland): REASON".
void ReportNoDisplayLine(const std::string& reason);

}  // namespace platform
