// picture.cpp -- picture objects: built-in pixels with an identity of their own, and the colours
// and runs drawing them takes, worked out once for all objects made from the same pixels.
#include <algorithm>
#include <map>
#include <mutex>
#include <tuple>

#include "platform/platform.h"

namespace platform {

namespace {

std::shared_ptr<const PictureObject::Prepared> Prepare(int widthPx, int heightPx, bool transparent,
                                                       const std::uint8_t* pixels,
                                                       const Colour* palette) {
  auto prepared = std::make_shared<PictureObject::Prepared>();
  const std::size_t count = static_cast<std::size_t>(std::max(widthPx, 0)) * std::max(heightPx, 0);
  prepared->colours.resize(count);
  for (std::size_t i = 0; i < count; ++i) prepared->colours[i] = palette[pixels[i]] & 0xFFFFFF;
  for (int y = 0; y < heightPx; ++y) {
    prepared->rowRuns.push_back(prepared->runs.size());
    const std::uint8_t* row = pixels + static_cast<std::ptrdiff_t>(y) * widthPx;
    auto drawn = [&](int x) { return !transparent || row[x] != PictureObject::kTransparentIndex; };
    for (int x = 0; x < widthPx;) {
      if (!drawn(x)) {
        ++x;
        continue;
      }
      const int start = x;
      while (x < widthPx && drawn(x)) ++x;
      prepared->runs.push_back({start, x});
    }
  }
  prepared->rowRuns.push_back(prepared->runs.size());
  return prepared;
}

// The game makes a picture object for every holder, several from the same built-in pixels (the
// eight trees): they share one preparation, which also keeps a frame's reads in fewer cache lines.
std::shared_ptr<const PictureObject::Prepared> Shared(int widthPx, int heightPx, bool transparent,
                                                      const std::uint8_t* pixels,
                                                      const Colour* palette) {
  using Key = std::tuple<const std::uint8_t*, const Colour*, int, int, bool>;
  static std::mutex mutex;
  static std::map<Key, std::weak_ptr<const PictureObject::Prepared>> made;
  const std::lock_guard<std::mutex> lock(mutex);
  std::weak_ptr<const PictureObject::Prepared>& entry =
      made[Key{pixels, palette, widthPx, heightPx, transparent}];
  std::shared_ptr<const PictureObject::Prepared> prepared = entry.lock();
  if (!prepared) {
    prepared = Prepare(widthPx, heightPx, transparent, pixels, palette);
    entry = prepared;
  }
  return prepared;
}

}  // namespace

PictureObject::PictureObject(int widthPx, int heightPx, bool transparent,
                             const std::uint8_t* pixels, const Colour* palette)
    : widthPx_(widthPx),
      heightPx_(heightPx),
      transparent_(transparent),
      pixels_(pixels),
      palette_(palette) {}

std::shared_ptr<const PictureObject::Prepared> PictureObject::PrepareShared() const {
  return Shared(widthPx_, heightPx_, transparent_, pixels_, palette_);
}

}  // namespace platform
