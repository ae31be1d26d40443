// keypad.h -- the keypad's keys with Num Lock off, one rule for every backend: its digits and
// its point are the keys printed under them.
#pragma once

#include <cstdint>

namespace platform {

// Called by a backend's key mapping for a key of the keypad pressed with Num Lock off, with the
// virtual key code the key has with Num Lock on. Gives the code of the key printed under the
// digit or the point, as the desktop the game was made for delivers it: 4 (100) is Left (37),
// 8 Up (38), 6 Right (39), 2 Down (40), 7 Home, 1 End, 9 Page Up, 3 Page Down, 0 Insert,
// 5 Clear (12), the point (110) Delete (46). Every other code comes back unchanged.
constexpr std::uint16_t KeypadKeyWithoutNumLock(std::uint16_t virtualKey) {
  constexpr std::uint16_t kUnderDigit[10] = {45, 35, 40, 34, 37, 12, 39, 36, 38, 33};
  if (virtualKey >= 96 && virtualKey <= 105) return kUnderDigit[virtualKey - 96];
  if (virtualKey == 110) return 46;
  return virtualKey;
}

}  // namespace platform
