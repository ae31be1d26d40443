// desktop_backends.cpp -- the table of desktop backends built in, and the choice among them.
#include "programs/desktop/desktop_backends.h"

#include "platform/desktop_choice.h"
#include "platform/sdl2/sdl2_platform.h"

namespace {

// One backend built into this program: which kind it is and how its display is opened (null,
// the player told why, when it cannot be).
struct DesktopBackend {
  platform::DesktopBackendKind kind;
  std::unique_ptr<platform::Desktop> (*open)();
};

// A backend is added here with one line, under the condition its library is linked on
// (programs/desktop/CMakeLists.txt): the native Wayland backend as kNativeWayland.
constexpr DesktopBackend kBuiltIn[] = {
    {platform::DesktopBackendKind::kSdl2, &platform::sdl2::OpenDesktop},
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
