// message_box.cpp -- SDL's message box, and the game's own box's window and private event loop.
#include "platform/sdl2/message_box.h"

#include <SDL.h>

#include <cstring>

#include "platform/event_loop.h"
#include "platform/message_box_window.h"
#include "platform/push_buttons.h"
#include "platform/sdl2/desktop.h"
#include "platform/sdl2/game_window.h"
#include "platform/sdl2/input.h"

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

bool ShowOwnMessageBox(const std::string& text) {
  const MessageBoxWindow box(text);
  GameWindow boxWindow(box.Design());
  if (!boxWindow.Open(SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 0)) return false;
  // The box is a window of its own with no timers: its keys and its button go through an event
  // loop of its own, as the game's do.
  Scheduler noTimers;
  EventLoop loop(
      noTimers, [&box] { return box.Closed(); }, [&boxWindow] { boxWindow.Painter().Update(); });
  loop.Load(box.Design());
  PushButtons buttons(box.Design());
  SDL_Event event;
  while (!box.Closed()) {
    // A close request of the window manager arrives as SDL_QUIT; a signal ends the whole
    // process at once (signals.h).
    if (!SDL_WaitEvent(&event)) continue;
    if (NeedsFullRedraw(event)) {
      boxWindow.Painter().RedrawAll();
      continue;
    }
    if (!DeliverEvent(event, 0, loop, buttons)) break;
  }
  return true;
}

}  // namespace platform::sdl2
