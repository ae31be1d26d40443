// desktop_backends.cpp -- the table of desktop backends built in, and the choice among them.
#include "programs/desktop/desktop_backends.h"

#include "platform/desktop_choice.h"
#if ZOLVAR_SDL2
#include "platform/sdl2/sdl2_platform.h"
#endif
#if ZOLVAR_WAYLAND
#include "platform/wayland/wayland_platform.h"
#endif

namespace {

// One backend built into this program: which kind it is and how its display is opened (null,
// the player told why, when it cannot be).
struct DesktopBackend {
  platform::DesktopBackendKind kind;
  std::unique_ptr<platform::Desktop> (*open)();
};

// A backend is added here with one line, under the condition its library is linked on
// (programs/desktop/CMakeLists.txt). The first is the one a build without the chosen one plays on.
constexpr DesktopBackend kBuiltIn[] = {
#if ZOLVAR_SDL2
    {platform::DesktopBackendKind::kSdl2, &platform::sdl2::OpenDesktop},
#endif
#if ZOLVAR_WAYLAND
    {platform::DesktopBackendKind::kNativeWayland, &platform::wayland::OpenDesktop},
#endif
};

bool Built(platform::DesktopBackendKind kind) {
  for (const DesktopBackend& backend : kBuiltIn) {
    if (backend.kind == kind) return true;
  }
  return false;
}

}  // namespace

std::unique_ptr<platform::Desktop> OpenChosenDesktop() {
  const platform::DesktopBackendKind chosen =
      platform::ChooseDesktopBackend(platform::DesktopEnvironment::OfThisProcess(),
                                     Built(platform::DesktopBackendKind::kNativeWayland));
  for (const DesktopBackend& backend : kBuiltIn) {
    if (backend.kind == chosen) return backend.open();
  }
  // A build without the backend the environment would choose plays on the one it has.
  return kBuiltIn[0].open();
}
