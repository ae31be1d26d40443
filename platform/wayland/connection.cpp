// connection.cpp -- the globals, the first output, the seat, the client's key repeat, the wait.
#include "platform/wayland/connection.h"

#include <linux/input-event-codes.h>
#include <poll.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>
#include <wayland-cursor.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "xdg-decoration-unstable-v1-client-protocol.h"
#include "xdg-output-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace platform::wayland {

namespace {

// Times in this code are microseconds. The repeat interval is this divided by the rate: 25 repeats
// a second give 40000.
constexpr std::int64_t kUsPerSecond = 1000000;

// The versions the backend is written for: damage in buffer pixels (compositor 4), repeat_info
// (seat 4), the output's scale (2) and xdg-output's logical size (1 on).
template <typename Proxy>
Proxy* Bind(wl_registry* registry, std::uint32_t name, const wl_interface* interface,
            std::uint32_t offered, std::uint32_t wanted) {
  // The lower of the two versions is bound: a compositor offering 6 where 4 is wanted gives 4, one
  // offering 3 gives 3. Asking for more than is offered is a protocol error, which ends the
  // connection.
  return static_cast<Proxy*>(
      wl_registry_bind(registry, name, interface, std::min(offered, wanted)));
}

// The pong goes out with the serial it was asked with. It is answered during dispatch, so a game
// that stays away from Wait for long may be taken for hung.
void Ping(void*, xdg_wm_base* wmBase, std::uint32_t serial) { xdg_wm_base_pong(wmBase, serial); }
const xdg_wm_base_listener kWmBaseListener = {Ping};

}  // namespace

// The monotonic clock does not jump when the date is set. A deadline given to Wait must be counted
// on this same clock. The seconds are widened before the multiplication, so a 32-bit time_t cannot
// overflow: 2 s and 500000999 ns give 2500000.
std::int64_t Connection::NowUs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * kUsPerSecond + now.tv_nsec / 1000;
}

// ---- Globals and the first output ----

Connection::~Connection() {
  // Without a display nothing else was made. An Open that failed later leaves only some of the
  // objects, so each one is tested by itself.
  if (display_ == nullptr) return;
  // What was made from another object goes before its maker: the cursor surface before the theme
  // whose buffer it shows, the devices before the seat, the registry and the display last.
  if (cursorSurface_ != nullptr) wl_surface_destroy(cursorSurface_);
  if (cursorTheme_ != nullptr) wl_cursor_theme_destroy(cursorTheme_);
  if (pointer_ != nullptr) wl_pointer_destroy(pointer_);
  if (keyboard_ != nullptr) wl_keyboard_destroy(keyboard_);
  if (xkbState_ != nullptr) xkb_state_unref(xkbState_);
  if (keymap_ != nullptr) xkb_keymap_unref(keymap_);
  if (xkbContext_ != nullptr) xkb_context_unref(xkbContext_);
  if (seat_ != nullptr) wl_seat_destroy(seat_);
  if (xdgOutput_ != nullptr) zxdg_output_v1_destroy(xdgOutput_);
  if (outputManager_ != nullptr) zxdg_output_manager_v1_destroy(outputManager_);
  if (output_ != nullptr) wl_output_destroy(output_);
  if (decorations_ != nullptr) zxdg_decoration_manager_v1_destroy(decorations_);
  if (wmBase_ != nullptr) xdg_wm_base_destroy(wmBase_);
  if (shm_ != nullptr) wl_shm_destroy(shm_);
  if (compositor_ != nullptr) wl_compositor_destroy(compositor_);
  if (registry_ != nullptr) wl_registry_destroy(registry_);
  // The destructions above are only queued in the client's buffer; this sends them before the
  // socket closes.
  wl_display_flush(display_);
  wl_display_disconnect(display_);
}

