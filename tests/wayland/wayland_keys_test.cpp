// wayland_keys_test.cpp -- keys on Wayland go by the symbol they type: the arrows, the keypad
// (with Num Lock on and off) and the game's other keys give the same codes on every layout, the
// letters and digits follow the layout, and the shift state follows the modifiers.
#include <gtest/gtest.h>
#include <linux/input-event-codes.h>
#include <xkbcommon/xkbcommon.h>

#include <memory>
#include <ostream>
#include <string>

#include "platform/key_codes.h"
#include "platform/wayland/keys.h"

namespace {

using platform::KeyCode;
using platform::wayland::KeyPress;
using platform::wayland::MapKey;

// A keymap as a compositor compiles it for a layout (the evdev rules of a desktop), and a
// keyboard state on it.
class Keyboard {
 public:
  explicit Keyboard(const std::string& layout) {
    context_.reset(xkb_context_new(XKB_CONTEXT_NO_FLAGS));
    const xkb_rule_names names{"evdev", "pc105", layout.c_str(), "", ""};
    keymap_.reset(xkb_keymap_new_from_names(context_.get(), &names, XKB_KEYMAP_COMPILE_NO_FLAGS));
    if (keymap_) state_.reset(xkb_state_new(keymap_.get()));
  }
  bool Ok() const { return state_ != nullptr; }

  // Sets the modifiers held and Num Lock, as the compositor's modifiers event does.
  void Set(bool numLock, std::initializer_list<const char*> held = {}) {
    xkb_mod_mask_t depressed = 0;
    for (const char* name : held) depressed |= Mask(name);
    xkb_state_update_mask(state_.get(), depressed, 0, numLock ? Mask(XKB_MOD_NAME_NUM) : 0, 0, 0,
                          0);
  }
  // A press of the key with the evdev number the compositor sends.
  KeyPress Press(int evdevKey) {
    return MapKey(state_.get(), static_cast<xkb_keycode_t>(evdevKey + 8));
  }

 private:
  xkb_mod_mask_t Mask(const char* name) const {
    return xkb_mod_mask_t{1} << xkb_keymap_mod_get_index(keymap_.get(), name);
  }
  struct Unref {
    void operator()(xkb_context* context) const { xkb_context_unref(context); }
    void operator()(xkb_keymap* keymap) const { xkb_keymap_unref(keymap); }
    void operator()(xkb_state* state) const { xkb_state_unref(state); }
  };
  std::unique_ptr<xkb_context, Unref> context_;
  std::unique_ptr<xkb_keymap, Unref> keymap_;
  std::unique_ptr<xkb_state, Unref> state_;
};

const char* const kLayouts[] = {"us", "de", "fr"};

// Keys whose code no layout changes: the game's own keys and the keypad, whose digits give
// 96-105 with Num Lock on and the keys printed under them with it off.
struct FixedKey {
  const char* name;
  int evdevKey;
  KeyCode numLockOn;
  KeyCode numLockOff;
};
void PrintTo(const FixedKey& key, std::ostream* os) {
  *os << key.name << " (evdev " << key.evdevKey << "): Num Lock on " << key.numLockOn << ", off "
      << key.numLockOff;
}
const FixedKey kFixedKeys[] = {
    {"Left", KEY_LEFT, platform::kKeyLeft, platform::kKeyLeft},
    {"Right", KEY_RIGHT, platform::kKeyRight, platform::kKeyRight},
    {"Up", KEY_UP, platform::kKeyUp, platform::kKeyUp},
    {"Down", KEY_DOWN, platform::kKeyDown, platform::kKeyDown},
    {"Space", KEY_SPACE, platform::kKeySpace, platform::kKeySpace},
    {"Return", KEY_ENTER, platform::kKeyReturn, platform::kKeyReturn},
    {"Escape", KEY_ESC, platform::kKeyEscape, platform::kKeyEscape},
    {"KPEnter", KEY_KPENTER, platform::kKeyReturn, platform::kKeyReturn},
    {"KP0", KEY_KP0, 96, platform::kKeyInsert},
    {"KP1", KEY_KP1, 97, platform::kKeyEnd},
    {"KP2", KEY_KP2, 98, platform::kKeyDown},
    {"KP3", KEY_KP3, 99, platform::kKeyPageDown},
    {"KP4", KEY_KP4, 100, platform::kKeyLeft},
    {"KP5", KEY_KP5, 101, platform::kKeyClear},
    {"KP6", KEY_KP6, 102, platform::kKeyRight},
    {"KP7", KEY_KP7, 103, platform::kKeyHome},
    {"KP8", KEY_KP8, 104, platform::kKeyUp},
    {"KP9", KEY_KP9, 105, platform::kKeyPageUp},
    // The keypad's point, a comma on the German keypad.
    {"KPPoint", KEY_KPDOT, platform::kKeyDecimal, platform::kKeyDelete},
    {"F1", KEY_F1, platform::kKeyF1, platform::kKeyF1},
    {"F12", KEY_F12, platform::kKeyF1 + 11, platform::kKeyF1 + 11},
};

class FixedKeyTest : public testing::TestWithParam<std::tuple<const char*, FixedKey>> {};

TEST_P(FixedKeyTest, SameCodeOnEveryLayout) {
  const auto& [layout, key] = GetParam();
  Keyboard keyboard(layout);
  ASSERT_TRUE(keyboard.Ok()) << "no keymap for the layout " << layout;
  keyboard.Set(/*numLock=*/true);
  EXPECT_EQ(keyboard.Press(key.evdevKey).keyCode, key.numLockOn) << "Num Lock on";
  keyboard.Set(/*numLock=*/false);
  EXPECT_EQ(keyboard.Press(key.evdevKey).keyCode, key.numLockOff) << "Num Lock off";
}

INSTANTIATE_TEST_SUITE_P(Keys, FixedKeyTest,
                         testing::Combine(testing::ValuesIn(kLayouts),
                                          testing::ValuesIn(kFixedKeys)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param)) + "_" +
                                  std::get<1>(info.param).name;
                         });

