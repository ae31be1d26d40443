// x11_errors_none.cpp -- a build without Xlib (Windows) has no X errors to guard against.
#include "platform/sdl2/x11_errors.h"

namespace platform::sdl2 {

void GuardX11Errors() {}
void IgnoreX11Errors() {}

}  // namespace platform::sdl2
