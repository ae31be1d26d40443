// backend.h -- what every backend shares, and the one list of every duty a backend has.
//
// EVERY DUTY OF A BACKEND. A desktop backend implements Desktop (desktop.h) and the shared play
// (DesktopServices) does what is marked [shared] for it; a backend that cannot block (the page,
// web/) or has no screen (headless/) does those steps itself, with the same shared pieces.
// 1. START-UP, in this order [shared]: EventLoop::Load (the game's Load at clock 0; false when it
//    ended the game: show nothing at all); open the window; draw it whole; start the clock at
//    zero and wire the loop's redraw (GameOnScreen, game_on_screen.h: its constructor draws,
//    StartClock does the rest); then wait and deliver until the game ends. The loop stops itself
//    (EventLoop::Stop, the observers told once) when a handler ended the game; a backend that stops
//    for a reason of its own (a close request) calls Stop.
// 2. THE CLOCK: monotonic microseconds that never go back (Desktop::MonotonicUs), made zero by
//    PlayClock [shared] right after the first whole frame has been handed to the screen: after
//    SDL_UpdateWindowSurfaceRects returned, after the wl_surface.commit of the first buffer (not
//    its frame callback or its presentation). A page that shows its first frame under a start
//    card starts the clock when the player starts the run (GameOnScreen::StartClock).
// 3. WAITING: until the next deadline (EventLoop::WaitMs: whole milliseconds rounded up, -1 when
//    only input can wake it) or until input arrives, whichever comes first (Desktop::Wait). It
//    may wake sooner for reasons of its own (a key repeat due, a compositor's event). A backend
//    that cannot block arms one timeout for that moment instead, anew after every handler.
// 4. INPUTS PER WAKE: any number, each at its own reading of the clock, in the order read, the
//    ticks due by then first [shared: DesktopInput reads the clock at every call].
// 5. KEYS: every key press, and every repeat of a held key, is one press (each steps the rider
//    one pose): a virtual key code (key_codes.h, with the keypad rule of keypad.h; 0 for a key
//    with none, which only wakes the game) and the shift state (1 Shift, 2 Ctrl, 4 Alt), to
//    DesktopInput::Key (EventLoop::DeliverKey gives it to the score bar). Releases are not
//    delivered. X11, Windows and browsers make the repeats themselves, and SDL and the page pass
//    them on. On Wayland the client makes them: from wl_keyboard.repeat_info (rate per second, 0
//    for none; delay in ms), for a key xkbcommon says repeats, the first after the delay, then
//    one every 1000 / rate ms until its release or until the window loses the keyboard.
// 6. THE POINTER: the left button's presses and releases at a window pixel (floored), releases
//    outside the window included, to DesktopInput::LeftPress / LeftRelease (PushButtons turns a
//    press and a release on one button into EventLoop::DeliverClick); other buttons and moves
//    are DesktopInput::Other, or nothing.
// 7. PIXELS: a Screen (frame_painter.h) lends a block the window's size of 32-bit pixels
//    0x00RRGGBB, holding the last frame shown (the painter composes only what changed: a backend
//    with two buffers brings the one it lends up to date first), and shows the rectangles
//    composed in it. The top byte is 0 and means nothing: the backend must show the pixels
//    opaque. Hand the system a format without alpha (XRGB8888; on wl_shm WL_SHM_FORMAT_XRGB8888,
//    not 0, which is ARGB8888), or set the byte to 0xFF in Screen::Composed where the target
//    keeps alpha (the SDL backend on an ARGB surface, the page's canvas bytes). A Screen with no
//    pixels to lend now lends none: the painter draws the whole window at the next frame. A
//    Screen that takes a frame only when asked (a compositor's frame callback) says so in
//    Screen::ReadyForFrame; what changed waits, and the backend reports the moment it is asked
//    as DesktopInput::Other.
// 8. EXPOSES: whenever the window's pixels were lost (uncovered on X11, shown again, restored,
//    resized, its buffers made anew), DesktopInput::Exposed: it is drawn whole. A compositor
//    keeps the last buffer committed, so a covered Wayland window needs none.
// 9. CLOSE REQUESTS: the window manager's or compositor's close (SDL_QUIT, xdg_toplevel.close)
//    is DesktopInput::CloseRequested: the ticks due run, play stops, the exit code is 0. The
//    game itself has only Quit. Signals: SIGINT, SIGTERM and SIGHUP keep the action the game was
//    started with (by default the process dies of them at once, whatever the display does).
// 10. THE SCREEN'S WIDTH, read once before the game is built (Desktop::ScreenWidthPx, for the
//    others SetScreenWidthPx): of the output the window opens on, the first one where there are
//    several (SDL's display 0, the first wl_output announced), in the desktop's logical pixels
//    (a scaled output's pixels divided by its scale); a page: window.innerWidth in CSS pixels.
//    The game shows a message and ends when it is under 1024.
// 11. THE MESSAGE BOX: the game shows one only in its Load, before its window exists (the
//    narrow-screen message), and ends right after it. It is modal: Services::MessageBox returns
//    once the player has closed it (OK, Enter, Escape, a close request). A desktop backend shows
//    the system's own box (Desktop::ShowSystemMessageBox) or says it has none; the game's own box
//    (message_box_window.h) is then shown [shared] in a window of the kMessageBox role with an
//    event loop of its own: Desktop::Wait is called from inside the game's Load and must deliver
//    that window's input. A page cannot wait: it shows its box and returns at once.
// 12. NO DISPLAY: a backend that cannot open its display, or its window, says why in one line on
//    stderr (ReportNoDisplayLine, desktop_choice.h; where a program has no console, a box), and
//    the game exits with 1; a display that goes away during play is DesktopInput::DisplayLost
//    (exit code 1 as well). It never lets a library of its own write a line first: a Wayland
//    client does not connect where WaylandSocketFindable is false.
// 13. OBSERVERS: nothing to do. The event loop, the services and the painter report every event,
//    draw, message, drop and frame (play_observer.h); a painter cannot be built without the
//    observers and the clock, and the shared code builds it.
//
// THE ENTRY POINT: BackendServices::Play, below; the desktop's is DesktopServices::Play.
#pragma once

