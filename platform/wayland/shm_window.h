// shm_window.h -- a window of the game on Wayland: an xdg-shell toplevel of a fixed size, drawn
// in software into two shared-memory buffers, only what changed, when the compositor asks.
#pragma once

#include <wayland-client.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/frame_painter.h"
#include "platform/pixels.h"
#include "platform/platform.h"
#include "platform/play_observer.h"
#include "platform/push_buttons.h"

struct xdg_surface;
struct xdg_toplevel;
struct zxdg_toplevel_decoration_v1;

namespace platform::wayland {

class Connection;

// One toplevel showing `design`. Pixels are XRGB8888 (the composed 0x00RRGGBB as they are: the
// compositor ignores the top byte and takes the window as opaque). Of the two buffers, the one
// the compositor is not reading is brought up to date with the other's last rectangles and then
// composed into, only where the window changed; the compositor is told only those rectangles.
// A frame is drawn only once the compositor has asked for one (its frame callback of the last):
// until then what changed waits, however many handlers run, and a hidden window costs nothing.
class ShmWindow : private Screen {
 public:
  // observers: told of every frame (play_observer.h), or none.
  ShmWindow(Connection& connection, const Window& design, const PlayObservers* observers);
  ShmWindow(const ShmWindow&) = delete;
  ShmWindow& operator=(const ShmWindow&) = delete;
  ~ShmWindow();

  // Makes the toplevel with the title, asks for no decorations where the compositor lets a
  // client choose, waits for the compositor's first configure and shows the window drawn whole.
  // False, with the reason, if the buffers could not be made or the connection was lost.
  bool Open(const std::string& title, std::string& reason);

  // After every handler: draws what changed now if the compositor wants a frame and a buffer is
  // free, otherwise later (PresentIfDue).
  void Redraw();
  // After every wake: draws what waited, if the compositor now wants a frame.
  void PresentIfDue();

  FramePainter& Painter() { return painter_; }
  PushButtons& Buttons() { return buttons_; }
  // The clock the frames are reported at starts now (0 before).
  void StartClock() { clock_.Start(); }

 private:
  struct Buffer {
    wl_buffer* buffer = nullptr;
    std::uint32_t* pixels = nullptr;
    bool busy = false;  // the compositor may be reading it
    // What the other buffer was drawn since this one was last: copied over before this one is
    // drawn again.
    std::vector<PixelRect> behind;
  };

  bool MakeBuffers(std::string& reason);
  bool CanDraw() const;
  // Screen (frame_painter.h).
  PixelView BeginFrame() override;
  void EndFrame(const std::vector<PixelRect>& rects) override;

  static const wl_buffer_listener kBufferListener;
  static const wl_callback_listener kFrameListener;

  Connection& connection_;
  const Window& design_;
  const PlayObservers noObservers_{};
  PlayClock clock_;
  FramePainter painter_;
  PushButtons buttons_;
  int widthPx_;
  int heightPx_;
  wl_surface* surface_ = nullptr;
  xdg_surface* xdgSurface_ = nullptr;
  xdg_toplevel* toplevel_ = nullptr;
  zxdg_toplevel_decoration_v1* decoration_ = nullptr;
  bool configured_ = false;
  wl_callback* frameCallback_ = nullptr;  // the compositor has not yet asked for the next frame
  bool changed_ = false;                  // a redraw waits for the compositor
  void* memory_ = nullptr;
  std::size_t memoryBytes_ = 0;
  Buffer buffers_[2];
  Buffer* latest_ = nullptr;   // the buffer last drawn
  Buffer* drawing_ = nullptr;  // between BeginFrame and EndFrame
};

}  // namespace platform::wayland
