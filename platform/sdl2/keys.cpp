// keys.cpp -- SDL's keycodes and modifiers as the desktop's virtual key codes and shift state.
#include "platform/sdl2/keys.h"

#include <SDL.h>

#include "platform/key_codes.h"
#include "platform/keypad.h"

namespace platform::sdl2 {

namespace {

// Keys outside the letter, digit, function-key and keypad-digit runs, by their desktop codes.
constexpr struct {
  SDL_Keycode sdlKeycode;
  std::uint16_t virtualKey;
} kNamedKeys[] = {
    {SDLK_BACKSPACE, kKeyBackspace},
    {SDLK_TAB, kKeyTab},
    {SDLK_RETURN, kKeyReturn},
    {SDLK_KP_ENTER, kKeyReturn},
    {SDLK_LSHIFT, kKeyShift},
    {SDLK_RSHIFT, kKeyShift},
    {SDLK_LCTRL, kKeyControl},
    {SDLK_RCTRL, kKeyControl},
    {SDLK_LALT, kKeyAlt},
    {SDLK_RALT, kKeyAlt},
    {SDLK_PAUSE, kKeyPause},
    {SDLK_CAPSLOCK, kKeyCapsLock},
    {SDLK_ESCAPE, kKeyEscape},
    {SDLK_SPACE, kKeySpace},
    {SDLK_PAGEUP, kKeyPageUp},
    {SDLK_PAGEDOWN, kKeyPageDown},
    {SDLK_END, kKeyEnd},
    {SDLK_HOME, kKeyHome},
    {SDLK_LEFT, kKeyLeft},
    {SDLK_UP, kKeyUp},
    {SDLK_RIGHT, kKeyRight},
    {SDLK_DOWN, kKeyDown},
    {SDLK_PRINTSCREEN, kKeyPrintScreen},
    {SDLK_INSERT, kKeyInsert},
    {SDLK_DELETE, kKeyDelete},
    {SDLK_LGUI, kKeyLeftWindows},
    {SDLK_RGUI, kKeyRightWindows},
    {SDLK_APPLICATION, kKeyApplications},
    {SDLK_KP_0, kKeyNumpad0},
    {SDLK_KP_MULTIPLY, kKeyMultiply},
    {SDLK_KP_PLUS, kKeyAdd},
    {SDLK_KP_MINUS, kKeySubtract},
    {SDLK_KP_PERIOD, kKeyDecimal},
    {SDLK_KP_DIVIDE, kKeyDivide},
    {SDLK_NUMLOCKCLEAR, kKeyNumLock},
    {SDLK_SCROLLLOCK, kKeyScrollLock},
    {SDLK_SEMICOLON, kKeySemicolon},
    {SDLK_EQUALS, kKeyEquals},
    {SDLK_COMMA, kKeyComma},
    {SDLK_MINUS, kKeyMinus},
    {SDLK_PERIOD, kKeyPeriod},
    {SDLK_SLASH, kKeySlash},
    {SDLK_BACKQUOTE, kKeyBackquote},
    {SDLK_LEFTBRACKET, kKeyLeftBracket},
    {SDLK_BACKSLASH, kKeyBackslash},
    {SDLK_RIGHTBRACKET, kKeyRightBracket},
    {SDLK_QUOTE, kKeyQuote},
};

// The code of the key itself: the keypad's keys as they are with Num Lock on.
std::uint16_t KeyItself(SDL_Keycode sdlKeycode) {
  if (sdlKeycode >= SDLK_a && sdlKeycode <= SDLK_z) return kKeyLetterA + (sdlKeycode - SDLK_a);
  if (sdlKeycode >= SDLK_0 && sdlKeycode <= SDLK_9) return kKeyDigit0 + (sdlKeycode - SDLK_0);
  if (sdlKeycode >= SDLK_F1 && sdlKeycode <= SDLK_F12) return kKeyF1 + (sdlKeycode - SDLK_F1);
  if (sdlKeycode >= SDLK_F13 && sdlKeycode <= SDLK_F24)
    return kKeyF1 + 12 + (sdlKeycode - SDLK_F13);
  if (sdlKeycode >= SDLK_KP_1 && sdlKeycode <= SDLK_KP_9)
    return kKeyNumpad0 + 1 + (sdlKeycode - SDLK_KP_1);
  for (const auto& key : kNamedKeys) {
    if (key.sdlKeycode == sdlKeycode) return key.virtualKey;
  }
  return 0;
}

}  // namespace

std::uint16_t VirtualKeyCode(std::int32_t sdlKeycode, std::uint16_t sdlKeymod) {
  // SDL names the keypad's keys by their digits whatever Num Lock says.
  const std::uint16_t key = KeyItself(sdlKeycode);
  return (sdlKeymod & KMOD_NUM) != 0 ? key : KeypadKeyWithoutNumLock(key);
}

std::uint16_t ShiftState(std::uint16_t sdlKeymod) {
  std::uint16_t shift = 0;
  if (sdlKeymod & KMOD_SHIFT) shift |= kShiftMaskShift;
  if (sdlKeymod & KMOD_CTRL) shift |= kShiftMaskCtrl;
  if (sdlKeymod & KMOD_ALT) shift |= kShiftMaskAlt;
  return shift;
}

}  // namespace platform::sdl2
