// keys.cpp -- xkbcommon's key symbols as the desktop's virtual key codes, and its modifiers as
// the shift state.
#include "platform/wayland/keys.h"

#include "platform/key_codes.h"
#include "platform/keypad.h"

namespace platform::wayland {

namespace {

// Symbols outside the letter, digit, function-key and keypad runs, by their desktop codes.
constexpr struct {
  xkb_keysym_t symbol;
  KeyCode virtualKey;
} kNamedKeys[] = {
    {XKB_KEY_BackSpace, kKeyBackspace},
    {XKB_KEY_Tab, kKeyTab},
    {XKB_KEY_ISO_Left_Tab, kKeyTab},  // Shift+Tab
    {XKB_KEY_Clear, kKeyClear},
    {XKB_KEY_Return, kKeyReturn},
    {XKB_KEY_KP_Enter, kKeyReturn},
    {XKB_KEY_Shift_L, kKeyShift},
    {XKB_KEY_Shift_R, kKeyShift},
    {XKB_KEY_Control_L, kKeyControl},
    {XKB_KEY_Control_R, kKeyControl},
    {XKB_KEY_Alt_L, kKeyAlt},
    {XKB_KEY_Alt_R, kKeyAlt},
    {XKB_KEY_Pause, kKeyPause},
    {XKB_KEY_Caps_Lock, kKeyCapsLock},
    {XKB_KEY_Escape, kKeyEscape},
    {XKB_KEY_space, kKeySpace},
    {XKB_KEY_Prior, kKeyPageUp},
    {XKB_KEY_Next, kKeyPageDown},
    {XKB_KEY_End, kKeyEnd},
    {XKB_KEY_Home, kKeyHome},
    {XKB_KEY_Left, kKeyLeft},
    {XKB_KEY_Up, kKeyUp},
    {XKB_KEY_Right, kKeyRight},
    {XKB_KEY_Down, kKeyDown},
    {XKB_KEY_Print, kKeyPrintScreen},
    {XKB_KEY_Insert, kKeyInsert},
    {XKB_KEY_Delete, kKeyDelete},
    {XKB_KEY_Super_L, kKeyLeftWindows},
    {XKB_KEY_Super_R, kKeyRightWindows},
    {XKB_KEY_Menu, kKeyApplications},
    {XKB_KEY_KP_Multiply, kKeyMultiply},
    {XKB_KEY_KP_Add, kKeyAdd},
    {XKB_KEY_KP_Subtract, kKeySubtract},
    {XKB_KEY_KP_Decimal, kKeyDecimal},
    {XKB_KEY_KP_Separator, kKeyDecimal},  // the keypad's comma, where the layout has one
    {XKB_KEY_KP_Divide, kKeyDivide},
    {XKB_KEY_Num_Lock, kKeyNumLock},
    {XKB_KEY_Scroll_Lock, kKeyScrollLock},
    {XKB_KEY_semicolon, kKeySemicolon},
    {XKB_KEY_equal, kKeyEquals},
    {XKB_KEY_comma, kKeyComma},
    {XKB_KEY_minus, kKeyMinus},
    {XKB_KEY_period, kKeyPeriod},
    {XKB_KEY_slash, kKeySlash},
    {XKB_KEY_grave, kKeyBackquote},
    {XKB_KEY_bracketleft, kKeyLeftBracket},
    {XKB_KEY_backslash, kKeyBackslash},
    {XKB_KEY_bracketright, kKeyRightBracket},
    {XKB_KEY_apostrophe, kKeyQuote},
};

// The keypad's symbols with Num Lock off, each in the place of the digit (or the point) printed
// on its key: the keypad rule turns that into the code of the key printed under it.
constexpr struct {
  xkb_keysym_t symbol;
  // The digit's or point's code, not the final answer: KeyCodeOfSymbol passes it through the
  // keypad rule before returning it.
  KeyCode numLockOn;
} kKeypadWithoutNumLock[] = {
    {XKB_KEY_KP_Insert, kKeyNumpad0},    {XKB_KEY_KP_End, kKeyNumpad0 + 1},
    {XKB_KEY_KP_Down, kKeyNumpad0 + 2},  {XKB_KEY_KP_Next, kKeyNumpad0 + 3},
    {XKB_KEY_KP_Left, kKeyNumpad0 + 4},  {XKB_KEY_KP_Begin, kKeyNumpad0 + 5},
    {XKB_KEY_KP_Right, kKeyNumpad0 + 6}, {XKB_KEY_KP_Home, kKeyNumpad0 + 7},
    {XKB_KEY_KP_Up, kKeyNumpad0 + 8},    {XKB_KEY_KP_Prior, kKeyNumpad0 + 9},
    {XKB_KEY_KP_Delete, kKeyDecimal},
};

// xkbcommon answers -1 for a modifier name the keymap does not have, so the test is for more than
// 0: such a modifier counts as not held.
bool Active(xkb_state* state, const char* modifier) {
  return xkb_state_mod_name_is_active(state, modifier, XKB_STATE_MODS_EFFECTIVE) > 0;
}

}  // namespace

// Tries the contiguous runs by arithmetic first, then searches the two tables. No symbol stands in
// more than one place, so the order of the steps does not change the result.
std::uint16_t KeyCodeOfSymbol(xkb_keysym_t symbol) {
  // Both cases of a letter give one code, and only the shift state tells them apart: c and C are
  // each 2 past their run's start, so both give 65 + 2 = 67.
  if (symbol >= XKB_KEY_a && symbol <= XKB_KEY_z) return kKeyLetterA + (symbol - XKB_KEY_a);
  if (symbol >= XKB_KEY_A && symbol <= XKB_KEY_Z) return kKeyLetterA + (symbol - XKB_KEY_A);
  if (symbol >= XKB_KEY_0 && symbol <= XKB_KEY_9) return kKeyDigit0 + (symbol - XKB_KEY_0);
  if (symbol >= XKB_KEY_F1 && symbol <= XKB_KEY_F24) return kKeyF1 + (symbol - XKB_KEY_F1);
  if (symbol >= XKB_KEY_KP_0 && symbol <= XKB_KEY_KP_9)
    return kKeyNumpad0 + (symbol - XKB_KEY_KP_0);
  // KP_Left is listed as the 4, code 96 + 4 = 100, which the keypad rule turns into the Left
  // arrow, 37.
  for (const auto& key : kKeypadWithoutNumLock) {
    if (key.symbol == symbol) return KeypadKeyWithoutNumLock(key.numLockOn);
  }
  for (const auto& key : kNamedKeys) {
    if (key.symbol == symbol) return key.virtualKey;
  }
  // MapKey takes this 0 as its cue to try the key's other levels.
  return 0;
}

KeyPress MapKey(xkb_state* state, xkb_keycode_t key) {
  KeyPress press;
  // A key that types no symbol, or several at once, yields XKB_KEY_NoSymbol here, which has no
  // code and so leads to the search below.
  press.keyCode = KeyCodeOfSymbol(xkb_state_key_get_one_sym(state, key));
  if (press.keyCode == 0) {
    xkb_keymap* keymap = xkb_state_get_keymap(state);
    const xkb_layout_index_t layout = xkb_state_key_get_layout(state, key);
    const xkb_level_index_t levels = xkb_keymap_num_levels_for_key(keymap, key, layout);
    // Level 0 comes first and the first code found ends the search. Shift+1 on a US layout types
    // an exclamation mark, which has no code; level 0 holds the digit 1, so the press gets 49.
    for (xkb_level_index_t level = 0; level < levels && press.keyCode == 0; ++level) {
      // The array belongs to the keymap and must not be freed here.
      const xkb_keysym_t* symbols = nullptr;
      const int count = xkb_keymap_key_get_syms_by_level(keymap, key, layout, level, &symbols);
      // An empty level has no symbols[0] to read, and a level with several symbols names no single
      // key, so both are passed over.
      if (count == 1) press.keyCode = KeyCodeOfSymbol(symbols[0]);
    }
  }
  // The modifiers are reported even when the code came from another level: Shift+1 arrives as 49
  // with shift 1. Held together they add up, so Ctrl+Alt is 2 + 4 = 6.
  if (Active(state, XKB_MOD_NAME_SHIFT)) press.shift |= kShiftMaskShift;
  if (Active(state, XKB_MOD_NAME_CTRL)) press.shift |= kShiftMaskCtrl;
  if (Active(state, XKB_MOD_NAME_ALT)) press.shift |= kShiftMaskAlt;
  return press;
}

}  // namespace platform::wayland
