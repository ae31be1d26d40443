// text.h -- one line of text in the game's built-in fonts, blended onto a block of pixels.
//
// The fonts are baked into the program when it is built, so drawing text reads no file. Used by
// the frame composition for the score bar's labels and button, and by anyone who needs a
// caption on a picture (the artwork's contact sheet).
#pragma once

#include <string_view>

#include "platform/pixels.h"
#include "platform/platform.h"

namespace platform {

enum class Font {
  kLabel,   // the labels' font: Comic Neue Regular at 16 px (for Comic Sans MS 12pt)
  kButton,  // the push button's user-interface font: DejaVu Sans
};

// Draws `text` as one line whose top-left corner is (x, y) in pixels of `target`; the baseline
// lies Ascent(font) pixels below y. Each glyph's coverage blends `colour` onto what is already
// there, so the background shows through between and around the letters. Only pixels inside
// `clip` and the view change. Characters outside printable ASCII are drawn as '?'.
void DrawText(PixelView target, PixelRect clip, int x, int y, std::string_view text, Colour colour,
              Font font);

// How far the pen moves over `text`, in pixels: the sum of its advances and kerning.
int TextWidth(std::string_view text, Font font);

// Pixels from the top of a line to its baseline, and from the top of one line to the next.
int Ascent(Font font);
int LineHeight(Font font);

}  // namespace platform