#include <cstdint>
#include <string>

#include "platform/event_loop.h"
#include "platform/platform.h"
#include "platform/play_observer.h"
#include "platform/scheduler.h"
#include "platform/uniform_random.h"

namespace platform {

// The Services of every backend: the scheduler, the ended flag and the random source, with the
// observers told of each value drawn and each message shown.
class BackendServices : public Services {
 public:
  // seed: the seed of the uniform sequence (uniform_random.h) Random() draws from; a game played
  // by a person is seeded from the system (SystemSeed).
  explicit BackendServices(std::uint64_t seed);
  virtual ~BackendServices() = default;
  // The event loop and the timers hold on to this very object.
  BackendServices(const BackendServices&) = delete;
  BackendServices& operator=(const BackendServices&) = delete;

  float ScreenWidthTwips() final { return static_cast<float>(screenWidthPx_ * kTwipsPerPixel); }
  void MessageBox(const std::string& text) final;
  double Random() final;
  void End() final { ended_ = true; }
  Scheduler& Timers() final { return scheduler_; }
  const Scheduler& Timers() const { return scheduler_; }

  bool Ended() const { return ended_; }
  int ScreenWidthPx() const { return screenWidthPx_; }
  // Set once, before the game is built: the screen of the game's screen check.
  void SetScreenWidthPx(int widthPx) { screenWidthPx_ = widthPx; }

  // Adds a watcher of the game; call before the game is built, so that it sees every draw.
  void AddObserver(PlayObserver& observer) { observers_.Add(observer); }
  const PlayObservers& Observers() const { return observers_; }

  // THE ENTRY POINT, the same in every backend: called once by the program's main, after the
  // game has built its elements on these services. Runs start-up, shows the window and delivers
  // its events until the game ends; returns the exit code: 0 when the game ended, 1 when no
  // window could be shown (with the reason said). A backend that cannot block (a page) returns
  // 0 at once and goes on in its callbacks; the headless one returns after start-up and is then
  // driven by hand.
  virtual int Play(const Window& window) = 0;

  // The one event loop (event_loop.h) of this game, with the observers attached, on which the
  // backend delivers every event.
  EventLoop& Loop() { return loop_; }

 protected:
  // The backend's message box: modal where the backend can wait for the player (its return
  // means the box was closed), shown and returned from at once where it cannot (a page).
  virtual void ShowMessageBox(const std::string& text) = 0;
  // The next value of the sequence; a backend replaying a run gives the recorded values first.
  virtual double NextRandom() { return generator_.Next(); }

 private:
  UniformRandom generator_;
  Scheduler scheduler_;
  PlayObservers observers_;
  EventLoop loop_;
  int screenWidthPx_ = 0;
  bool ended_ = false;
};

// 64 bits from the system's random source: the seed of a game no one asked to repeat.
std::uint64_t SystemSeed();

}  // namespace platform
