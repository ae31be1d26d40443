// compose.h -- draws the window's frame: the one drawing path of every backend.
//
// Both backends compose the picture a player sees with these functions, so a headless test can
// save exactly what the real window shows. Pixels are 0x00RRGGBB in 32-bit words.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace platform {

// A rectangle in pixels of the window: x, y of the top-left corner, width, height.
struct PixelRect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
};

// A block of 32-bit pixels (0x00RRGGBB) that a frame is drawn into; pitchPixels >= width.
struct PixelView {
  std::uint32_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  int pitchPixels = 0;
};

// An owned frame of the window's size, for headless capture and tests.
struct Frame {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
  PixelView View() { return PixelView{pixels.data(), width, height, width}; }
};

// Draws every pixel of `clip` (clamped to the view) as the window shows it now: the white
// playfield, the visible images in stacking order (transparent sprite pixels let the scenery
// through), then the score bar with its labels, swatches and button in front of all of them.
void ComposeFrame(const Window& window, PixelView target, PixelRect clip);

// Turns the pixels of `region` (clamped to the view) from 0x00RRGGBB words into the bytes R, G,
// B, A with A = 255, in place: a canvas's ImageData on a little-endian machine. Called by the
// web backend after composing a region, and by the benchmark that times it.
void ToCanvasBytes(PixelView target, PixelRect region);

// Draws the whole window into a new frame of its size in pixels.
Frame ComposeWholeFrame(const Window& window);

// Remembers what each element showed when last asked and tells which regions of the window
// changed since then. Called by a backend after each handler, which then composes and presents
// only those regions; it compares a snapshot of the window's few dozen elements and draws nothing.
class DamageTracker {
 public:
  // The regions to redraw since the previous call (all of the window on the first call): a
  // short list (at most a dozen) of non-overlapping rectangles inside the window, covering the
  // old and the new pixels of every element that moved, changed picture, colour, caption or
  // visibility; empty when nothing visible changed. Rows of an image that the score bar hides,
  // before and after, are left out.
  std::vector<PixelRect> Changes(const Window& window);

 private:
  // An element's own fields that place it and decide its pixels, as it had them when last asked
  // (all zero while it shows nothing).
  struct Placement {
    float left = 0;
    float top = 0;
    float width = 0;
    float height = 0;
    std::uintptr_t picture = 0;
    Colour colour = 0;
    bool operator==(const Placement& other) const {
      return left == other.left && top == other.top && width == other.width &&
             height == other.height && picture == other.picture && colour == other.colour;
    }
  };
  // What one element showed when last asked: its placement, the window pixels it covers (empty
  // when it shows nothing) and everything that decides its pixels there.
  struct Look {
    Placement placed;
    bool known = false;
    PixelRect area;
    std::string caption;
  };
  // Compares what each element shows now with last_ (the window, the bar, then every image,
  // label, swatch and button, in the window's order), keeps the new look, and adds the old and
  // new pixels of each one that changed to `damaged`. True when the number of elements changed.
  bool Compare(const Window& window, std::vector<PixelRect>& damaged);

  std::vector<Look> last_;
  bool first_ = true;
};

// The frame as the bytes of an RGB PNG file; empty for an empty frame, and always empty in a
// build without zlib.
std::string EncodePng(const Frame& frame);

// Writes the frame as an RGB PNG file; false if the file could not be written (errno then says
// why; it is left alone for an empty frame), and always false in a build without zlib (the web
// page, where errno says it is not supported).
bool SavePng(const Frame& frame, const std::string& path);

}  // namespace platform
