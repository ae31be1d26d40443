// web_keys_test.cpp -- the page's keys reach the game with the codes the desktop window gives.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/web/key_codes.h"

namespace {

using platform::web::VirtualKeyCode;

struct KeyCase {
  const char* code;        // KeyboardEvent.code
  unsigned long keyCode;   // KeyboardEvent.keyCode, as a browser with a French layout gives it
  std::uint16_t expected;  // what the desktop window delivers for the same physical key
};

// The game's keys, each run's ends and a few keys a layout moves: code wins over keyCode.
constexpr KeyCase kKeys[] = {
    {"ArrowLeft", 37, 37},   {"ArrowUp", 38, 38},
    {"ArrowRight", 39, 39},  {"ArrowDown", 40, 40},
    {"Space", 32, 32},       {"KeyA", 81, 65},
    {"KeyZ", 87, 90},        {"KeyQ", 65, 81},
    {"Digit0", 48, 48},      {"Digit9", 57, 57},
    {"F1", 112, 112},        {"F12", 123, 123},
    {"F13", 124, 124},       {"F24", 135, 135},
    {"Numpad0", 96, 96},     {"Numpad9", 105, 105},
    {"NumpadEnter", 13, 13}, {"Enter", 13, 13},
    {"Escape", 27, 27},      {"ShiftRight", 16, 16},
    {"ControlLeft", 17, 17}, {"AltRight", 18, 18},
    {"Semicolon", 77, 186},  {"Quote", 192, 222},
    {"Backquote", 222, 192}, {"NumpadDecimal", 110, 110},
};

TEST(WebKeys, CodesMapToTheDesktopsVirtualKeys) {
  for (const KeyCase& key : kKeys) {
    EXPECT_EQ(VirtualKeyCode(key.code, key.keyCode), key.expected) << key.code;
  }
}

TEST(WebKeys, UnknownCodesFallBackToKeyCodeOrNothing) {
  EXPECT_EQ(VirtualKeyCode("", 65), 65);                 // a browser that gives no code
  EXPECT_EQ(VirtualKeyCode("IntlBackslash", 226), 226);  // a key the table does not know
  EXPECT_EQ(VirtualKeyCode("Unidentified", 0), 0);
  EXPECT_EQ(VirtualKeyCode("Unidentified", 300), 0);  // out of the 16-bit virtual key range
  // Near misses of the runs are not keys of the runs.
  EXPECT_EQ(VirtualKeyCode("F0", 0), 0);
  EXPECT_EQ(VirtualKeyCode("F25", 0), 0);
  EXPECT_EQ(VirtualKeyCode("Keya", 0), 0);
  EXPECT_EQ(VirtualKeyCode("Numpad10", 0), 0);
}

}  // namespace
