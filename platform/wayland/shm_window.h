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
// When the compositor asks, a frame that waited is reported as an input (Input::kFrameDue), whose
// redraw draws it.
class ShmWindow final : public Screen {
 public:
  // The window's size is the design's.
  ShmWindow(Connection& connection, const Window& design);
  ShmWindow(const ShmWindow&) = delete;
  ShmWindow& operator=(const ShmWindow&) = delete;
  // The window goes from the screen at once.
  ~ShmWindow() override;

  // Makes the toplevel with the title, with the compositor's frame where it offers to draw one
  // and `framed` asks for it, else with none; waits for the compositor's first configure. The
  // window shows with its first frame. False, with the reason, if the buffers could not be made
  // or the connection was lost.
  bool Open(const std::string& title, bool framed, std::string& reason);

  // Screen (frame_painter.h).
  bool ReadyForFrame() const override;
  PixelView BeginFrame() override;
  void EndFrame(const std::vector<PixelRect>& rects) override;

 private:
  struct Buffer {
    ShmWindow* owner = nullptr;
    wl_buffer* buffer = nullptr;
    std::uint32_t* pixels = nullptr;
    bool busy = false;  // the compositor may be reading it
    // What the other buffer was drawn since this one was last: copied over before this one is
    // drawn again.
    std::vector<PixelRect> behind;
  };

  bool MakeBuffers(std::string& reason);
  // Whether a frame may be drawn now: the compositor has asked for one and a buffer is free.
  bool CanDraw() const;
  // A frame waited and may be drawn now: said as an input, whose redraw draws it.
  void FrameMayBeDue();

  static const wl_buffer_listener kBufferListener;
  static const wl_callback_listener kFrameListener;

  Connection& connection_;
  int widthPx_;
  int heightPx_;
  wl_surface* surface_ = nullptr;
  xdg_surface* xdgSurface_ = nullptr;
  xdg_toplevel* toplevel_ = nullptr;
  zxdg_toplevel_decoration_v1* decoration_ = nullptr;
  bool configured_ = false;
  wl_callback* frameCallback_ = nullptr;  // the compositor has not yet asked for the next frame
  // A frame was not drawn for want of the compositor: said when it may be (FrameMayBeDue).
  mutable bool frameWaits_ = false;
  void* memory_ = nullptr;
  std::size_t memoryBytes_ = 0;
  Buffer buffers_[2];
  Buffer* latest_ = nullptr;   // the buffer last drawn
  Buffer* drawing_ = nullptr;  // between BeginFrame and EndFrame
};

}  // namespace platform::wayland
