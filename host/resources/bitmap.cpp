/*
 * Decodes a BITMAP resource into RGB pixels in four steps run by ParseBitmap: the header fields, a
 * check that the format is one it reads, the colour table for indexed formats, then the rows. One
 * ByteReader is passed through every step, so each step reads from where the previous one stopped.
 * Any fault throws through the reader with the current byte offset.
 */
#include "host/resources/bitmap.h"

#include <string>

namespace host {

namespace {

constexpr std::uint32_t kInfoHeaderSize = 40;  // BITMAPINFOHEADER; later versions are longer
constexpr std::int32_t kLargestSide = 32767;

// The header's fields, then the reader at the end of the header.
void ReadHeader(ByteReader& reader, Bitmap& bitmap) {
  bitmap.headerSize = reader.U32("header size");
  if (bitmap.headerSize < kInfoHeaderSize)
    reader.Fail("a header of " + std::to_string(bitmap.headerSize) +
                " bytes is not a device-independent bitmap header (40 bytes or more)");
  bitmap.width = reader.I32("width");
  bitmap.height = reader.I32("height");
  bitmap.planes = reader.U16("planes");
  bitmap.bitCount = reader.U16("bits per pixel");
  bitmap.compression = reader.U32("compression");
  bitmap.imageSize = reader.U32("image size");
  bitmap.xPixelsPerMetre = reader.I32("horizontal resolution");
  bitmap.yPixelsPerMetre = reader.I32("vertical resolution");
  bitmap.coloursUsed = reader.U32("colours used");
  bitmap.coloursImportant = reader.U32("important colours");
  // Seeking to headerSize skips the extra fields of a longer header, so the colour table is read
  // from the right place.
  reader.Seek(bitmap.headerSize, "the end of the header");
}

// Fails on a bitmap of a kind this reader does not read.
void CheckSupported(ByteReader& reader, const Bitmap& bitmap) {
  // A negative height means top-down rows and is accepted down to -32767; a height of zero is
  // refused.
  if (bitmap.width <= 0 || bitmap.width > kLargestSide || bitmap.height == 0 || bitmap.height < -kLargestSide ||
      bitmap.height > kLargestSide)
    reader.Fail("a size of " + std::to_string(bitmap.width) + " by " + std::to_string(bitmap.height) +
                " pixels is not supported");
  if (bitmap.planes != 1) reader.Fail(std::to_string(bitmap.planes) + " planes; a bitmap has 1");
  if (bitmap.compression != kBitmapUncompressed)
    reader.Fail("compression " + std::to_string(bitmap.compression) + " is not supported, only uncompressed");
  const unsigned bits = bitmap.bitCount;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)
    reader.Fail(std::to_string(bits) + " bits per pixel is not supported");
}

// The colour table of a bitmap of 8 bits per pixel or fewer.
void ReadPalette(ByteReader& reader, Bitmap& bitmap) {
  const unsigned bits = bitmap.bitCount;
  // `full` is 2 to the power of the bit count; for example, 4 bits gives 16 entries. A colour
  // count of zero stands for the full table.
  const std::uint32_t full = 1u << bits;
  const std::uint32_t entries = bitmap.coloursUsed == 0 ? full : bitmap.coloursUsed;
  if (entries > full) reader.Fail(std::to_string(entries) + " colours is more than " + std::to_string(bits) +
                                  " bits per pixel can index");
  const Bytes table = reader.Take(std::size_t{entries} * 4, "colour table");
  // Each entry is stored as blue, green, red, then an unused byte, which is skipped.
  for (std::size_t i = 0; i < table.size(); i += 4) bitmap.palette.push_back(Rgb{table[i + 2], table[i + 1], table[i]});
}

// The rows, stored bottom up when the height is positive, top down otherwise.
void ReadPixels(ByteReader& reader, Bitmap& bitmap) {
  const unsigned bits = bitmap.bitCount;
  const auto width = static_cast<std::size_t>(bitmap.width);
  const auto rows = static_cast<std::size_t>(bitmap.Rows());
  // Rows are padded to 4 bytes. For example, 10 pixels at 4 bits is 40 bits, so (40+31)/32*4 gives
  // 8 bytes; 3 pixels at 24 bits gives 12 bytes.
  const std::size_t stride = (width * bits + 31) / 32 * 4;
  // Dividing rather than multiplying rows by stride keeps the check from overflowing.
  if (rows > reader.Remaining() / stride)
    reader.Fail(std::to_string(rows) + " rows of " + std::to_string(stride) + " bytes run past the end");

  bitmap.pixels.resize(width * rows);
  for (std::size_t stored = 0; stored < rows; ++stored) {
    const Bytes row = reader.Take(stride, "pixel row");
    // With a positive height, the first stored row is the bottom one. For example, with 3 rows,
    // stored row 0 becomes y = 2.
    const std::size_t y = bitmap.height > 0 ? rows - 1 - stored : stored;
    Rgb* out = &bitmap.pixels[y * width];
    for (std::size_t x = 0; x < width; ++x) {
      if (bits >= 24) {
        // At 32 bits each pixel takes 4 bytes, and the fourth byte is ignored.
        const std::size_t at = x * (bits / 8);
        out[x] = Rgb{row[at + 2], row[at + 1], row[at]};
      } else {
        const std::size_t bit = x * bits;
        // The leftmost pixel sits in the high bits. At 4 bits, x = 0 shifts right by 4 and x = 1
        // by 0, taking the high and then the low nibble of byte 0.
        const unsigned index = (row[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
        // The table can be shorter than `full` when the colour count says so, so an index may
        // point past its end.
        if (index >= bitmap.palette.size())
          reader.Fail("pixel " + std::to_string(x) + "," + std::to_string(y) + " uses colour " + std::to_string(index) +
                      " of a " + std::to_string(bitmap.palette.size()) + "-colour table");
        out[x] = bitmap.palette[index];
      }
    }
  }
}

}  // namespace

Bitmap ParseBitmap(Bytes data) {
  ByteReader reader(data, "bitmap");
  Bitmap bitmap;
  ReadHeader(reader, bitmap);
  CheckSupported(reader, bitmap);
  if (bitmap.bitCount <= 8) ReadPalette(reader, bitmap);
  ReadPixels(reader, bitmap);
  return bitmap;
}

}  // namespace host