// On false, reason says why, and what was already bound stays until the destructor. Only the
// compositor, shm and wm_base are required; the output, the seat, the decorations and xdg-output
// may be absent.
bool Connection::Open(std::string& reason) {
  display_ = wl_display_connect(nullptr);
  if (display_ == nullptr) {
    // In the words the other displays are named in (desktop_choice.h), with the system's reason.
    const int error = errno;
    // libwayland takes WAYLAND_SOCKET before any name, so the message blames that variable first.
    // errno is copied before these calls can change it.
    const char* socket = std::getenv("WAYLAND_SOCKET");
    const char* name = std::getenv("WAYLAND_DISPLAY");
    if (socket != nullptr && *socket != '\0') {
      reason = "could not open the display handed down (WAYLAND_SOCKET)";
    } else {
      reason = std::string("could not open the display \"") +
               (name != nullptr && *name != '\0' ? name : "wayland-0") + "\" (WAYLAND_DISPLAY)";
    }
    reason += std::string(": ") + std::strerror(error);
    return false;
  }
  registry_ = wl_display_get_registry(display_);
  // The listener is static because libwayland keeps a pointer to it, not a copy. It keeps `this`
  // too, so the Connection must stay at its address while it is open.
  static const wl_registry_listener listener = {&Connection::Global, &Connection::GlobalRemove};
  wl_registry_add_listener(registry_, &listener, this);
  // The first round trip announces the globals; the second what the output and the seat say of
  // themselves.
  if (!Roundtrip() || !Roundtrip()) {
    reason = "the Wayland compositor did not answer: " + Error();
    return false;
  }
  // All absent globals are gathered before failing, so that one message names them together.
  std::string missing;
  if (compositor_ == nullptr) missing += " wl_compositor";
  if (shm_ == nullptr) missing += " wl_shm";
  if (wmBase_ == nullptr) missing += " xdg_wm_base";
  if (!missing.empty()) {
    reason = "the Wayland compositor lacks what the game's window needs:" + missing;
    return false;
  }
  xdg_wm_base_add_listener(wmBase_, &kWmBaseListener, nullptr);
  // By now the second round trip has brought the output's mode, scale and turn, so the width is
  // worked out here even where there is no xdg-output.
  ReadScreenWidth();
  return true;
}

// Runs once for each global the compositor announces, in whatever order it chooses. Unknown
// interfaces are passed over, and after the first output and the first seat further ones are
// ignored.
void Connection::Global(void* data, wl_registry* registry, std::uint32_t name,
                        const char* interface, std::uint32_t version) {
  auto& self = *static_cast<Connection*>(data);
  const std::string is = interface;
  if (is == wl_compositor_interface.name) {
    self.compositor_ = Bind<wl_compositor>(registry, name, &wl_compositor_interface, version, 4);
  } else if (is == wl_shm_interface.name) {
    self.shm_ = Bind<wl_shm>(registry, name, &wl_shm_interface, version, 1);
  } else if (is == xdg_wm_base_interface.name) {
    self.wmBase_ = Bind<xdg_wm_base>(registry, name, &xdg_wm_base_interface, version, 1);
  } else if (is == zxdg_decoration_manager_v1_interface.name) {
    self.decorations_ = Bind<zxdg_decoration_manager_v1>(
        registry, name, &zxdg_decoration_manager_v1_interface, version, 1);
  } else if (is == zxdg_output_manager_v1_interface.name) {
    self.outputManager_ =
        Bind<zxdg_output_manager_v1>(registry, name, &zxdg_output_manager_v1_interface, version, 3);
    // The xdg-output needs both the manager and the output. Whichever is announced second makes
    // the call, here or in the output's branch below.
    if (self.output_ != nullptr && self.xdgOutput_ == nullptr) self.ReadScreenWidth();
  } else if (is == wl_output_interface.name && self.output_ == nullptr) {
    // The first output is the screen; wl_output's events before version 4 are all it needs.
    self.output_ = Bind<wl_output>(registry, name, &wl_output_interface, version, 3);
    // The slots follow the protocol's order. The last two belong to version 4 events, which cannot
    // come to an output bound at 3 at most; raising that version means filling them, since
    // libwayland aborts on an event with a null handler.
    static const wl_output_listener listener = {
        [](void* data, wl_output*, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
           std::int32_t, const char*, const char*, std::int32_t transform) {
          static_cast<Connection*>(data)->outputTransform_ = transform;
        },
        [](void* data, wl_output*, std::uint32_t flags, std::int32_t width, std::int32_t height,
           std::int32_t) {
          // An output may list modes it is not using; only the current one gives the size.
          if ((flags & WL_OUTPUT_MODE_CURRENT) == 0) return;
          auto& self = *static_cast<Connection*>(data);
          self.modeWidthPx_ = width;
          self.modeHeightPx_ = height;
        },
        [](void* data, wl_output*) { static_cast<Connection*>(data)->ReadScreenWidth(); },
        [](void* data, wl_output*, std::int32_t factor) {
          // Kept at 1 or more because ReadScreenWidth divides by it.
          static_cast<Connection*>(data)->outputScale_ = std::max(1, factor);
        },
        nullptr,
        nullptr,
    };
    wl_output_add_listener(self.output_, &listener, &self);
    if (self.outputManager_ != nullptr) self.ReadScreenWidth();
  } else if (is == wl_seat_interface.name && self.seat_ == nullptr) {
    self.BindSeat(name, version);
  }
}

