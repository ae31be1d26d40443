// canvas_bytes.h -- turns composed pixels into the bytes a browser canvas's ImageData holds.
#pragma once

#include "platform/pixels.h"

namespace platform {

// Turns the pixels of `region` (clamped to the view) from 0x00RRGGBB words into the bytes R, G,
// B, A with A = 255, in place: a canvas's ImageData on a little-endian machine. Called by the
// web backend after composing a region, and by the benchmark that times it.
void ToCanvasBytes(PixelView target, PixelRect region);

}  // namespace platform
