// message_box.cpp -- SDL's message box.
#include "platform/sdl2/message_box.h"

#include <SDL.h>

#include <cstring>

#include "platform/sdl2/desktop.h"

namespace platform::sdl2 {

bool ShowSdlMessageBox(const std::string& text) {
  SDL_ClearError();
  const char* driver = SDL_GetCurrentVideoDriver();
  // Its own box on X11, the system's on Windows; elsewhere SDL's only box is zenity's.
  if (driver == nullptr ||
      (std::strcmp(driver, "x11") != 0 && std::strcmp(driver, "windows") != 0)) {
    return false;
  }
  const SDL_MessageBoxButtonData ok{
      SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "OK"};
  const SDL_MessageBoxData box{
      SDL_MESSAGEBOX_INFORMATION, nullptr, "", text.c_str(), 1, &ok, nullptr};
  int pressed = 0;
  return WithoutHelperPrograms([&] { return SDL_ShowMessageBox(&box, &pressed); }) == 0;
}

}  // namespace platform::sdl2
