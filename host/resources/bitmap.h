// A device-independent bitmap as a BITMAP resource stores it: an info header
// (BITMAPINFOHEADER or a later, longer version), a colour table for 1, 4 and
// 8 bits per pixel, then rows of pixels padded to 4 bytes, bottom row first
// unless the height is negative.
#pragma once
#include <cstdint>
#include <vector>

#include "host/resources/byte_reader.h"

namespace host {

struct Rgb {
  std::uint8_t red = 0, green = 0, blue = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

inline constexpr std::uint32_t kBitmapUncompressed = 0;  // BI_RGB

struct Bitmap {
  std::uint32_t headerSize = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;  // as stored: negative for top-down rows
  std::uint16_t planes = 0;
  std::uint16_t bitCount = 0;
  std::uint32_t compression = 0;
  std::uint32_t imageSize = 0;
  std::int32_t xPixelsPerMetre = 0;
  std::int32_t yPixelsPerMetre = 0;
  std::uint32_t coloursUsed = 0;
  std::uint32_t coloursImportant = 0;
  std::vector<Rgb> palette;
  /// Width x |height| pixels, top row first, left to right.
  std::vector<Rgb> pixels;

  std::int32_t Rows() const { return height < 0 ? -height : height; }
  /// Pixel (x, y) with y = 0 the top row. The caller keeps within the size.
  const Rgb& At(std::int32_t x, std::int32_t y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
  }
};

/// Parses an uncompressed bitmap of 1, 4, 8, 24 or 32 bits per pixel. Throws
/// ResourceError for other formats, sizes beyond 32767 pixels a side, and
/// pixel rows or a colour table running past the end.
Bitmap ParseBitmap(Bytes data);

}  // namespace host
