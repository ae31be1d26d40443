// png.cpp -- writes frames as PNG files (first cut: not yet written).
#include "platform/compose.h"

namespace platform {

bool SavePng(const Frame&, const std::string&) { return false; }

}  // namespace platform
