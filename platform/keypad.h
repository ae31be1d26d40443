// keypad.h -- the keypad's keys with Num Lock off, one rule for every backend: its digits and
// its point are the keys printed under them.
#pragma once

#include <cstdint>

#include "platform/key_codes.h"

namespace platform {

// Called by a backend's key mapping for a key of the keypad pressed with Num Lock off, with the
// virtual key code the key has with Num Lock on. Gives the code of the key printed under the
// digit or the point, as the desktop the game was made for delivers it: 4 (100) is Left (37),
// 8 Up (38), 6 Right (39), 2 Down (40), 7 Home, 1 End, 9 Page Up, 3 Page Down, 0 Insert,
// 5 Clear (12), the point (110) Delete (46). Every other code comes back unchanged.
constexpr KeyCode KeypadKeyWithoutNumLock(KeyCode virtualKey) {
  constexpr KeyCode kUnderDigit[10] = {kKeyInsert, kKeyEnd,   kKeyDown, kKeyPageDown, kKeyLeft,
                                       kKeyClear,  kKeyRight, kKeyHome, kKeyUp,       kKeyPageUp};
  if (virtualKey >= kKeyNumpad0 && virtualKey <= kKeyNumpad0 + 9) {
    return kUnderDigit[virtualKey - kKeyNumpad0];
  }
  if (virtualKey == kKeyDecimal) return kKeyDelete;
  return virtualKey;
}

}  // namespace platform
