// keys.h -- how a key press of SDL reaches the game: the virtual key code and shift state of
// the desktop the game was made for (platform/key_codes.h).
#pragma once

#include <cstdint>

namespace platform::sdl2 {

// Maps an SDL keycode (SDL_Keycode) with SDL's modifier state (SDL_Keymod) at the press to the
// Windows virtual key code the game's KeyDown takes: 37 Left, 38 Up, 39 Right, 40 Down,
// 32 Space, 65-90 letters, 48-57 digits, 112-135 F1-F24 and so on; 0 for a key that has no
// such code. The keypad's digit keys give 96-105 with Num Lock on and, with it off, the codes
// of the keys printed under the digits (platform/keypad.h), 37-40 for its arrows among them.
std::uint16_t VirtualKeyCode(std::int32_t sdlKeycode, std::uint16_t sdlKeymod);

// Maps SDL's modifier state (SDL_Keymod) to the KeyDown shift state: 1 Shift, 2 Ctrl, 4 Alt.
std::uint16_t ShiftState(std::uint16_t sdlKeymod);

}  // namespace platform::sdl2
