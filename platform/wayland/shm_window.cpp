// shm_window.cpp -- the toplevel, its two shared-memory buffers, and drawing into them.
#include "platform/wayland/shm_window.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/wayland/connection.h"
#include "xdg-decoration-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace platform::wayland {

namespace {

// Beyond this many rectangles a buffer that fell behind catches up on their bounding box: one
// copy instead of many small ones.
constexpr std::size_t kMaxBehind = 16;

void AddBehind(std::vector<PixelRect>& behind, const std::vector<PixelRect>& rects) {
  behind.insert(behind.end(), rects.begin(), rects.end());
  if (behind.size() <= kMaxBehind) return;
  int x0 = behind[0].x, y0 = behind[0].y, x1 = x0, y1 = y0;
  for (const PixelRect& rect : behind) {
    x0 = std::min(x0, rect.x);
    y0 = std::min(y0, rect.y);
    x1 = std::max(x1, rect.x + rect.w);
    y1 = std::max(y1, rect.y + rect.h);
  }
  behind.assign(1, PixelRect{x0, y0, x1 - x0, y1 - y0});
}

}  // namespace

ShmWindow::ShmWindow(Connection& connection, const Window& design)
    : connection_(connection),
      widthPx_(static_cast<int>(design.Width) / kTwipsPerPixel),
      heightPx_(static_cast<int>(design.Height) / kTwipsPerPixel) {}

ShmWindow::~ShmWindow() {
  connection_.Forget(this);
  if (frameCallback_ != nullptr) wl_callback_destroy(frameCallback_);
  if (decoration_ != nullptr) zxdg_toplevel_decoration_v1_destroy(decoration_);
  if (toplevel_ != nullptr) xdg_toplevel_destroy(toplevel_);
  if (xdgSurface_ != nullptr) xdg_surface_destroy(xdgSurface_);
  if (surface_ != nullptr) wl_surface_destroy(surface_);
  for (Buffer& buffer : buffers_) {
    if (buffer.buffer != nullptr) wl_buffer_destroy(buffer.buffer);
  }
  if (memory_ != nullptr) munmap(memory_, memoryBytes_);
  // The window goes from the screen now, not whenever the next request happens to be sent.
  connection_.Flush();
}

