// png.cpp -- writes frames as 8-bit RGB PNG files, compressed with zlib.
#include "platform/png.h"

#include <zlib.h>

#include <cerrno>
#include <cstdio>

#include "platform/file_names.h"

namespace platform {

namespace {

void PutBigEndian32(std::string& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(value >> shift));
}

// A chunk: length, four-letter type, data, and the CRC of type and data.
void PutChunk(std::string& out, const char* type, const std::string& data) {
  PutBigEndian32(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t typeAt = out.size();
  out.append(type, 4);
  out += data;
  const auto* checked = reinterpret_cast<const Bytef*>(out.data() + typeAt);
  PutBigEndian32(out, static_cast<std::uint32_t>(crc32(crc32(0L, Z_NULL, 0), checked,
                                                       static_cast<uInt>(4 + data.size()))));
}

}  // namespace

std::string EncodePng(const Frame& frame) {
  if (frame.width <= 0 || frame.height <= 0 ||
      frame.pixels.size() < static_cast<std::size_t>(frame.width) * frame.height) {
    return {};
  }
  // Every row starts with filter type 0: the bytes go to zlib as they are.
  std::string rows;
  rows.reserve(static_cast<std::size_t>(frame.height) * (1 + 3 * frame.width));
  for (int y = 0; y < frame.height; ++y) {
    rows.push_back(0);
    for (int x = 0; x < frame.width; ++x) {
      const std::uint32_t pixel = frame.pixels[static_cast<std::size_t>(y) * frame.width + x];
      rows.push_back(static_cast<char>(pixel >> 16));
      rows.push_back(static_cast<char>(pixel >> 8));
      rows.push_back(static_cast<char>(pixel));
    }
  }
  uLongf packedSize = compressBound(static_cast<uLong>(rows.size()));
  std::string packed(packedSize, '\0');
  if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
                reinterpret_cast<const Bytef*>(rows.data()), static_cast<uLong>(rows.size()),
                Z_DEFAULT_COMPRESSION) != Z_OK) {
    return {};
  }
  packed.resize(packedSize);

  std::string header;
  PutBigEndian32(header, static_cast<std::uint32_t>(frame.width));
  PutBigEndian32(header, static_cast<std::uint32_t>(frame.height));
  header += std::string{8, 2, 0, 0, 0};  // bit depth 8, RGB, deflate, no filter set, no interlace
  std::string png = "\x89PNG\r\n\x1a\n";
  PutChunk(png, "IHDR", header);
  PutChunk(png, "IDAT", packed);
  PutChunk(png, "IEND", {});
  return png;
}

bool SavePng(const Frame& frame, const std::string& path) {
  const std::string png = EncodePng(frame);
  if (png.empty()) return false;
  // stdio, not a stream: a failed open, write or close leaves the system's reason in errno.
  std::FILE* file = OpenFile(path, "wb");
  if (!file) return false;
  const bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
  const int writeError = errno;
  if (std::fclose(file) != 0 || !written) {
    if (!written) errno = writeError;
    return false;
  }
  return true;
}

}  // namespace platform
