/*
 * Builds a PNG in memory and writes it with an atomic file write. EncodePng checks the size,
 * prefixes each RGB row with a filter byte, wraps those bytes in a zlib stream of stored blocks,
 * and emits the signature followed by IHDR, IDAT and IEND; PutChunk adds each chunk's length and a
 * CRC over its type and data. WritePng turns an encoding exception, a folder failure or a write
 * failure into a returned message.
 */
#include "tests/scenarios/png_file.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string_view>
#include <system_error>

#include "files/atomic_write.h"

namespace scenarios {

namespace {

// Entry n is byte n run through eight shift-and-xor steps, so Crc32 can then take a whole byte per
// table lookup.
std::array<std::uint32_t, 256> MakeCrcTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size) {
  static const std::array<std::uint32_t, 256> table = MakeCrcTable();
  // Starts from all ones and inverts the result, as the PNG chunk CRC requires.
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < size; ++i) c = table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

void PutBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void PutChunk(std::vector<std::uint8_t>& out, const char (&type)[5], const std::vector<std::uint8_t>& data) {
  // The length counts only the data while the CRC covers the type and the data, so typeAt is
  // recorded before the type is appended.
  PutBigEndian(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t typeAt = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  PutBigEndian(out, Crc32(out.data() + typeAt, out.size() - typeAt));
}

// A zlib stream of `raw` in stored deflate blocks, with its Adler-32 sum.
std::vector<std::uint8_t> StoredZlib(const std::vector<std::uint8_t>& raw) {
  constexpr std::size_t kMaxStored = 65535;
  std::vector<std::uint8_t> out{0x78, 0x01};  // deflate, 32 KiB window, no dictionary
  std::size_t at = 0;
  // A do-while, so even empty input yields one final block of length 0; 70000 bytes give a block
  // of 65535 and a final block of 4465.
  do {
    const std::size_t length = std::min(kMaxStored, raw.size() - at);
    const bool last = at + length == raw.size();
    out.push_back(last ? 1 : 0);  // BFINAL, BTYPE 00 (stored)
    // LEN goes low byte first, then its ones' complement NLEN: a length of 300 is written 2C 01 D3
    // FE.
    out.push_back(static_cast<std::uint8_t>(length));
    out.push_back(static_cast<std::uint8_t>(length >> 8));
    out.push_back(static_cast<std::uint8_t>(~length));
    out.push_back(static_cast<std::uint8_t>(~length >> 8));
    out.insert(out.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
               raw.begin() + static_cast<std::ptrdiff_t>(at + length));
    at += length;
  } while (at < raw.size());
  // The Adler-32 sum covers the uncompressed bytes and follows the last block, high byte first.
  std::uint32_t a = 1, b = 0;
  for (std::uint8_t byte : raw) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  PutBigEndian(out, (b << 16) | a);
  return out;
}

}  // namespace

std::vector<std::uint8_t> EncodePng(const RgbPicture& picture) {
  // PNG requires a width and a height of at least 1.
  if (picture.width == 0 || picture.height == 0) throw std::invalid_argument("a picture of no pixels");
  // Computed in size_t, so neither the width times 3 nor the row times the height can wrap in 32
  // bits.
  const std::size_t row = std::size_t{picture.width} * 3;
  if (picture.rgb.size() != row * picture.height)
    throw std::invalid_argument("the pixel data does not match the picture's size");

  std::vector<std::uint8_t> header;
  PutBigEndian(header, picture.width);
  PutBigEndian(header, picture.height);
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter method, no interlace

  // Each row is preceded by its filter type, 0 (none).
  std::vector<std::uint8_t> raw;
  // One filter byte plus one row of pixels per line.
  raw.reserve((row + 1) * picture.height);
  for (std::uint32_t y = 0; y < picture.height; ++y) {
    raw.push_back(0);
    const auto begin = picture.rgb.begin() + static_cast<std::ptrdiff_t>(row * y);
    raw.insert(raw.end(), begin, begin + static_cast<std::ptrdiff_t>(row));
  }

  std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  PutChunk(png, "IHDR", header);
  PutChunk(png, "IDAT", StoredZlib(raw));
  PutChunk(png, "IEND", {});
  return png;
}

std::string WritePng(const std::filesystem::path& file, const RgbPicture& picture) {
  std::vector<std::uint8_t> bytes;
  try {
    bytes = EncodePng(picture);
  } catch (const std::exception& error) {
    return error.what();
  }
  std::error_code error;
  // A folder that cannot be created is reported at once, named; with no parent path, error stays
  // clear.
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), error);
  if (error) return file.parent_path().string() + ": " + error.message();
  std::string failure;
  // The writer fills `failure` with its reason when it returns false.
  if (!tl::files::WriteFileAtomically(
          file, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), failure))
    return failure;
  return {};
}

}  // namespace scenarios
