// key_codes_test.cpp -- the keypad with and without Num Lock gives the same codes in the desktop
// window and in the web page: the digits' own codes, or those of the keys printed under them.
#include "platform/web/key_codes.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/sdl2/keys.h"

namespace {

struct KeypadKey {
  const char* name;
  SDL_Keycode sdlKeycode;
  const char* webCode;
  const char* webKeyNumLockOn;
  const char* webKeyNumLockOff;
  std::uint16_t numLockOnCode;
  std::uint16_t numLockOffCode;
};

// GoogleTest prints each row by this, in a failure and in the test's listing.
void PrintTo(const KeypadKey& key, std::ostream* os) {
  *os << key.name << " (" << key.webCode << "): Num Lock on " << key.numLockOnCode << " ("
      << key.webKeyNumLockOn << "), off " << key.numLockOffCode << " (" << key.webKeyNumLockOff
      << ")";
}

// The desktop's own codes: VK_NUMPAD0-9 and VK_DECIMAL with Num Lock on; with it off VK_INSERT,
// VK_END, VK_DOWN, VK_NEXT, VK_LEFT, VK_CLEAR, VK_RIGHT, VK_HOME, VK_UP, VK_PRIOR, VK_DELETE.
const KeypadKey kKeypad[] = {
    {"KP0", SDLK_KP_0, "Numpad0", "0", "Insert", 96, 45},
    {"KP1", SDLK_KP_1, "Numpad1", "1", "End", 97, 35},
    {"KP2", SDLK_KP_2, "Numpad2", "2", "ArrowDown", 98, 40},
    {"KP3", SDLK_KP_3, "Numpad3", "3", "PageDown", 99, 34},
    {"KP4", SDLK_KP_4, "Numpad4", "4", "ArrowLeft", 100, 37},
    {"KP5", SDLK_KP_5, "Numpad5", "5", "Clear", 101, 12},
    {"KP6", SDLK_KP_6, "Numpad6", "6", "ArrowRight", 102, 39},
    {"KP7", SDLK_KP_7, "Numpad7", "7", "Home", 103, 36},
    {"KP8", SDLK_KP_8, "Numpad8", "8", "ArrowUp", 104, 38},
    {"KP9", SDLK_KP_9, "Numpad9", "9", "PageUp", 105, 33},
    {"KPPoint", SDLK_KP_PERIOD, "NumpadDecimal", ".", "Delete", 110, 46},
};

class KeypadTest : public testing::TestWithParam<KeypadKey> {};

TEST_P(KeypadTest, SameCodesOnTheDesktopAndInThePage) {
  const KeypadKey& key = GetParam();
  EXPECT_EQ(platform::sdl2::VirtualKeyCode(key.sdlKeycode, KMOD_NUM), key.numLockOnCode);
  EXPECT_EQ(platform::sdl2::VirtualKeyCode(key.sdlKeycode, KMOD_NONE), key.numLockOffCode);
  // Shift makes no difference to the code; the game ignores the shift state anyway.
  EXPECT_EQ(platform::sdl2::VirtualKeyCode(key.sdlKeycode, KMOD_LSHIFT), key.numLockOffCode);
  EXPECT_EQ(platform::web::VirtualKeyCode(key.webCode, key.webKeyNumLockOn, 0), key.numLockOnCode);
  EXPECT_EQ(platform::web::VirtualKeyCode(key.webCode, key.webKeyNumLockOff, 0),
            key.numLockOffCode);
}

INSTANTIATE_TEST_SUITE_P(Keypad, KeypadTest, testing::ValuesIn(kKeypad),
                         [](const auto& info) { return std::string(info.param.name); });

// Num Lock changes nothing but the keypad's digits and point: the arrow keys, the keypad's
// operators and Enter, and the letters keep their codes.
TEST(KeypadTest, NumLockLeavesOtherKeysAlone) {
  const struct {
    SDL_Keycode sdlKeycode;
    const char* webCode;
    const char* webKey;
    std::uint16_t code;
  } keys[] = {
      {SDLK_LEFT, "ArrowLeft", "ArrowLeft", 37},   {SDLK_DOWN, "ArrowDown", "ArrowDown", 40},
      {SDLK_KP_ENTER, "NumpadEnter", "Enter", 13}, {SDLK_KP_PLUS, "NumpadAdd", "+", 107},
      {SDLK_DELETE, "Delete", "Delete", 46},       {SDLK_a, "KeyA", "a", 65},
  };
  for (const auto& key : keys) {
    for (const std::uint16_t mod : {KMOD_NONE, KMOD_NUM}) {
      EXPECT_EQ(platform::sdl2::VirtualKeyCode(key.sdlKeycode, mod), key.code) << key.webCode;
    }
    EXPECT_EQ(platform::web::VirtualKeyCode(key.webCode, key.webKey, 0), key.code) << key.webCode;
  }
}

}  // namespace
