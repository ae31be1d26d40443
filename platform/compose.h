// compose.h -- draws the window's frame: the one drawing path of every backend.
//
// Every backend composes the picture a player sees with these functions, so a headless test can
// save exactly what the real window shows.
#pragma once

#include "platform/pixels.h"
#include "platform/platform.h"

namespace platform {

// Draws every pixel of `clip` (clamped to the view) as the window shows it now: the white
// playfield, the visible images in stacking order (transparent sprite pixels let the scenery
// through), then the score bar with its labels, swatches and button in front of all of them.
void ComposeFrame(const Window& window, PixelView target, PixelRect clip);

// Draws the whole window into a new frame of its size in pixels.
Frame ComposeWholeFrame(const Window& window);

}  // namespace platform
