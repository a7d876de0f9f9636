// Writes a picture as a PNG file: 8-bit RGB, no interlacing, the image data
// in stored (uncompressed) deflate blocks, so that no compression library is
// needed. Standard library only.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace scenarios {

struct RgbPicture {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgb;  // rows top to bottom, 3 bytes a pixel
};

/// The bytes of `picture` as a PNG file. Throws std::invalid_argument when
/// the pixel data does not match the size, or the size is zero.
std::vector<std::uint8_t> EncodePng(const RgbPicture& picture);

/// Writes `picture` to `file` through a temporary file and a rename
/// (files/atomic_write.h), so that a failure leaves no half-written picture;
/// makes the folder if need be. Returns an empty string or the reason it failed.
std::string WritePng(const std::filesystem::path& file, const RgbPicture& picture);

}  // namespace scenarios
