// web_keys_test.cpp -- the page's keys reach the game with the codes the desktop window gives.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/web/key_codes.h"

namespace {

using platform::web::VirtualKeyCode;

struct KeyCase {
  const char* code;        // KeyboardEvent.code
  const char* key;         // KeyboardEvent.key (the layout's character or the key's name)
  unsigned long keyCode;   // KeyboardEvent.keyCode, as a browser with a French layout gives it
  std::uint16_t expected;  // what the desktop window delivers for the same physical key
};

// The game's keys, each run's ends and a few keys a layout moves: code wins over keyCode.
constexpr KeyCase kKeys[] = {
    {"ArrowLeft", "ArrowLeft", 37, 37},
    {"ArrowUp", "ArrowUp", 38, 38},
    {"ArrowRight", "ArrowRight", 39, 39},
    {"ArrowDown", "ArrowDown", 40, 40},
    {"Space", " ", 32, 32},
    {"KeyA", "q", 81, 65},
    {"KeyZ", "w", 87, 90},
    {"KeyQ", "a", 65, 81},
    {"Digit0", "à", 48, 48},
    {"Digit9", "ç", 57, 57},
    {"F1", "F1", 112, 112},
    {"F12", "F12", 123, 123},
    {"F13", "F13", 124, 124},
    {"F24", "F24", 135, 135},
    {"Numpad0", "0", 96, 96},
    {"Numpad9", "9", 105, 105},
    {"NumpadEnter", "Enter", 13, 13},
    {"Enter", "Enter", 13, 13},
    {"Escape", "Escape", 27, 27},
    {"ShiftRight", "Shift", 16, 16},
    {"ControlLeft", "Control", 17, 17},
    {"AltRight", "AltGraph", 18, 18},
    {"Semicolon", ",", 77, 186},
    {"Quote", "ù", 192, 222},
    {"Backquote", "²", 222, 192},
    {"NumpadDecimal", ".", 110, 110},
};

TEST(WebKeys, CodesMapToTheDesktopsVirtualKeys) {
  for (const KeyCase& key : kKeys) {
    EXPECT_EQ(VirtualKeyCode(key.code, key.key, key.keyCode), key.expected) << key.code;
  }
}

TEST(WebKeys, UnknownCodesFallBackToKeyCodeOrNothing) {
  EXPECT_EQ(VirtualKeyCode("", "Unidentified", 65), 65);  // a browser that gives no code
  EXPECT_EQ(VirtualKeyCode("IntlBackslash", "Unidentified", 226),
            226);  // a key the table does not know
  EXPECT_EQ(VirtualKeyCode("Unidentified", "Unidentified", 0), 0);
  EXPECT_EQ(VirtualKeyCode("Unidentified", "Unidentified", 300),
            0);  // out of the 16-bit virtual key range
  // Near misses of the runs are not keys of the runs.
  EXPECT_EQ(VirtualKeyCode("F0", "Unidentified", 0), 0);
  EXPECT_EQ(VirtualKeyCode("F25", "Unidentified", 0), 0);
  EXPECT_EQ(VirtualKeyCode("Keya", "Unidentified", 0), 0);
  EXPECT_EQ(VirtualKeyCode("Numpad10", "Unidentified", 0), 0);
}

}  // namespace
