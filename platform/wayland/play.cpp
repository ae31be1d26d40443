// play.cpp -- the Wayland backend's display, services and play loop: the wait on the display's
// socket, each wake handed to the event loop, the inputs of one wake at its one clock reading.
#include <cstdio>

#include "platform/message_box_window.h"
#include "platform/wayland/connection.h"
#include "platform/wayland/shm_window.h"
#include "platform/wayland/wayland_platform.h"

namespace platform::wayland {

namespace {

void ReportNoDisplay(const std::string& reason) {
  std::fprintf(stderr, "zolvar: this game needs a graphical display (X11 or Wayland): %s\n",
               reason.c_str());
}

void ReportLostDisplay(Connection& connection) {
  std::fprintf(stderr, "zolvar: the Wayland compositor went away: %s\n",
               connection.Error().c_str());
}

// Hands one input for `window` read at readUs to `loop`: a key press to the bar, a left press and
// release on one of the bar's buttons as its click. Returns false once the program has ended or
// the window was asked to close.
bool Deliver(const Input& input, std::int64_t readUs, EventLoop& loop, ShmWindow& window) {
  switch (input.kind) {
    case Input::Kind::kKey:
      return loop.DeliverKey(readUs, input.key.keyCode, input.key.shift);
    case Input::Kind::kPress:
      return loop.DeliverInput(readUs, [&] { window.Buttons().Press(input.xPx, input.yPx); });
    case Input::Kind::kRelease:
      if (const Button* clicked = window.Buttons().Release(input.xPx, input.yPx)) {
        return loop.DeliverClick(readUs, *clicked);
      }
      return loop.DeliverInput(readUs, nullptr);
    case Input::Kind::kClose:
      loop.RunDueTicks(readUs);
      return false;
  }
  return false;
}

// Delivers the inputs the last wait read for `window` at readUs, in order, and drops those for
// any other window; with none, runs the ticks due by then. Returns false once the program has
// ended or the window was asked to close.
bool DeliverWake(Connection& connection, std::int64_t readUs, EventLoop& loop, ShmWindow& window) {
  bool delivered = false;
  while (!connection.Inputs().empty()) {
    const Input input = connection.Inputs().front();
    connection.Inputs().pop_front();
    if (input.window != &window) continue;
    delivered = true;
    if (!Deliver(input, readUs, loop, window)) return false;
  }
  return delivered || loop.RunDueTicks(readUs);
}

}  // namespace

Display::Display() : connection_(std::make_unique<Connection>()) {
  std::string reason;
  ok_ = connection_->Open(reason);
  if (!ok_) ReportNoDisplay(reason);
}

Display::~Display() = default;

int Display::ScreenWidthPx() const { return connection_->ScreenWidthPx(); }

WaylandServices::WaylandServices(Display& display)
    : BackendServices(SystemSeed()), connection_(display.Link()) {
  SetScreenWidthPx(display.ScreenWidthPx());
}

void WaylandServices::ShowMessageBox(const std::string& text) {
  const MessageBoxWindow box(text);
  ShmWindow boxWindow(connection_, box.Design(), nullptr);
  std::string reason;
  if (!boxWindow.Open("", reason)) {
    std::fprintf(stderr, "zolvar: %s (no message box could be shown: %s)\n", text.c_str(),
                 reason.c_str());
    return;
  }
  // The box is a window of its own with no timers: its keys and its button go through an event
  // loop of its own, as the game's do. Its inputs are read at 0: nothing in it counts time.
  Scheduler noTimers;
  EventLoop loop(
      noTimers, [&box] { return box.Closed(); }, [&boxWindow] { boxWindow.Redraw(); });
  loop.Load(box.Design());
  while (!box.Closed()) {
    if (!connection_.Wait(std::nullopt)) {
      ReportLostDisplay(connection_);
      std::fprintf(stderr, "zolvar: %s\n", text.c_str());
      return;
    }
    if (!DeliverWake(connection_, 0, loop, boxWindow)) break;
    boxWindow.PresentIfDue();
  }
}

int WaylandServices::Play(const Window& window) {
  EventLoop& loop = Loop();
  if (!loop.Load(window)) return 0;  // the narrow-screen message: no window is ever made

  ShmWindow gameWindow(connection_, window, &Observers());
  std::string reason;
  if (!gameWindow.Open(window.Caption, reason)) {
    ReportNoDisplay(reason);
    return 1;
  }
  // The timers count from the moment the first frame is committed.
  connection_.RestartClock();
  gameWindow.StartClock();
  loop.SetRedraw([&gameWindow] { gameWindow.Redraw(); });

  // Each turn of the loop:
  // 1. sleeps until the next deadline, the next repeat of a held key or until the compositor
  //    says something, whichever comes first;
  // 2. reads the clock once and hands it to the event loop: the inputs of the wake in order at
  //    that reading, each after the ticks due by then, or the ticks alone;
  // 3. draws what waited for the compositor's frame, if it has asked for one now.
  // The loop stops after the handler that called End(), or at a close request.
  int exitCode = 0;
  for (;;) {
    if (!connection_.Wait(loop.NextWakeUs())) {
      ReportLostDisplay(connection_);
      exitCode = 1;
      break;
    }
    if (!DeliverWake(connection_, connection_.NowUs(), loop, gameWindow)) break;
    gameWindow.PresentIfDue();
  }
  loop.Stop();
  return exitCode;
}

}  // namespace platform::wayland
