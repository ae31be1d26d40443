// platform.h -- the windowing, timer, message-box and random services the game is built on.
//
// The game uses these types by name and nothing else of its surroundings. Elements are plain
// objects whose fields the game reads and writes directly; a backend (platform/sdl2 for the
// desktop window on Linux and Windows, platform/web for the page, platform/headless for tests and
// tools) delivers events to their handlers and draws what they describe after every handler (see
// compose.h). No backend header is ever included by game code.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/scheduler.h"

namespace platform {

// The target display has 15 twips to a pixel; every position and size the game sees is in twips.
constexpr int kTwipsPerPixel = 15;

// A colour as 0x00RRGGBB.
using Colour = std::uint32_t;
constexpr Colour kWhite = 0xFFFFFF;
constexpr Colour kBlack = 0x000000;
constexpr Colour kYellow = 0xFFFF00;
constexpr Colour kRed = 0xFF0000;
constexpr Colour kBlue = 0x0000FF;

// An 8-bit indexed picture, loaded once with the window and never changed. Its identity is the
// object itself: two holders show the same picture exactly when their Handles are equal, whatever
// the pixels. Copying is forbidden so that a picture can only ever be shared by reference.
class PictureObject {
 public:
  // pixels: widthPx * heightPx palette indices, row-major, outliving the object (built-in data).
  // palette: 256 colours. A transparent picture does not draw pixels of index transparentIndex.
  PictureObject(int widthPx, int heightPx, bool transparent, const std::uint8_t* pixels,
                const Colour* palette);
  PictureObject(const PictureObject&) = delete;
  PictureObject& operator=(const PictureObject&) = delete;

  // Unique among all live pictures; equal handles mean the very same picture object.
  std::uintptr_t Handle() const { return reinterpret_cast<std::uintptr_t>(this); }

  int WidthPx() const { return widthPx_; }
  int HeightPx() const { return heightPx_; }
  bool Transparent() const { return transparent_; }
  static constexpr std::uint8_t kTransparentIndex = 255;
  std::uint8_t IndexAt(int x, int y) const { return pixels_[y * widthPx_ + x]; }
  const std::uint8_t* Pixels() const { return pixels_; }
  const Colour* Palette() const { return palette_; }

  // ---- The picture as the frame composition draws it, worked out once, when it is first drawn
  // (the finish areas, most of the pixels, are not drawn before the finish) ----
  // Columns x0 <= x < x1 of one row that the picture draws.
  struct Run {
    std::int32_t x0;
    std::int32_t x1;
  };
  // Row y (0 <= y < HeightPx) in 0x00RRGGBB colours, WidthPx of them.
  const Colour* RowColours(int y) const {
    return Prepare().colours.data() + static_cast<std::ptrdiff_t>(y) * widthPx_;
  }
  // The runs row y draws, left to right, none empty and no two touching: the whole row for an
  // opaque picture, the pixels other than kTransparentIndex for a transparent one.
  const Run* RunsBegin(int y) const { return Prepare().runs.data() + Prepare().rowRuns[y]; }
  const Run* RunsEnd(int y) const { return Prepare().runs.data() + Prepare().rowRuns[y + 1]; }

  struct Prepared {
    std::vector<Colour> colours;       // widthPx * heightPx
    std::vector<Run> runs;             // every row's runs, row after row
    std::vector<std::size_t> rowRuns;  // heightPx + 1: where each row's runs start in runs
  };

 private:
  int widthPx_;
  int heightPx_;
  bool transparent_;
  const std::uint8_t* pixels_;
  const Colour* palette_;
  const Prepared& Prepare() const {
    if (!prepared_) prepared_ = PrepareShared();
    return *prepared_;
  }
  std::shared_ptr<const Prepared> PrepareShared() const;
  // Shared by every picture object made from the same pixels, palette and transparency; made by
  // the first Prepare.
  mutable std::shared_ptr<const Prepared> prepared_;
};

// True when both refer to the very same picture object (equal Handles); never looks at pixels.
inline bool SamePicture(const PictureObject* a, const PictureObject* b) {
  return a != nullptr && b != nullptr && a->Handle() == b->Handle();
}

// An image on the playfield. Its size always equals its picture's, top-left corner kept when the
// picture changes; it never stretches. A hidden image is not drawn.
struct Image {
  float Left = 0;
  float Top = 0;
  const PictureObject* Picture = nullptr;
  bool Visible = true;

  float Width() const {
    return Picture ? static_cast<float>(Picture->WidthPx() * kTwipsPerPixel) : 0.0f;
  }
  float Height() const {
    return Picture ? static_cast<float>(Picture->HeightPx() * kTwipsPerPixel) : 0.0f;
  }
};

// A picture holder: a hidden sprite slot, a colour swatch, or the score bar, which is a visible
// container for labels, swatches and the button and receives the key presses (KeyDown).
struct PictureHolder {
  float Left = 0;
  float Top = 0;
  float Width = 0;
  float Height = 0;
  const PictureObject* Picture = nullptr;
  Colour BackColor = kWhite;
  bool Visible = false;
  // Key presses delivered to this holder: virtual key code and shift state (16-bit each).
  std::function<void(std::uint16_t keyCode, std::uint16_t shift)> KeyDown;
};

// A transparent caption on a container: black text, left-aligned, in the labels' font.
struct Label {
  float Left = 0;
  float Top = 0;
  float Width = 0;
  float Height = 0;
  std::string Caption;
};

// A push button in the platform's own look.
struct Button {
  float Left = 0;
  float Top = 0;
  float Width = 0;
  float Height = 0;
  std::string Caption;
  std::function<void()> Click;
};

// What the one window shows, filled in by the game when it builds its elements: the white
// playfield with its images in stacking order, and the score bar in front of all of them.
struct Window {
  float Width = 0;
  float Height = 0;
  std::string Caption;
  Colour BackColor = kWhite;
  std::vector<const Image*> imagesFrontToBack;
  const PictureHolder* bar = nullptr;  // drawn in front of every image
  std::vector<const Label*> barLabels;
  std::vector<const PictureHolder*> barSwatches;
  std::vector<const Button*> barButtons;
  // Start-up: runs once before the window is shown and before any timer tick.
  std::function<void()> Load;
};

// What a backend provides besides drawing and delivering events. Called by game handlers only.
class Services {
 public:
  virtual ~Services() = default;
  // The screen's width in twips, like the window's.
  virtual float ScreenWidthTwips() = 0;
  // A modal box with one text, no title and one OK button; returns when it is closed.
  virtual void MessageBox(const std::string& text) = 0;
  // The next value of a uniform sequence in [0, 1); the platform seeds it, never the game.
  virtual double Random() = 0;
  // Ends the program at once: no event is delivered after the current handler returns.
  virtual void End() = 0;
  // The one scheduler the game's timers are created on.
  virtual Scheduler& Timers() = 0;
};

}  // namespace platform
