// x11_errors.h -- what an X error means to the game: fatal while it plays, nothing once its
// window is on its way out.
//
// SDL's X11 driver wakes its own event wait by sending a message to the game's window over a
// second X connection. When the player's click on Quit is what woke it, the game destroys the
// window at once, and the X server may handle the destruction before that message: the message
// then names a window that is gone, and Xlib reports the error when SDL closes that connection
// in SDL_Quit. Xlib's default handler prints "X Error of failed request: BadWindow" and exits
// with 1, turning a clean Quit into a failure now and then.
#pragma once

namespace platform::sdl2 {

// Called by Sdl2Desktop once, before SDL starts its video driver, so that the handler SDL keeps
// (and puts back before it closes its connections) is this one. Until IgnoreX11Errors, an X
// error is handed to Xlib's default handler as before: it is a fault of the game.
void GuardX11Errors();

// Called right before the game window is destroyed. From then on an X error is dropped without
// a word: nothing of the game is left that it could be about.
void IgnoreX11Errors();

}  // namespace platform::sdl2