// Called again whenever something it depends on may have arrived. It asks for the xdg-output at
// most once, then recomputes the width from what is known so far, so the last call settles it.
void Connection::ReadScreenWidth() {
  if (output_ != nullptr && outputManager_ != nullptr && xdgOutput_ == nullptr) {
    xdgOutput_ = zxdg_output_manager_v1_get_xdg_output(outputManager_, output_);
    static const zxdg_output_v1_listener listener = {
        [](void*, zxdg_output_v1*, std::int32_t, std::int32_t) {},
        [](void* data, zxdg_output_v1*, std::int32_t width, std::int32_t) {
          auto& self = *static_cast<Connection*>(data);
          self.logicalWidthPx_ = width;
          self.ReadScreenWidth();
        },
        [](void*, zxdg_output_v1*) {},
        [](void*, zxdg_output_v1*, const char*) {},
        [](void*, zxdg_output_v1*, const char*) {},
    };
    zxdg_output_v1_add_listener(xdgOutput_, &listener, this);
  }
  // The logical width already includes turn and scale, fractional scales too: 3840 pixels at 1.5
  // are 2560 wide, which the whole-number scale below could not give.
  if (logicalWidthPx_ > 0) {
    screenWidthPx_ = logicalWidthPx_;
    return;
  }
  // A turned output is as wide as its mode is high.
  const bool turned = (outputTransform_ & 1) != 0;
  // The odd transforms are the quarter turns. A 1920x1080 mode turned by 90 degrees at scale 1 is
  // 1080 wide; an upright 3840x2160 at scale 2 is 1920.
  screenWidthPx_ = (turned ? modeHeightPx_ : modeWidthPx_) / outputScale_;
}

// ---- The seat ----

void Connection::BindSeat(std::uint32_t name, std::uint32_t version) {
  seat_ = Bind<wl_seat>(registry_, name, &wl_seat_interface, version, 5);
  // The version actually bound is kept, because it decides whether a device may be released or
  // only destroyed.
  seatVersion_ = std::min<std::uint32_t>(version, 5);
  static const wl_seat_listener listener = {
      [](void* data, wl_seat*, std::uint32_t capabilities) {
        static_cast<Connection*>(data)->SeatCapabilities(capabilities);
      },
      [](void*, wl_seat*, const char*) {},
  };
  wl_seat_add_listener(seat_, &listener, this);
}

namespace {

// A device the seat no longer has: released, where the seat's version lets the compositor know,
// else only forgotten here.
template <typename Device>
void Drop(Device*& device, bool releasable, void (*release)(Device*), void (*destroy)(Device*)) {
  (releasable ? release : destroy)(device);
  // Cleared through the reference, so that SeatCapabilities can make the device anew when the seat
  // has it again.
  device = nullptr;
}

}  // namespace