// Letters and digits by what the layout prints on the key: the desktop's codes follow the
// layout. The French digit row types punctuation unshifted and still gives its digits.
struct LayoutKey {
  const char* layout;
  const char* name;
  int evdevKey;
  KeyCode code;
};
void PrintTo(const LayoutKey& key, std::ostream* os) {
  *os << key.layout << " " << key.name << " (evdev " << key.evdevKey << "): " << key.code;
}
const LayoutKey kLayoutKeys[] = {
    {"us", "Q", KEY_Q, 'Q'},
    {"us", "Z", KEY_Z, 'Z'},
    {"us", "Y", KEY_Y, 'Y'},
    {"us", "1", KEY_1, '1'},
    {"us", "Semicolon", KEY_SEMICOLON, platform::kKeySemicolon},
    {"de", "Z", KEY_Z, 'Y'},
    {"de", "Y", KEY_Y, 'Z'},
    {"de", "1", KEY_1, '1'},
    {"fr", "Q", KEY_Q, 'A'},
    {"fr", "A", KEY_A, 'Q'},
    {"fr", "1", KEY_1, '1'},
    {"fr", "0", KEY_0, '0'},
    {"fr", "Semicolon", KEY_SEMICOLON, 'M'},
};

class LayoutKeyTest : public testing::TestWithParam<LayoutKey> {};

TEST_P(LayoutKeyTest, CodeOfWhatTheKeyTypes) {
  const LayoutKey& key = GetParam();
  Keyboard keyboard(key.layout);
  ASSERT_TRUE(keyboard.Ok());
  keyboard.Set(/*numLock=*/false);
  EXPECT_EQ(keyboard.Press(key.evdevKey).keyCode, key.code);
  // Shifted, the key types another symbol; the code stays the key's.
  keyboard.Set(/*numLock=*/false, {XKB_MOD_NAME_SHIFT});
  EXPECT_EQ(keyboard.Press(key.evdevKey).keyCode, key.code) << "with Shift";
}

INSTANTIATE_TEST_SUITE_P(Keys, LayoutKeyTest, testing::ValuesIn(kLayoutKeys), [](const auto& info) {
  return std::string(info.param.layout) + "_" + info.param.name;
});

TEST(WaylandShiftState, ModifiersHeld) {
  Keyboard keyboard("us");
  ASSERT_TRUE(keyboard.Ok());
  const struct {
    std::initializer_list<const char*> held;
    std::uint16_t shift;
  } kCases[] = {
      {{}, 0},
      {{XKB_MOD_NAME_SHIFT}, platform::kShiftMaskShift},
      {{XKB_MOD_NAME_CTRL}, platform::kShiftMaskCtrl},
      {{XKB_MOD_NAME_ALT}, platform::kShiftMaskAlt},
      {{XKB_MOD_NAME_SHIFT, XKB_MOD_NAME_CTRL, XKB_MOD_NAME_ALT},
       platform::kShiftMaskShift | platform::kShiftMaskCtrl | platform::kShiftMaskAlt},
  };
  for (const auto& held : kCases) {
    keyboard.Set(/*numLock=*/true, held.held);
    const KeyPress press = keyboard.Press(KEY_LEFT);
    EXPECT_EQ(press.keyCode, platform::kKeyLeft);
    EXPECT_EQ(press.shift, held.shift);
  }
  // Num Lock is no shift state.
  keyboard.Set(/*numLock=*/true);
  EXPECT_EQ(keyboard.Press(KEY_KP4).shift, 0);
}

}  // namespace
