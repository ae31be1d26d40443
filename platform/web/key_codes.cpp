// key_codes.cpp -- the table from KeyboardEvent.code to the desktop's virtual key codes.
#include "platform/web/key_codes.h"

#include "platform/keypad.h"

namespace platform::web {

namespace {

// Keys outside the letter, digit, function-key and keypad-digit runs, as the desktop codes them.
constexpr struct {
  std::string_view code;
  std::uint16_t virtualKey;
} kNamedKeys[] = {
    {"Backspace", 8},
    {"Tab", 9},
    {"Enter", 13},
    {"NumpadEnter", 13},
    {"ShiftLeft", 16},
    {"ShiftRight", 16},
    {"ControlLeft", 17},
    {"ControlRight", 17},
    {"AltLeft", 18},
    {"AltRight", 18},
    {"Pause", 19},
    {"CapsLock", 20},
    {"Escape", 27},
    {"Space", 32},
    {"PageUp", 33},
    {"PageDown", 34},
    {"End", 35},
    {"Home", 36},
    {"ArrowLeft", 37},
    {"ArrowUp", 38},
    {"ArrowRight", 39},
    {"ArrowDown", 40},
    {"PrintScreen", 44},
    {"Insert", 45},
    {"Delete", 46},
    {"MetaLeft", 91},
    {"MetaRight", 92},
    {"ContextMenu", 93},
    {"NumpadMultiply", 106},
    {"NumpadAdd", 107},
    {"NumpadSubtract", 109},
    {"NumpadDecimal", 110},
    {"NumpadDivide", 111},
    {"NumLock", 144},
    {"ScrollLock", 145},
    {"Semicolon", 186},
    {"Equal", 187},
    {"Comma", 188},
    {"Minus", 189},
    {"Period", 190},
    {"Slash", 191},
    {"Backquote", 192},
    {"BracketLeft", 219},
    {"Backslash", 220},
    {"BracketRight", 221},
    {"Quote", 222},
};

// The number after `prefix` in `code` ("F12" -> 12), or -1 when there is none.
int NumberAfter(std::string_view code, std::string_view prefix) {
  if (code.size() <= prefix.size() || code.substr(0, prefix.size()) != prefix) return -1;
  int number = 0;
  for (const char c : code.substr(prefix.size())) {
    if (c < '0' || c > '9' || number > 99) return -1;
    number = number * 10 + (c - '0');
  }
  return number;
}

}  // namespace

std::uint16_t VirtualKeyCode(std::string_view code, std::string_view key, unsigned long keyCode) {
  if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z') {
    return static_cast<std::uint16_t>(code[3]);
  }
  if (code.size() == 6 && code.substr(0, 5) == "Digit" && code[5] >= '0' && code[5] <= '9') {
    return static_cast<std::uint16_t>(code[5]);
  }
  if (const int f = NumberAfter(code, "F"); f >= 1 && f <= 24) {
    return static_cast<std::uint16_t>(111 + f);
  }
  // With Num Lock on a keypad key's key is the character it types; with it off, the name of a
  // key such as "ArrowLeft" or "Delete". "Unidentified" says nothing either way.
  const bool numLockOff = key.size() > 1 && key != "Unidentified";
  if (const int digit = NumberAfter(code, "Numpad"); digit >= 0 && digit <= 9) {
    const auto keypad = static_cast<std::uint16_t>(96 + digit);
    return numLockOff ? KeypadKeyWithoutNumLock(keypad) : keypad;
  }
  for (const auto& named : kNamedKeys) {
    if (named.code == code) {
      return code == "NumpadDecimal" && numLockOff ? KeypadKeyWithoutNumLock(named.virtualKey)
                                                   : named.virtualKey;
    }
  }
  return keyCode > 0 && keyCode < 256 ? static_cast<std::uint16_t>(keyCode) : 0;
}

std::uint16_t ShiftState(bool shift, bool ctrl, bool alt) {
  return static_cast<std::uint16_t>((shift ? 1 : 0) | (ctrl ? 2 : 0) | (alt ? 4 : 0));
}

}  // namespace platform::web
