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

// The keys that start a run from the start card, and those left to the browser and the page.
TEST(WebKeys, StartingKeysLeaveTheBrowsersOwn) {
  using platform::web::StartsTheRun;
  struct StartCase {
    const char* code;
    bool ctrl, alt, meta;
    bool starts;
  };
  constexpr StartCase kCases[] = {
      {"Enter", false, false, false, true},         {"Space", false, false, false, true},
      {"ArrowLeft", false, false, false, true},     {"KeyA", false, false, false, true},
      {"Escape", false, false, false, true},        {"Numpad5", false, false, false, true},
      {"Tab", false, false, false, false},          {"ShiftLeft", false, false, false, false},
      {"ControlRight", false, false, false, false}, {"AltLeft", false, false, false, false},
      {"MetaLeft", false, false, false, false},     {"CapsLock", false, false, false, false},
      {"NumLock", false, false, false, false},      {"F1", false, false, false, false},
      {"F5", false, false, false, false},           {"F24", false, false, false, false},
      {"KeyR", true, false, false, false},          {"ArrowLeft", false, true, false, false},
      {"KeyL", false, false, true, false},
  };
  for (const StartCase& key : kCases) {
    EXPECT_EQ(
        StartsTheRun(VirtualKeyCode(key.code, "Unidentified", 0), key.ctrl, key.alt, key.meta),
        key.starts)
        << key.code << (key.ctrl ? " with Ctrl" : "") << (key.alt ? " with Alt" : "")
        << (key.meta ? " with Meta" : "");
  }
  EXPECT_FALSE(StartsTheRun(0, false, false, false));  // a key without a code
}

}  // namespace
