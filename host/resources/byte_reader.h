// Bounds-checked little-endian reading of resource bytes. Every read checks
// the remaining length first and throws ResourceError naming what was being
// read, at which offset, and how long the data is; nothing reads past `end`.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/resources/name_or_id.h"
#include "host/resources/resource_error.h"

namespace host {

using Bytes = std::span<const std::uint8_t>;

/// UTF-16 code units to UTF-8. Unpaired surrogates become U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);
/// UTF-8 to UTF-16; malformed sequences become U+FFFD. For lookups by name.
std::u16string Utf8ToUtf16(std::string_view text);

class ByteReader {
 public:
  /// `what` names the data in messages, e.g. "dialog template 16100".
  ByteReader(Bytes data, std::string what) : data_(data), what_(std::move(what)) {}

  std::size_t Offset() const { return offset_; }
  std::size_t Size() const { return data_.size(); }
  std::size_t Remaining() const { return data_.size() - offset_; }
  bool AtEnd() const { return offset_ == data_.size(); }

  std::uint8_t U8(std::string_view field);
  std::uint16_t U16(std::string_view field);
  std::uint32_t U32(std::string_view field);
  std::int16_t I16(std::string_view field) { return static_cast<std::int16_t>(U16(field)); }
  std::int32_t I32(std::string_view field) { return static_cast<std::int32_t>(U32(field)); }
  /// The next `count` bytes, as a view into the data.
  Bytes Take(std::size_t count, std::string_view field);
  void Skip(std::size_t count, std::string_view field) { Take(count, field); }
  /// Moves to `offset`, which must lie within the data (its end included).
  void Seek(std::size_t offset, std::string_view field);
  /// Skips to the next multiple of `alignment` from the start of the data.
  /// Missing padding at the very end counts as present only if `lenient`.
  void Align(std::size_t alignment, std::string_view field, bool lenient = false);

  /// A NUL-terminated UTF-16 string (the NUL is consumed, not returned).
  std::string Utf16z(std::string_view field);
  /// `count` UTF-16 code units, as UTF-8.
  std::string Utf16(std::size_t count, std::string_view field);
  /// 0x0000: empty; 0xFFFF then a number: that number; else a string.
  NameOrId NameOrOrdinal(std::string_view field);

  /// Throws ResourceError "<what>: <message> (at byte <offset> of <size>)".
  [[noreturn]] void Fail(std::string_view message) const;

 private:
  void Need(std::size_t count, std::string_view field) const;

  Bytes data_;
  std::size_t offset_ = 0;
  std::string what_;
};

}  // namespace host
