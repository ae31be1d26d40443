// wayland_desktop.cpp -- the Wayland backend as a desktop of the shared play: its display, its
// windows, its wait, each input the wait read handed on in order.
#include <string>

#include "platform/desktop_choice.h"
#include "platform/wayland/connection.h"
#include "platform/wayland/shm_window.h"
#include "platform/wayland/wayland_platform.h"

namespace platform::wayland {

namespace {

class WaylandDesktop final : public Desktop {
 public:
  bool Open(std::string& reason) { return connection_.Open(reason); }

  int ScreenWidthPx() const override { return connection_.ScreenWidthPx(); }
  std::int64_t MonotonicUs() const override { return connection_.NowUs(); }

  std::unique_ptr<Screen> OpenWindow(const Window& design, Role role,
                                     std::string* whyNot) override {
    auto window = std::make_unique<ShmWindow>(connection_, design);
    // The box may have the compositor's frame, where it offers one; the game's window has none.
    if (!window->Open(design.Caption, role == Role::kMessageBox, *whyNot)) return nullptr;
    return window;
  }

  void Wait(int timeoutMs, DesktopInput& input) override {
    if (lost_) return;
    std::optional<std::int64_t> deadlineUs;
    if (timeoutMs >= 0) deadlineUs = connection_.NowUs() + std::int64_t{timeoutMs} * 1000;
    if (!connection_.Wait(deadlineUs)) {
      lost_ = true;
      input.DisplayLost("the Wayland compositor went away: " + connection_.Error());
      return;
    }
    while (!connection_.Inputs().empty()) {
      const Input read = connection_.Inputs().front();
      connection_.Inputs().pop_front();
      switch (read.kind) {
        case Input::Kind::kKey:
          input.Key(read.key.keyCode, read.key.shift);
          break;
        case Input::Kind::kPress:
          input.LeftPress(read.xPx, read.yPx);
          break;
        case Input::Kind::kRelease:
          input.LeftRelease(read.xPx, read.yPx);
          break;
        case Input::Kind::kClose:
          input.CloseRequested();
          break;
        case Input::Kind::kFrameDue:
          // What changed while the compositor had not asked for a frame is drawn now.
          input.Other();
          break;
      }
    }
  }

  bool ShowSystemMessageBox(const std::string& /*text*/, std::string* whyNot) override {
    whyNot->clear();  // Wayland has no box of its own: the game's own shows
    return false;
  }

  void ReportNoDisplay(const std::string& reason) override { ReportNoDisplayLine(reason); }

 private:
  Connection connection_;
  bool lost_ = false;
};

}  // namespace

std::unique_ptr<Desktop> OpenDesktop() {
  const DesktopEnvironment environment = DesktopEnvironment::OfThisProcess();
  // Where libwayland has nowhere to look, it would complain on stderr in words of its own.
  if (!WaylandSocketFindable(environment)) {
    ReportNoDisplayLine(UnreachableDisplays(environment));
    return nullptr;
  }
  auto desktop = std::make_unique<WaylandDesktop>();
  std::string reason;
  if (!desktop->Open(reason)) {
    ReportNoDisplayLine(reason);
    return nullptr;
  }
  return desktop;
}

}  // namespace platform::wayland
