// keys.h -- how a key press on Wayland reaches the game: the key's symbol in the keyboard's own
// layout (xkbcommon) as the virtual key code and shift state of the desktop the game was made
// for (platform/key_codes.h).
#pragma once

#include <xkbcommon/xkbcommon.h>

#include <cstdint>

namespace platform::wayland {

// What the score bar's KeyDown receives for one press.
struct KeyPress {
  std::uint16_t keyCode = 0;  // 0: a key the desktop has no code for, never delivered
  std::uint16_t shift = 0;
};

// The code of a key by the symbol it types: letters 65-90 and digits 48-57 whatever the layout
// puts where, the arrows 37-40, F1-F24 112-135, the US punctuation codes for the US symbols; the
// keypad's digits 96-105 and its point 110, and the keypad's other symbols (those it types with
// Num Lock off) as the keypad rule (platform/keypad.h) makes them: KP_Left is the 4's Left. 0 for
// a symbol without a code.
std::uint16_t KeyCodeOfSymbol(xkb_keysym_t symbol);

// Called by the keyboard on each press and each repeat, with the keyboard's state as the
// compositor last reported it. The code goes by the symbol the key types now; where that has no
// code (the digit row of a French keyboard types punctuation unshifted), by the first symbol of
// the key's other levels that has one, as the desktop gives the digit row its digits on every
// layout. Shift, Ctrl and Alt as the state holds them: 1, 2, 4.
KeyPress MapKey(xkb_state* state, xkb_keycode_t key);

}  // namespace platform::wayland
