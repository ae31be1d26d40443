// picture.cpp -- picture objects: built-in pixels with an identity of their own.
#include "platform/platform.h"

namespace platform {

PictureObject::PictureObject(int widthPx, int heightPx, bool transparent,
                             const std::uint8_t* pixels, const Colour* palette)
    : widthPx_(widthPx),
      heightPx_(heightPx),
      transparent_(transparent),
      pixels_(pixels),
      palette_(palette) {}

}  // namespace platform
