// connection.h -- the backend's one link to the compositor: the globals it binds, the first
// output's width, the seat's keyboard (with the repeats the client makes itself) and pointer,
// and the one wait of the backend, on the display's socket.
#pragma once

#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "platform/wayland/keys.h"

struct wl_cursor_theme;
struct xdg_wm_base;
struct zxdg_decoration_manager_v1;
struct zxdg_output_manager_v1;
struct zxdg_output_v1;

namespace platform::wayland {

class ShmWindow;

// One input for a window of the game, as the seat or the compositor reported it, in order.
struct Input {
  // kFrameDue: a frame that waited for the compositor may be drawn now (shm_window.h).
  enum class Kind { kKey, kPress, kRelease, kClose, kFrameDue };
  Kind kind = Kind::kKey;
  ShmWindow* window = nullptr;  // the window it is for: the focus of the keyboard or pointer
  KeyPress key;                 // kKey
  int xPx = 0;                  // kPress, kRelease: window pixels of the left button
  int yPx = 0;
};

class Connection {
 public:
  Connection() = default;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection();

  // Connects to the compositor the environment names (WAYLAND_DISPLAY, WAYLAND_SOCKET) and binds
  // what the game needs; learns the first output's width. False, with the reason in a player's
  // words, when there is no compositor to reach or it lacks shared-memory buffers or xdg-shell
  // windows. A compositor without a seat is no reason: the game then plays without input.
  bool Open(std::string& reason);

  // The first output's width in its logical pixels (those the window is laid out in): xdg-output
  // where the compositor has it, else the output's current mode over its scale; 0 when the
  // compositor has no output.
  int ScreenWidthPx() const { return screenWidthPx_; }

  wl_display* Display() const { return display_; }
  wl_compositor* Compositor() const { return compositor_; }
  wl_shm* Shm() const { return shm_; }
  xdg_wm_base* WmBase() const { return wmBase_; }
  // Null where the compositor does not offer xdg-decoration.
  zxdg_decoration_manager_v1* Decorations() const { return decorations_; }

  // The backend's monotonic clock (CLOCK_MONOTONIC) in microseconds, on which every key
  // repeats.
  static std::int64_t NowUs();

  // The one wait: sends what is queued, then sleeps on the display's socket until the compositor
  // says something or until deadlineUs on the clock (none: only the compositor can wake it) or
  // the next repeat of a held key, whichever comes first, and runs the listeners of whatever
  // arrived. The inputs it read are in Inputs() then; a repeat that fell due is there too, as
  // one more key press. False when the connection to the compositor is lost (Error says why).
  bool Wait(std::optional<std::int64_t> deadlineUs);
  // Sends what is queued without waiting; false when the connection is lost.
  bool Flush();
  // Waits until the compositor has handled everything sent so far; false when it is lost.
  bool Roundtrip();
  std::string Error() const;

  // The inputs read by the last waits and not yet taken, oldest first.
  std::deque<Input>& Inputs() { return inputs_; }

  // A window that goes away: no input names it any more.
  void Forget(const ShmWindow* window);

 private:
  static void Global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                     std::uint32_t version);
  static void GlobalRemove(void*, wl_registry*, std::uint32_t) {}
  void BindSeat(std::uint32_t name, std::uint32_t version);
  void SeatCapabilities(std::uint32_t capabilities);
  void ReadScreenWidth();

  // The keyboard.
  static const wl_keyboard_listener kKeyboardListener;
  void Keymap(std::uint32_t format, int fd, std::uint32_t size);
  void Key(ShmWindow* focus, std::uint32_t key, bool pressed, std::int64_t readUs);
  void StopRepeat() { repeatKey_ = 0; }
  // Adds the repeat of the held key as a press if it fell due by nowUs, and sets the next.
  void TakeRepeat(std::int64_t nowUs);

  // The pointer.
  static const wl_pointer_listener kPointerListener;
  void SetCursor(std::uint32_t serial);

  wl_display* display_ = nullptr;
  wl_registry* registry_ = nullptr;
  wl_compositor* compositor_ = nullptr;
  wl_shm* shm_ = nullptr;
  xdg_wm_base* wmBase_ = nullptr;
  zxdg_decoration_manager_v1* decorations_ = nullptr;
  zxdg_output_manager_v1* outputManager_ = nullptr;
  wl_seat* seat_ = nullptr;
  std::uint32_t seatVersion_ = 0;

  // The first output the compositor announced, and what it said of its size.
  wl_output* output_ = nullptr;
  zxdg_output_v1* xdgOutput_ = nullptr;
  int modeWidthPx_ = 0;
  int modeHeightPx_ = 0;
  int outputScale_ = 1;
  std::int32_t outputTransform_ = 0;
  int logicalWidthPx_ = 0;
  int screenWidthPx_ = 0;

  wl_keyboard* keyboard_ = nullptr;
  xkb_context* xkbContext_ = nullptr;
  xkb_keymap* keymap_ = nullptr;
  xkb_state* xkbState_ = nullptr;
  ShmWindow* keyboardFocus_ = nullptr;
  // Held-key repeat, from the compositor's repeat_info: rate per second (0: no repeats) and the
  // delay before the first.
  std::int32_t repeatRate_ = 25;
  std::int32_t repeatDelayMs_ = 600;
  xkb_keycode_t repeatKey_ = 0;  // 0: none held that repeats
  std::int64_t nextRepeatUs_ = 0;

  wl_pointer* pointer_ = nullptr;
  ShmWindow* pointerFocus_ = nullptr;
  int pointerXPx_ = 0;
  int pointerYPx_ = 0;
  wl_cursor_theme* cursorTheme_ = nullptr;
  wl_surface* cursorSurface_ = nullptr;

  std::deque<Input> inputs_;
};

}  // namespace platform::wayland
