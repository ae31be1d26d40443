// x11_errors.cpp -- the X error handler the game installs under SDL's: Xlib's default until the
// game window goes, silence afterwards.
#include "platform/sdl2/x11_errors.h"

#include <X11/Xlib.h>

namespace platform::sdl2 {

namespace {

XErrorHandler xlibDefaultHandler = nullptr;
bool ignoring = false;

int HandleXError(::Display* display, XErrorEvent* error) {
  if (ignoring || xlibDefaultHandler == nullptr) return 0;
  return xlibDefaultHandler(display, error);
}

}  // namespace

void GuardX11Errors() {
  if (xlibDefaultHandler != nullptr) return;
  xlibDefaultHandler = XSetErrorHandler(HandleXError);
}

void IgnoreX11Errors() { ignoring = true; }

}  // namespace platform::sdl2
