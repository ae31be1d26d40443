// desktop.h -- what differs between the desktops the SDL2 backend runs on: where its complaints
// go, how it names an unreachable display, which video drivers it asks SDL for, and how SDL's
// message box is kept from starting programs. desktop_linux.cpp (X11, Wayland) and
// desktop_windows.cpp implement it; CMake picks one.
#pragma once

#include <functional>
#include <string>

namespace platform::sdl2 {

// Says that the game cannot open its window, and why: one line on stderr on Linux, a box on
// Windows (a program of the Windows desktop has no console to write to).
void ReportNoDisplay(const std::string& reason);

// Why SDL found no desktop, in a player's terms: on Linux the displays named in the environment
// that could not be opened, or that none is named (SDL's own words, "x11 not available", name
// neither); on Windows SDL's own words.
std::string UnreachableDisplays();

// The video drivers SDL may use, as SDL_HINT_VIDEODRIVER takes them: only a desktop will do.
const char* DesktopVideoDrivers();

// Called before SDL starts: where SDL_VIDEODRIVER asks for wayland but libwayland could not look
// for a compositor without a complaint of its own on stderr (desktop_choice.h), wayland is taken
// out of the list, and a list left empty is dropped (SDL then takes DesktopVideoDrivers).
void LeaveUnfindableWaylandUntried();

// Runs `show` (SDL_ShowMessageBox) where SDL cannot start a program of its own instead of the box:
// SDL 2.26 on Linux falls back to running zenity whenever its own box fails, and zenity's box
// comes with a title of two quote marks. Returns what `show` returns.
int WithoutHelperPrograms(const std::function<int()>& show);

}  // namespace platform::sdl2
