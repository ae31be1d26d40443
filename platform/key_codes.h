// key_codes.h -- the virtual key codes and shift states of the desktop the game was made for:
// the one list the game, every backend's key table, the keypad rule, the tests and the
// benchmarks use.
//
// A backend turns each key press into one of these codes (0 for a key without one) and hands it
// to the score bar's KeyDown with the shift state; the game acts on the steering keys alone.
#pragma once

#include <cstdint>

namespace platform {

using KeyCode = std::uint16_t;

// ---- Keys by name ----
constexpr KeyCode kKeyBackspace = 8;
constexpr KeyCode kKeyTab = 9;
constexpr KeyCode kKeyClear = 12;  // the keypad's 5 with Num Lock off
constexpr KeyCode kKeyReturn = 13;
constexpr KeyCode kKeyShift = 16;
constexpr KeyCode kKeyControl = 17;
constexpr KeyCode kKeyAlt = 18;
constexpr KeyCode kKeyPause = 19;
constexpr KeyCode kKeyCapsLock = 20;
constexpr KeyCode kKeyEscape = 27;
constexpr KeyCode kKeySpace = 32;
constexpr KeyCode kKeyPageUp = 33;
constexpr KeyCode kKeyPageDown = 34;
constexpr KeyCode kKeyEnd = 35;
constexpr KeyCode kKeyHome = 36;
constexpr KeyCode kKeyLeft = 37;
constexpr KeyCode kKeyUp = 38;
constexpr KeyCode kKeyRight = 39;
constexpr KeyCode kKeyDown = 40;
constexpr KeyCode kKeyPrintScreen = 44;
constexpr KeyCode kKeyInsert = 45;
constexpr KeyCode kKeyDelete = 46;
constexpr KeyCode kKeyLeftWindows = 91;
constexpr KeyCode kKeyRightWindows = 92;
constexpr KeyCode kKeyApplications = 93;
constexpr KeyCode kKeyMultiply = 106;  // on the keypad, as are the next four
constexpr KeyCode kKeyAdd = 107;
constexpr KeyCode kKeySubtract = 109;
constexpr KeyCode kKeyDecimal = 110;
constexpr KeyCode kKeyDivide = 111;
constexpr KeyCode kKeyNumLock = 144;
constexpr KeyCode kKeyScrollLock = 145;
// The punctuation keys of a US keyboard.
constexpr KeyCode kKeySemicolon = 186;
constexpr KeyCode kKeyEquals = 187;
constexpr KeyCode kKeyComma = 188;
constexpr KeyCode kKeyMinus = 189;
constexpr KeyCode kKeyPeriod = 190;
constexpr KeyCode kKeySlash = 191;
constexpr KeyCode kKeyBackquote = 192;
constexpr KeyCode kKeyLeftBracket = 219;
constexpr KeyCode kKeyBackslash = 220;
constexpr KeyCode kKeyRightBracket = 221;
constexpr KeyCode kKeyQuote = 222;

// ---- Keys in runs ----
constexpr KeyCode kKeyDigit0 = '0';   // to '9': 48-57
constexpr KeyCode kKeyLetterA = 'A';  // to 'Z': 65-90
constexpr KeyCode kKeyNumpad0 = 96;   // to the keypad's 9 with Num Lock on: 96-105
constexpr KeyCode kKeyF1 = 112;       // to F24: 112-135

// ---- The shift state KeyDown receives beside the code ----
constexpr std::uint16_t kShiftMaskShift = 1;
constexpr std::uint16_t kShiftMaskCtrl = 2;
constexpr std::uint16_t kShiftMaskAlt = 4;

}  // namespace platform