// The event carries the seat's whole present set, not a change. Comparing it with the devices held
// makes a repeated announcement do nothing.
void Connection::SeatCapabilities(std::uint32_t capabilities) {
  const bool hasKeyboard = (capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
  const bool hasPointer = (capabilities & WL_SEAT_CAPABILITY_POINTER) != 0;
  if (hasKeyboard && keyboard_ == nullptr) {
    keyboard_ = wl_seat_get_keyboard(seat_);
    wl_keyboard_add_listener(keyboard_, &kKeyboardListener, this);
  } else if (!hasKeyboard && keyboard_ != nullptr) {
    Drop(keyboard_, seatVersion_ >= WL_KEYBOARD_RELEASE_SINCE_VERSION, wl_keyboard_release,
         wl_keyboard_destroy);
    // No leave event can be counted on from a dropped keyboard, so focus and repeat end here;
    // otherwise the held key would go on typing.
    keyboardFocus_ = nullptr;
    StopRepeat();
  }
  if (hasPointer && pointer_ == nullptr) {
    pointer_ = wl_seat_get_pointer(seat_);
    wl_pointer_add_listener(pointer_, &kPointerListener, this);
  } else if (!hasPointer && pointer_ != nullptr) {
    Drop(pointer_, seatVersion_ >= WL_POINTER_RELEASE_SINCE_VERSION, wl_pointer_release,
         wl_pointer_destroy);
    pointerFocus_ = nullptr;
  }
}

namespace {

// The window a surface of the game shows (its user data), or null for any other surface.
ShmWindow* WindowOf(wl_surface* surface) {
  // libwayland passes null for a surface that was destroyed while its event was on the way. The
  // cast holds only while a surface's user data is either a ShmWindow or null.
  return surface != nullptr ? static_cast<ShmWindow*>(wl_surface_get_user_data(surface)) : nullptr;
}

}  // namespace

// These run during dispatch, inside Wait or Roundtrip. They only update state and queue inputs;
// the slots must keep the protocol's order.
const wl_keyboard_listener Connection::kKeyboardListener = {
    [](void* data, wl_keyboard*, std::uint32_t format, std::int32_t fd, std::uint32_t size) {
      // The descriptor is handed over for good: Keymap closes it on each of its paths.
      static_cast<Connection*>(data)->Keymap(format, fd, size);
    },
    [](void* data, wl_keyboard*, std::uint32_t, wl_surface* surface, wl_array*) {
      // Keys already held when the focus comes are not pressed now.
      auto& self = *static_cast<Connection*>(data);
      self.keyboardFocus_ = WindowOf(surface);
      self.StopRepeat();
    },
    [](void* data, wl_keyboard*, std::uint32_t, wl_surface*) {
      auto& self = *static_cast<Connection*>(data);
      self.keyboardFocus_ = nullptr;
      self.StopRepeat();
    },
    [](void* data, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t key,
       std::uint32_t state) {
      auto& self = *static_cast<Connection*>(data);
      // The repeat is timed from our own clock, since the event's time stamp has no promised
      // starting point.
      self.Key(self.keyboardFocus_, key, state == WL_KEYBOARD_KEY_STATE_PRESSED, NowUs());
    },
    [](void* data, wl_keyboard*, std::uint32_t, std::uint32_t depressed, std::uint32_t latched,
       std::uint32_t locked, std::uint32_t group) {
      auto& self = *static_cast<Connection*>(data);
      if (self.xkbState_ != nullptr) {
        // The modifiers change only through this event, not through Key. The group goes in as the
        // locked layout, so switching the keyboard layout reaches MapKey.
        xkb_state_update_mask(self.xkbState_, depressed, latched, locked, 0, 0, group);
      }
    },
    [](void* data, wl_keyboard*, std::int32_t rate, std::int32_t delayMs) {
      auto& self = *static_cast<Connection*>(data);
      self.repeatRate_ = rate;
      self.repeatDelayMs_ = delayMs;
      // A rate of 0 turns repeats off. Stopping here also keeps TakeRepeat from dividing by zero.
      if (rate <= 0) self.StopRepeat();
    },
};

// The old keymap and state are replaced only when both new ones exist; after a failure the
// keyboard works on with the old pair.
void Connection::Keymap(std::uint32_t format, int fd, std::uint32_t size) {
  if (format != WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1) {
    close(fd);
    return;
  }
  // The compositor shares the keymap read-only: a private mapping, as the protocol asks.
  void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  // The mapping stays valid after its descriptor is closed.
  close(fd);
  if (text == MAP_FAILED) return;
  if (xkbContext_ == nullptr) xkbContext_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  // The compositor's size counts the closing zero, which is no part of the text; strnlen stops
  // there, or at size if there is none.
  xkb_keymap* keymap =
      xkbContext_ == nullptr
          ? nullptr
          : xkb_keymap_new_from_buffer(xkbContext_, static_cast<const char*>(text),
                                       strnlen(static_cast<const char*>(text), size),
                                       XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
  // The compiled keymap no longer needs the text, so it is unmapped before the result is tested
  // and no path leaks it.
  munmap(text, size);
  if (keymap == nullptr) return;
  xkb_state* state = xkb_state_new(keymap);
  if (state == nullptr) {
    xkb_keymap_unref(keymap);
    return;
  }
  if (xkbState_ != nullptr) xkb_state_unref(xkbState_);
  if (keymap_ != nullptr) xkb_keymap_unref(keymap_);
  keymap_ = keymap;
  xkbState_ = state;
  // The held key's code may mean something else in the new keymap.
  StopRepeat();
}

// Turns a press into an input and starts its repeat; a release gives no input and can only end a
// repeat.
void Connection::Key(ShmWindow* focus, std::uint32_t key, bool pressed, std::int64_t readUs) {
  // The compositor's key numbers are evdev's; xkb's are 8 more, as X11's were.
  const xkb_keycode_t keycode = key + 8;
  if (!pressed) {
    // Only the repeating key's own release counts: with A held and then B pressed, B repeats, and
    // letting go of A does not stop it.
    if (keycode == repeatKey_) StopRepeat();
    return;
  }
  if (xkbState_ == nullptr || focus == nullptr) return;
  inputs_.push_back(Input{Input::Kind::kKey, focus, MapKey(xkbState_, keycode), 0, 0});
  // Wayland sends no repeats: the client makes them, at the compositor's rate and delay, from
  // the moment the press was read. Each repeat is one more press, as on the desktop the game
  // was made for.
  if (repeatRate_ > 0 && xkb_keymap_key_repeats(keymap_, keycode)) {
    repeatKey_ = keycode;
    // A press read at 5000000 with a delay of 600 ms first repeats at 5600000.
    nextRepeatUs_ = readUs + std::int64_t{repeatDelayMs_} * 1000;
  } else {
    // Pressing a key that does not repeat, such as Shift in usual keymaps, also ends the repeat of
    // the key held before it.
    StopRepeat();
  }
}

void Connection::TakeRepeat(std::int64_t nowUs) {
  if (repeatKey_ == 0 || nowUs < nextRepeatUs_) return;
  // The key is mapped again at each repeat, so a modifier changed during the hold takes effect.
  if (keyboardFocus_ != nullptr && xkbState_ != nullptr) {
    inputs_.push_back(
        Input{Input::Kind::kKey, keyboardFocus_, MapKey(xkbState_, repeatKey_), 0, 0});
  }
  // One repeat per wake: a wake that came late makes one press, not the ones it overslept,
  // and the next counts from now.
  const std::int64_t intervalUs = kUsPerSecond / repeatRate_;
  // At 25 a second, a repeat due at 1000000 and taken at 1010000 puts the next at 1040000, keeping
  // the beat. Taken at 1090000, that would already be past, so the next is 1130000.
  nextRepeatUs_ += intervalUs;
  if (nextRepeatUs_ <= nowUs) nextRepeatUs_ = nowUs + intervalUs;
}

// Motion only stores the position; a button event carries none, so presses and releases take the
// last one stored. The slots end with version 5's events, the highest the seat is bound at.
const wl_pointer_listener Connection::kPointerListener = {
    [](void* data, wl_pointer*, std::uint32_t serial, wl_surface* surface, wl_fixed_t x,
       wl_fixed_t y) {
      auto& self = *static_cast<Connection*>(data);
      self.pointerFocus_ = WindowOf(surface);
      // Fixed-point surface coordinates, in 256ths, lose their fraction: 12.75 becomes 12.
      self.pointerXPx_ = wl_fixed_to_int(x);
      self.pointerYPx_ = wl_fixed_to_int(y);
      // The protocol leaves the cursor's picture undefined on each entry until the client sets it,
      // with this entry's serial.
      self.SetCursor(serial);
    },
    [](void* data, wl_pointer*, std::uint32_t, wl_surface*) {
      static_cast<Connection*>(data)->pointerFocus_ = nullptr;
    },
    [](void* data, wl_pointer*, std::uint32_t, wl_fixed_t x, wl_fixed_t y) {
      auto& self = *static_cast<Connection*>(data);
      self.pointerXPx_ = wl_fixed_to_int(x);
      self.pointerYPx_ = wl_fixed_to_int(y);
    },
    [](void* data, wl_pointer*, std::uint32_t, std::uint32_t, std::uint32_t button,
       std::uint32_t state) {
      auto& self = *static_cast<Connection*>(data);
      if (button != BTN_LEFT || self.pointerFocus_ == nullptr) return;
      const Input::Kind kind =
          state == WL_POINTER_BUTTON_STATE_PRESSED ? Input::Kind::kPress : Input::Kind::kRelease;
      self.inputs_.push_back(
          Input{kind, self.pointerFocus_, KeyPress{}, self.pointerXPx_, self.pointerYPx_});
    },
    [](void*, wl_pointer*, std::uint32_t, std::uint32_t, wl_fixed_t) {},
    [](void*, wl_pointer*) {},
    [](void*, wl_pointer*, std::uint32_t) {},
    [](void*, wl_pointer*, std::uint32_t, std::uint32_t) {},
    [](void*, wl_pointer*, std::uint32_t, std::int32_t) {},
    [](void*, wl_pointer*, std::uint32_t, std::int32_t) {},
};

void Connection::SetCursor(std::uint32_t serial) {
  if (cursorTheme_ == nullptr) {
    // The desktop's cursor theme and size, as every toolkit reads them; libwayland-cursor has a
    // theme of its own where there is none.
    const char* theme = std::getenv("XCURSOR_THEME");
    const char* size = std::getenv("XCURSOR_SIZE");
    // An unset, unreadable or non-positive size gives 24: "32" gives 32, "big" and "-5" give 24.
    const int sizePx = size != nullptr && std::atoi(size) > 0 ? std::atoi(size) : 24;
    cursorTheme_ = wl_cursor_theme_load(theme, sizePx, shm_);
    // With no theme loaded, the next entry tries again.
    if (cursorTheme_ == nullptr) return;
    cursorSurface_ = wl_compositor_create_surface(compositor_);
  }
  wl_cursor* cursor = wl_cursor_theme_get_cursor(cursorTheme_, "left_ptr");
  if (cursor == nullptr) cursor = wl_cursor_theme_get_cursor(cursorTheme_, "default");
  if (cursor == nullptr || cursor->image_count == 0 || cursorSurface_ == nullptr) return;
  // Only the first image is shown, so an animated cursor stands still. Its buffer belongs to the
  // theme and must not be destroyed here.
  wl_cursor_image* image = cursor->images[0];
  wl_buffer* buffer = wl_cursor_image_get_buffer(image);
  if (buffer == nullptr) return;
  wl_pointer_set_cursor(pointer_, serial, cursorSurface_,
                        static_cast<std::int32_t>(image->hotspot_x),
                        static_cast<std::int32_t>(image->hotspot_y));
  wl_surface_attach(cursorSurface_, buffer, 0, 0);
  wl_surface_damage_buffer(cursorSurface_, 0, 0, static_cast<std::int32_t>(image->width),
                           static_cast<std::int32_t>(image->height));
  // The attached buffer and the damage take effect only with this commit.
  wl_surface_commit(cursorSurface_);
}

// The focuses and the queued inputs hold bare pointers. This must run before the window's memory
// goes, or a later delivery would use a dead window.
void Connection::Forget(const ShmWindow* window) {
  if (keyboardFocus_ == window) {
    keyboardFocus_ = nullptr;
    StopRepeat();
  }
  if (pointerFocus_ == window) pointerFocus_ = nullptr;
  inputs_.erase(std::remove_if(inputs_.begin(), inputs_.end(),
                               [window](const Input& input) { return input.window == window; }),
                inputs_.end());
}

// ---- The wait ----

bool Connection::Flush() {
  // A full socket takes the rest once the compositor has read some.
  while (wl_display_flush(display_) < 0) {
    if (errno != EAGAIN) return false;
    pollfd socket{wl_display_get_fd(display_), POLLOUT, 0};
    // A signal during the poll just leads to another flush. The poll has no timeout, so this waits
    // as long as the compositor reads nothing.
    if (poll(&socket, 1, -1) < 0 && errno != EINTR) return false;
  }
  return true;
}

// Events that arrive meanwhile are dispatched too, so listeners run inside this call.
bool Connection::Roundtrip() { return wl_display_roundtrip(display_) >= 0; }

std::string Connection::Error() const {
  const int error = wl_display_get_error(display_);
  return error != 0 ? std::strerror(error) : "no error";
}

// One sleep at most, then dispatch. True means only that the connection works: a timeout, a signal
// or an event of no interest returns it too, so the caller must look at the inputs and its
// deadline again. False means the connection failed.
bool Connection::Wait(std::optional<std::int64_t> deadlineUs) {
  // Events read by an earlier call but not yet dispatched go first; then nothing else may read
  // the socket until this wait has.
  while (wl_display_prepare_read(display_) != 0) {
    if (wl_display_dispatch_pending(display_) < 0) return false;
  }
  if (!Flush()) {
    // A successful prepare_read must be followed by a read or a cancel; otherwise another reader
    // of this display would wait for it forever.
    wl_display_cancel_read(display_);
    return false;
  }
  // Stays -1, a sleep without end, when no input is queued, no deadline is given and no key
  // repeats.
  int timeoutMs = -1;
  if (inputs_.empty()) {
    const std::int64_t nowUs = NowUs();
    std::optional<std::int64_t> wakeUs = deadlineUs;
    // The earlier of deadline and repeat wins; without a deadline the repeat stands alone. A wake
    // due in 2500 us becomes 3 ms, one already past becomes 0.
    if (repeatKey_ != 0) wakeUs = std::min(wakeUs.value_or(nextRepeatUs_), nextRepeatUs_);
    // Whole milliseconds rounded up: a wake a millisecond early would find nothing due.
    if (wakeUs)
      timeoutMs = static_cast<int>(std::max<std::int64_t>(0, (*wakeUs - nowUs + 999) / 1000));
  } else {
    timeoutMs = 0;  // what the listeners queued is delivered first
  }
  pollfd socket{wl_display_get_fd(display_), POLLIN, 0};
  const int ready = poll(&socket, 1, timeoutMs);
  if (ready > 0) {
    // Also on a hang-up, which the read turns into the display's error.
    if (wl_display_read_events(display_) < 0) return false;
  } else {
    wl_display_cancel_read(display_);
    if (ready < 0 && errno != EINTR) return false;
  }
  // Reading only filled the queue; the listeners run here.
  if (wl_display_dispatch_pending(display_) < 0) return false;
  // Comes after the dispatch, so that a release just read stops the repeat before it can make one
  // more press.
  TakeRepeat(NowUs());
  return true;
}

}  // namespace platform::wayland
