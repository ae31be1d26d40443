// no_png.cpp -- SavePng for a build without zlib (the web page): it never writes a file.
#include "platform/compose.h"

namespace platform {

bool SavePng(const Frame&, const std::string&) { return false; }

}  // namespace platform
