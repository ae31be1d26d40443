// png.h -- a frame as an RGB PNG file: how tests, the replay runner and the tools save pictures.
#pragma once

#include <string>

#include "platform/pixels.h"

namespace platform {

// The frame as the bytes of an RGB PNG file; empty for an empty frame, and always empty in a
// build without zlib.
std::string EncodePng(const Frame& frame);

// Writes the frame as an RGB PNG file; false if the file could not be written (errno then says
// why; it is left alone for an empty frame), and always false in a build without zlib (the web
// page, where errno says it is not supported).
bool SavePng(const Frame& frame, const std::string& path);

}  // namespace platform