bool ShmWindow::MakeBuffers(std::string& reason) {
  const int strideBytes = widthPx_ * 4;
  const std::size_t bufferBytes = static_cast<std::size_t>(strideBytes) * heightPx_;
  memoryBytes_ = 2 * bufferBytes;
  const int fd = memfd_create("zolvar-window", MFD_CLOEXEC);
  if (fd < 0 || ftruncate(fd, static_cast<off_t>(memoryBytes_)) != 0) {
    reason = std::string("could not make the window's pixel buffers: ") + std::strerror(errno);
    if (fd >= 0) close(fd);
    return false;
  }
  memory_ = mmap(nullptr, memoryBytes_, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (memory_ == MAP_FAILED) {
    memory_ = nullptr;
    reason = std::string("could not map the window's pixel buffers: ") + std::strerror(errno);
    close(fd);
    return false;
  }
  wl_shm_pool* pool =
      wl_shm_create_pool(connection_.Shm(), fd, static_cast<std::int32_t>(memoryBytes_));
  for (int i = 0; i < 2; ++i) {
    Buffer& buffer = buffers_[i];
    // XRGB8888: the compositor takes the top byte as unused, so the window is opaque whatever
    // the composition leaves there.
    buffer.buffer =
        wl_shm_pool_create_buffer(pool, static_cast<std::int32_t>(i * bufferBytes), widthPx_,
                                  heightPx_, strideBytes, WL_SHM_FORMAT_XRGB8888);
    buffer.pixels = reinterpret_cast<std::uint32_t*>(static_cast<char*>(memory_) + i * bufferBytes);
    buffer.owner = this;
    wl_buffer_add_listener(buffer.buffer, &kBufferListener, &buffer);
    buffer.behind.assign(1, PixelRect{0, 0, widthPx_, heightPx_});
  }
  // The buffers keep the memory; the pool and the descriptor are no longer needed.
  wl_shm_pool_destroy(pool);
  close(fd);
  return true;
}

const wl_buffer_listener ShmWindow::kBufferListener = {
    [](void* data, wl_buffer*) {
      auto& buffer = *static_cast<Buffer*>(data);
      buffer.busy = false;
      buffer.owner->FrameMayBeDue();
    },
};

const wl_callback_listener ShmWindow::kFrameListener = {
    [](void* data, wl_callback* callback, std::uint32_t) {
      auto& self = *static_cast<ShmWindow*>(data);
      wl_callback_destroy(callback);
      self.frameCallback_ = nullptr;
      self.FrameMayBeDue();
    },
};

bool ShmWindow::Open(const std::string& title, bool framed, std::string& reason) {
  if (!MakeBuffers(reason)) return false;
  surface_ = wl_compositor_create_surface(connection_.Compositor());
  // The seat's listeners find the window of a surface by its user data.
  wl_surface_set_user_data(surface_, this);
  xdgSurface_ = xdg_wm_base_get_xdg_surface(connection_.WmBase(), surface_);
  static const xdg_surface_listener surfaceListener = {
      [](void* data, xdg_surface* xdgSurface, std::uint32_t serial) {
        auto& self = *static_cast<ShmWindow*>(data);
        xdg_surface_ack_configure(xdgSurface, serial);
        // The size is fixed: an acknowledged configure needs only a commit of what there is.
        if (self.configured_) wl_surface_commit(self.surface_);
        self.configured_ = true;
      },
  };
  xdg_surface_add_listener(xdgSurface_, &surfaceListener, this);
  toplevel_ = xdg_surface_get_toplevel(xdgSurface_);
  static const xdg_toplevel_listener toplevelListener = {
      [](void*, xdg_toplevel*, std::int32_t, std::int32_t, wl_array*) {},
      [](void* data, xdg_toplevel*) {
        // The window manager asks the window to close: the game ends, as on every desktop.
        auto& self = *static_cast<ShmWindow*>(data);
        self.connection_.Inputs().push_back(Input{Input::Kind::kClose, &self, KeyPress{}, 0, 0});
      },
      // Bound at version 1: neither comes.
      nullptr,
      nullptr,
  };
  xdg_toplevel_add_listener(toplevel_, &toplevelListener, this);
  xdg_toplevel_set_title(toplevel_, title.c_str());
  xdg_toplevel_set_app_id(toplevel_, "zolvar");
  // Equal size limits tell the window manager the size is fixed.
  xdg_toplevel_set_min_size(toplevel_, widthPx_, heightPx_);
  xdg_toplevel_set_max_size(toplevel_, widthPx_, heightPx_);
  // The game draws no frame itself: "client side" asks the compositor to draw none where it
  // lets the client choose (one without xdg-decoration draws none on its own). The message box
  // takes the compositor's frame where it offers one.
  if (connection_.Decorations() != nullptr) {
    decoration_ =
        zxdg_decoration_manager_v1_get_toplevel_decoration(connection_.Decorations(), toplevel_);
    zxdg_toplevel_decoration_v1_set_mode(decoration_,
                                         framed ? ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE
                                                : ZXDG_TOPLEVEL_DECORATION_V1_MODE_CLIENT_SIDE);
  }
  // The first commit has no buffer; the compositor answers with the first configure, after
  // which the window may show.
  wl_surface_commit(surface_);
  while (!configured_) {
    if (wl_display_dispatch(connection_.Display()) < 0) {
      reason = "the Wayland compositor went away: " + connection_.Error();
      return false;
    }
  }
  return true;
}

bool ShmWindow::CanDraw() const {
  return frameCallback_ == nullptr &&
         std::any_of(std::begin(buffers_), std::end(buffers_),
                     [](const Buffer& buffer) { return !buffer.busy; });
}

bool ShmWindow::ReadyForFrame() const {
  const bool ready = CanDraw();
  if (!ready) frameWaits_ = true;
  return ready;
}

void ShmWindow::FrameMayBeDue() {
  if (!frameWaits_ || !CanDraw()) return;
  frameWaits_ = false;
  connection_.Inputs().push_back(Input{Input::Kind::kFrameDue, this, KeyPress{}, 0, 0});
}

PixelView ShmWindow::BeginFrame() {
  // The buffer drawn last if the compositor is done with it (nothing to catch up on), else the
  // other one.
  drawing_ = nullptr;
  if (latest_ != nullptr && !latest_->busy) {
    drawing_ = latest_;
  } else {
    for (Buffer& buffer : buffers_) {
      if (!buffer.busy && &buffer != latest_) drawing_ = &buffer;
    }
  }
  if (drawing_ == nullptr) return PixelView{};
  // The rectangles the other buffer got since this one was drawn, copied from the latest.
  if (latest_ != nullptr && drawing_ != latest_) {
    for (const PixelRect& rect : drawing_->behind) {
      for (int y = rect.y; y < rect.y + rect.h; ++y) {
        const std::size_t offset = static_cast<std::size_t>(y) * widthPx_ + rect.x;
        std::memcpy(drawing_->pixels + offset, latest_->pixels + offset,
                    static_cast<std::size_t>(rect.w) * 4);
      }
    }
  }
  drawing_->behind.clear();
  return PixelView{drawing_->pixels, widthPx_, heightPx_, widthPx_};
}

void ShmWindow::EndFrame(const std::vector<PixelRect>& rects) {
  Buffer* drawn = drawing_;
  drawing_ = nullptr;
  if (drawn == nullptr) return;
  // The buffer is as new as the latest now, whether or not anything was composed.
  latest_ = drawn;
  if (rects.empty()) return;
  for (Buffer& buffer : buffers_) {
    if (&buffer != drawn) AddBehind(buffer.behind, rects);
  }
  wl_surface_attach(surface_, drawn->buffer, 0, 0);
  // The buffer's scale is 1: before version 4 the surface's own coordinates are the same.
  const bool inBufferPixels =
      wl_surface_get_version(surface_) >= WL_SURFACE_DAMAGE_BUFFER_SINCE_VERSION;
  for (const PixelRect& rect : rects) {
    if (inBufferPixels) {
      wl_surface_damage_buffer(surface_, rect.x, rect.y, rect.w, rect.h);
    } else {
      wl_surface_damage(surface_, rect.x, rect.y, rect.w, rect.h);
    }
  }
  // The next frame waits until the compositor asks for it.
  frameCallback_ = wl_surface_frame(surface_);
  wl_callback_add_listener(frameCallback_, &kFrameListener, this);
  wl_surface_commit(surface_);
  drawn->busy = true;
}

}  // namespace platform::wayland
