// wayland_platform.h -- the game in a window of a Wayland compositor, on the compositor's own
// protocol: no X server, no SDL, no OpenGL.
//
// HOW IT WAITS: poll() on the display's socket until the shared play's deadline or the next
// repeat of a held key (connection.h). ITS CLOCK: CLOCK_MONOTONIC. HOW PIXELS REACH THE SCREEN:
// composed into two shared-memory buffers, only where the window changed, and handed over when
// the compositor asks for a frame (shm_window.h). HOW INPUT ARRIVES: the seat's keys through
// xkbcommon as the desktop's virtual key codes (keys.h), repeated by the game itself at the
// compositor's rate and delay; the left button's presses and releases. Message boxes: Wayland
// has none of its own, so the game's own box shows, as a second toplevel.
//
// LIMITATIONS: the compositor places the window (Wayland lets no client choose); one window of a
// fixed size, at a buffer scale of 1; a compositor without a seat gets a game without input.
// DEPENDENCIES: libwayland-client, libwayland-cursor, libxkbcommon; the protocols' code is made
// from wayland-protocols when the game is built. Only this folder includes Wayland headers, and
// this header needs none of them.
#pragma once

#include <memory>

#include "platform/desktop.h"

namespace platform::wayland {

// Connects to the compositor the environment names (WAYLAND_DISPLAY, WAYLAND_SOCKET) and binds
// what the window needs: the desktop's display, open until destroyed. Null when there is no
// compositor to reach or it lacks shared-memory buffers or xdg-shell windows; the player has
// then been told why (one line on stderr). Called once by the desktop main.
std::unique_ptr<Desktop> OpenDesktop();

}  // namespace platform::wayland
