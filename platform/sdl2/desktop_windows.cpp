// desktop_windows.cpp -- the SDL2 backend on the Windows desktop.
#include <SDL.h>

#include "platform/sdl2/desktop.h"

namespace platform::sdl2 {

// A program of the Windows desktop has no console to write to: the reason goes into a box.
void ReportNoDisplay(const std::string& reason) {
  const std::string text = "This game could not open its window: " + reason;
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Zolvar", text.c_str(), nullptr);
}

// Windows names no display in the environment: SDL's own words.
std::string UnreachableDisplays() { return SDL_GetError(); }

const char* DesktopVideoDrivers() { return "windows"; }

void LeaveUnfindableWaylandUntried() {}

// Windows' box is the system's own; SDL starts no program for it.
int WithoutHelperPrograms(const std::function<int()>& show) { return show(); }

}  // namespace platform::sdl2
