/*
 * Reads little-endian integers, byte runs and UTF-16 strings from resource data, converting text
 * to UTF-8. Every read checks the bytes remaining before it advances. A short read throws
 * ResourceError naming the field, the offset and the total size. Both text conversions replace
 * unpaired surrogates and malformed UTF-8 with U+FFFD rather than failing.
 */
#include "host/resources/byte_reader.h"

#include <string>

#include "text/utf8.h"

namespace host {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace

std::string Utf16ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      // For example, D83D followed by DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      tl::text::AppendUtf8(out, 0x10000 + ((char32_t{c} - 0xD800) << 10) + (char32_t{text[i + 1]} - 0xDC00));
      ++i;
    } else if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
      // Each lone surrogate unit becomes one replacement character.
      tl::text::AppendUtf8(out, kReplacement);
    } else {
      tl::text::AppendUtf8(out, c);
    }
  }
  return out;
}

std::u16string Utf8ToUtf16(std::string_view text) {
  std::u16string out;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The lead byte sets the length: 0xxxxxxx gives 1, 110xxxxx gives 2, 1110xxxx gives 3 and
    // 11110xxx gives 4. A continuation byte or 0xF8 and above gives 0, which marks the sequence
    // invalid.
    std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    char32_t c = length == 1 ? lead : length == 2 ? (lead & 0x1F) : length == 3 ? (lead & 0x0F) : (lead & 0x07);
    bool valid = length != 0 && i + length <= text.size();
    for (std::size_t k = 1; valid && k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next >> 6) != 0x2) valid = false;
      c = (c << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not characters.
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    // kSmallest is indexed by length, so the two bytes C0 80, which decode to 0 (below 0x80), are
    // refused as overlong.
    if (valid && (c < kSmallest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))) valid = false;
    if (!valid) {
      out += static_cast<char16_t>(kReplacement);
      // Only one byte is consumed, so the next byte is tried again as a lead; a truncated sequence
      // therefore yields one replacement per byte.
      ++i;
      continue;
    }
    if (c >= 0x10000) {
      // This reverses the pairing: 0x1F600 minus 0x10000 is 0xF600, whose top bits 0x3D give D83D
      // and whose low 10 bits 0x200 give DE00.
      out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
    i += length;
  }
  return out;
}

void ByteReader::Fail(std::string_view message) const {
  throw ResourceError(what_ + ": " + std::string(message) + " (at byte " + std::to_string(offset_) + " of " +
                      std::to_string(data_.size()) + ")");
}

void ByteReader::Need(std::size_t count, std::string_view field) const {
  if (count > Remaining())
    Fail(std::string(field) + " needs " + std::to_string(count) + " bytes but only " + std::to_string(Remaining()) +
         " remain");
}

std::uint8_t ByteReader::U8(std::string_view field) {
  Need(1, field);
  return data_[offset_++];
}

std::uint16_t ByteReader::U16(std::string_view field) {
  Need(2, field);
  // Bytes are read low first: 34 12 reads as 0x1234.
  const auto value = static_cast<std::uint16_t>(data_[offset_] | (data_[offset_ + 1] << 8));
  offset_ += 2;
  return value;
}

std::uint32_t ByteReader::U32(std::string_view field) {
  Need(4, field);
  const std::uint32_t value = std::uint32_t{data_[offset_]} | (std::uint32_t{data_[offset_ + 1]} << 8) |
                              (std::uint32_t{data_[offset_ + 2]} << 16) | (std::uint32_t{data_[offset_ + 3]} << 24);
  offset_ += 4;
  return value;
}

Bytes ByteReader::Take(std::size_t count, std::string_view field) {
  Need(count, field);
  const Bytes part = data_.subspan(offset_, count);
  offset_ += count;
  return part;
}

void ByteReader::Seek(std::size_t offset, std::string_view field) {
  // The offset is counted from the start of the data, and an offset equal to the size, meaning the
  // very end, is allowed.
  if (offset > data_.size())
    Fail(std::string(field) + " lies at byte " + std::to_string(offset) + ", past the end");
  offset_ = offset;
}

void ByteReader::Align(std::size_t alignment, std::string_view field, bool lenient) {
  // For example, at offset 6 with alignment 4 the padding is (4 - 2) % 4 = 2; at offset 8 it is 0.
  const std::size_t padding = (alignment - offset_ % alignment) % alignment;
  // In lenient mode, data that ends inside the padding is not an error: the reader moves to the
  // end instead.
  if (lenient && padding > Remaining()) {
    offset_ = data_.size();
    return;
  }
  Skip(padding, field);
}

std::string ByteReader::Utf16z(std::string_view field) {
  std::u16string text;
  for (;;) {
    // This check comes before U16 so that the error names the missing terminator rather than a
    // short read.
    if (Remaining() < 2) Fail(std::string(field) + " has no terminating NUL before the end");
    const char16_t c = U16(field);
    if (c == 0) break;
    text += c;
  }
  return Utf16ToUtf8(text);
}

std::string ByteReader::Utf16(std::size_t count, std::string_view field) {
  // Dividing the remaining bytes by 2, rather than doubling count, avoids overflow.
  if (count > Remaining() / 2)
    Fail(std::string(field) + " of " + std::to_string(count) + " characters runs past the end (" +
         std::to_string(Remaining()) + " bytes remain)");
  std::u16string text;
  text.reserve(count);
  for (std::size_t i = 0; i < count; ++i) text += static_cast<char16_t>(U16(field));
  return Utf16ToUtf8(text);
}

NameOrId ByteReader::NameOrOrdinal(std::string_view field) {
  const std::size_t start = offset_;
  const std::uint16_t first = U16(field);
  // A first unit of 0x0000 means no name or id. 0xFFFF is followed by a 16-bit id. Any other value
  // starts the name itself, so the offset is rewound and a NUL-terminated string is read.
  if (first == 0x0000) return NameOrId{};
  if (first == 0xFFFF) return NameOrId::Id(U16(field));
  offset_ = start;
  return NameOrId::Name(Utf16z(field));
}

}  // namespace host
