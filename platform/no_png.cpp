// no_png.cpp -- the PNG functions of a build without zlib (the web page): no PNG, no file.
#include <cerrno>

#include "platform/png.h"

namespace platform {

std::string EncodePng(const Frame&) { return {}; }

bool SavePng(const Frame&, const std::string&) {
  errno = ENOTSUP;
  return false;
}

}  // namespace platform
