// key_codes.h -- the browser's keys as the game's KeyDown takes them, the same codes the desktop
// window delivers for the same keys.
//
// Free of any browser header, so the native tests check the table too.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/key_codes.h"

namespace platform::web {

// Maps a keydown's KeyboardEvent.code (the physical key, whatever the keyboard layout) to the
// Windows virtual key code of the desktop window: 37 Left, 38 Up, 39 Right, 40 Down, 32 Space,
// 65-90 letters, 48-57 digits, 112-135 F1-F24, 96-105 keypad digits and so on. A code the table
// does not know falls back to the event's keyCode, which browsers give in the same codes; 0 for a
// key that has neither. The event's KeyboardEvent.key tells a keypad digit with Num Lock on ("4")
// from one with it off ("ArrowLeft"), which has the code of the key printed under the digit, as
// on the desktop (platform/keypad.h).
std::uint16_t VirtualKeyCode(std::string_view code, std::string_view key, unsigned long keyCode);

// The KeyDown shift state, as on the desktop: 1 Shift, 2 Ctrl, 4 Alt.
std::uint16_t ShiftState(bool shift, bool ctrl, bool alt);

// True for the keys whose default action scrolls the page (Space, Page Up and Down, End, Home and
// the arrows): the page keeps those to itself, and leaves every other key to the browser.
inline bool ScrollsThePage(std::uint16_t virtualKey) {
  return virtualKey >= kKeySpace && virtualKey <= kKeyDown;
}

// True for the keys that start a run from the page's start card: any key the page has a code
// for, but Tab (which moves through the page), the modifiers and locks on their own, the
// function keys (the browser's: reload, full screen, its tools) and any key held with Ctrl, Alt
// or Meta (the browser's shortcuts).
bool StartsTheRun(std::uint16_t virtualKey, bool ctrl, bool alt, bool meta);

}  // namespace platform::web
