// key_codes.cpp -- the table from KeyboardEvent.code to the desktop's virtual key codes.
#include "platform/web/key_codes.h"

#include "platform/key_codes.h"
#include "platform/keypad.h"

namespace platform::web {

namespace {

// Keys outside the letter, digit, function-key and keypad-digit runs, as the desktop codes them.
constexpr struct {
  // Compared whole and case-sensitively. The views point at string literals, so they stay valid
  // for the whole program.
  std::string_view code;
  // Several codes may share one value: left and right Shift both give kKeyShift, so the game
  // cannot tell them apart.
  std::uint16_t virtualKey;
} kNamedKeys[] = {
    {"Backspace", kKeyBackspace},
    {"Tab", kKeyTab},
    {"Enter", kKeyReturn},
    {"NumpadEnter", kKeyReturn},
    {"ShiftLeft", kKeyShift},
    {"ShiftRight", kKeyShift},
    {"ControlLeft", kKeyControl},
    {"ControlRight", kKeyControl},
    {"AltLeft", kKeyAlt},
    {"AltRight", kKeyAlt},
    {"Pause", kKeyPause},
    {"CapsLock", kKeyCapsLock},
    {"Escape", kKeyEscape},
    {"Space", kKeySpace},
    {"PageUp", kKeyPageUp},
    {"PageDown", kKeyPageDown},
    {"End", kKeyEnd},
    {"Home", kKeyHome},
    {"ArrowLeft", kKeyLeft},
    {"ArrowUp", kKeyUp},
    {"ArrowRight", kKeyRight},
    {"ArrowDown", kKeyDown},
    {"PrintScreen", kKeyPrintScreen},
    {"Insert", kKeyInsert},
    {"Delete", kKeyDelete},
    {"MetaLeft", kKeyLeftWindows},
    {"MetaRight", kKeyRightWindows},
    {"ContextMenu", kKeyApplications},
    {"NumpadMultiply", kKeyMultiply},
    {"NumpadAdd", kKeyAdd},
    {"NumpadSubtract", kKeySubtract},
    {"NumpadDecimal", kKeyDecimal},
    {"NumpadDivide", kKeyDivide},
    {"NumLock", kKeyNumLock},
    {"ScrollLock", kKeyScrollLock},
    {"Semicolon", kKeySemicolon},
    {"Equal", kKeyEquals},
    {"Comma", kKeyComma},
    {"Minus", kKeyMinus},
    {"Period", kKeyPeriod},
    {"Slash", kKeySlash},
    {"Backquote", kKeyBackquote},
    {"BracketLeft", kKeyLeftBracket},
    {"Backslash", kKeyBackslash},
    {"BracketRight", kKeyRightBracket},
    {"Quote", kKeyQuote},
};

// The number after `prefix` in `code` ("F12" -> 12), or -1 when there is none.
int NumberAfter(std::string_view code, std::string_view prefix) {
  // A bare prefix has no number, so "F" alone gives -1.
  if (code.size() <= prefix.size() || code.substr(0, prefix.size()) != prefix) return -1;
  int number = 0;
  for (const char c : code.substr(prefix.size())) {
    // The bound is tested before the next digit is added, so the result never passes 999 and a
    // long digit string cannot overflow. Any other character refuses the whole name: "NumpadAdd"
    // gives -1 and is left for the table.
    if (c < '0' || c > '9' || number > 99) return -1;
    number = number * 10 + (c - '0');
  }
  return number;
}

}  // namespace

std::uint16_t VirtualKeyCode(std::string_view code, std::string_view key, unsigned long keyCode) {
  // The virtual key codes of letters equal their ASCII capitals, so "KeyA" gives 65 without a
  // table entry.
  if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z') {
    return static_cast<std::uint16_t>(code[3]);
  }
  if (code.size() == 6 && code.substr(0, 5) == "Digit" && code[5] >= '0' && code[5] <= '9') {
    return static_cast<std::uint16_t>(code[5]);
  }
  // "F5" gives 112 - 1 + 5 = 116. A number outside 1 to 24 falls through to the later lookups.
  if (const int f = NumberAfter(code, "F"); f >= 1 && f <= 24) {
    return static_cast<std::uint16_t>(kKeyF1 - 1 + f);
  }
  // With Num Lock on a keypad key's key is the character it types; with it off, the name of a
  // key such as "ArrowLeft" or "Delete". "Unidentified" says nothing either way.
  const bool numLockOff = key.size() > 1 && key != "Unidentified";
  if (const int digit = NumberAfter(code, "Numpad"); digit >= 0 && digit <= 9) {
    const auto keypad = static_cast<std::uint16_t>(kKeyNumpad0 + digit);
    return numLockOff ? KeypadKeyWithoutNumLock(keypad) : keypad;
  }
  for (const auto& named : kNamedKeys) {
    if (named.code == code) {
      // The code must be tested as well, because numLockOff is also true for keys such as "Enter"
      // or "Shift", whose key is a longer name whatever Num Lock does.
      return code == "NumpadDecimal" && numLockOff ? KeypadKeyWithoutNumLock(named.virtualKey)
                                                   : named.virtualKey;
    }
  }
  // The range is checked before the cast, which would otherwise wrap a larger value into some
  // other key's code. The 0 makes OnKeyDown ignore the event.
  return keyCode > 0 && keyCode < 256 ? static_cast<std::uint16_t>(keyCode) : 0;
}

std::uint16_t ShiftState(bool shift, bool ctrl, bool alt) {
  // The masks combine as bits: Shift with Alt gives 1 | 4 = 5.
  return static_cast<std::uint16_t>((shift ? kShiftMaskShift : 0) | (ctrl ? kShiftMaskCtrl : 0) |
                                    (alt ? kShiftMaskAlt : 0));
}

bool StartsTheRun(std::uint16_t virtualKey, bool ctrl, bool alt, bool meta) {
  // Shift is not among the parameters, so a letter typed with Shift held still starts the run.
  if (virtualKey == 0 || ctrl || alt || meta) return false;
  switch (virtualKey) {
    case kKeyTab:
    case kKeyShift:
    case kKeyControl:
    case kKeyAlt:
    case kKeyCapsLock:
    case kKeyLeftWindows:
    case kKeyRightWindows:
    case kKeyApplications:
    case kKeyNumLock:
    case kKeyScrollLock:
      return false;
    default:
      // Refuses 112 to 135 inclusive; codes on either side, such as 111 and 136, start the run.
      return virtualKey < kKeyF1 || virtualKey > kKeyF1 + 23;  // F1 to F24
  }
}

}  // namespace platform::web
