// desktop_choice.cpp -- the environment's displays, the backend they choose, and the reasons.
#include "platform/desktop_choice.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace platform {

namespace {

// Picks a desktop backend from environment strings and words the reason when no display opens.
// OfThisProcess is the step that reads the process; the other functions work on the struct they
// are given, so a hand-filled one gets the same answers. WaylandSocketFindable is the shared test
// behind both the filtered driver list and the failure text, which keeps the two in agreement.
bool Set(const char* value) { return value != nullptr && *value != '\0'; }

bool Absolute(const char* path) { return path != nullptr && path[0] == '/'; }

// SDL's name of a driver is compared without case.
bool SameDriverName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Folds ASCII letters only, whatever the locale: 'W' (87) becomes 'w' (119), and other bytes
    // compare as they are.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

DesktopEnvironment DesktopEnvironment::OfThisProcess() {
  DesktopEnvironment environment;
  // The fields borrow getenv's storage and own nothing, so changing these variables later can
  // leave the pointers stale.
  environment.display = std::getenv("DISPLAY");
  environment.waylandDisplay = std::getenv("WAYLAND_DISPLAY");
  environment.waylandSocket = std::getenv("WAYLAND_SOCKET");
  environment.xdgRuntimeDir = std::getenv("XDG_RUNTIME_DIR");
  environment.videoDriver = std::getenv("SDL_VIDEODRIVER");
  return environment;
}

DesktopBackendKind ChooseDesktopBackend(const DesktopEnvironment& environment,
                                        bool nativeWaylandBuilt) {
  if (!nativeWaylandBuilt) return DesktopBackendKind::kSdl2;
  // A driver that is set decides alone: "wayland" picks the native backend even when DISPLAY names
  // an X server.
  if (Set(environment.videoDriver)) {
    // SDL reads the variable as a list, tried in order: the first is the player's choice.
    const std::string_view drivers = environment.videoDriver;
    // Without a comma, find gives npos and min cuts it to the whole string. "x11,wayland" yields
    // "x11", so SDL2 plays.
    const std::string_view first = drivers.substr(0, std::min(drivers.find(','), drivers.size()));
    return SameDriverName(first, "wayland") ? DesktopBackendKind::kNativeWayland
                                            : DesktopBackendKind::kSdl2;
  }
  const bool compositorNamed = Set(environment.waylandDisplay) || Set(environment.waylandSocket);
  return !Set(environment.display) && compositorNamed ? DesktopBackendKind::kNativeWayland
                                                      : DesktopBackendKind::kSdl2;
}

bool WaylandSocketFindable(const DesktopEnvironment& environment) {
  if (Set(environment.waylandSocket)) return true;
  if (Absolute(environment.waylandDisplay)) return true;
  return Absolute(environment.xdgRuntimeDir);
}

std::optional<std::string> VideoDriversWithoutUnfindableWayland(
    const DesktopEnvironment& environment) {
  if (environment.videoDriver == nullptr || WaylandSocketFindable(environment)) return std::nullopt;
  const std::string_view asked = environment.videoDriver;
  std::string kept;
  bool dropped = false;
  // The <= also visits an empty item after a trailing comma. "wayland,x11" has size 11: start goes
  // 0, 8, 12, and 12 ends the loop.
  for (std::size_t start = 0; start <= asked.size();) {
    const std::size_t end = std::min(asked.find(',', start), asked.size());
    const std::string_view name = asked.substr(start, end - start);
    if (SameDriverName(name, "wayland")) {
      dropped = true;
    } else {
      // Testing what was kept, not the position, avoids a leading comma when the first driver is
      // dropped: "wayland,x11" becomes "x11".
      if (!kept.empty()) kept += ',';
      kept += name;
    }
    start = end + 1;
  }
  if (!dropped) return std::nullopt;
  return kept;
}

std::string UnreachableDisplays(const DesktopEnvironment& environment) {
  const bool hasX11 = Set(environment.display);
  const bool hasWayland = Set(environment.waylandDisplay);
  if (!hasX11 && !hasWayland) return "no display is set (neither DISPLAY nor WAYLAND_DISPLAY)";
  std::string reason = "could not open the display ";
  if (hasX11) reason += std::string("\"") + environment.display + "\" (DISPLAY)";
  if (hasX11 && hasWayland) reason += " nor ";
  if (hasWayland) {
    reason += std::string("\"") + environment.waylandDisplay + "\" (WAYLAND_DISPLAY";
    // Not findable here means a relative name and no handed-down socket, so XDG_RUNTIME_DIR is
    // either relative or unset, and the two texts cover both.
    if (!WaylandSocketFindable(environment)) {
      reason += Set(environment.xdgRuntimeDir)
                    ? ", a socket in XDG_RUNTIME_DIR, which is not an absolute path"
                    : ", a socket in XDG_RUNTIME_DIR, which is not set";
    }
    reason += ")";
  }
  return reason;
}

void ReportNoDisplayLine(const std::string& reason) {
  std::fprintf(stderr, "zolvar: this game needs a graphical display (X11 or Wayland): %s\n",
               reason.c_str());
}

}  // namespace platform
