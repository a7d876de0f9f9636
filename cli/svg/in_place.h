// The bytes an XML parser overwrote while parsing a text in place.
//
// pugixml ends every name and value it hands out with a NUL written into the
// text itself (over the '<' after character data, the quote after a value,
// the space or '=' after a name) and turns the '?' that ends the XML
// declaration into a '/'. The reader parses the file's own bytes that way, so
// as not to hold the file twice while it walks, and keeps only the bytes that
// parsing changed, found by comparing with the text as it was: to read the
// markup's delimiters while it walks and to give the text back byte for byte
// afterwards.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tl::svg {

class OverwrittenBytes {
 public:
  /// Offsets are kept in 32 bits: a text must be shorter than 4 GiB
  /// (Drawing::Read refuses longer ones).
  using Offset = std::uint32_t;

  /// Keeps the bytes of `was` where `parsed`, the same text after parsing in
  /// place, differs from it.
  void Record(std::string_view parsed, std::string_view was);

  /// The byte the text held at `offset` before it was parsed. Cheapest when
  /// asked in increasing order of offset, as a walk through the file asks.
  char At(std::string_view parsed, std::size_t offset) const;

  /// Writes the kept bytes back into the parsed text, which is then the text
  /// as it was.
  void Restore(std::string& parsed) const;

 private:
  // Where reading the kept entries may start: the entry whose distance lies
  // at `at`, and the offset of the one before it (0 before the first).
  struct Mark {
    std::size_t at = 0;
    Offset before = 0;
  };
  // An entry read: its offset (kNone past the last), the byte it held, where
  // the next one lies, and the offset of the one before it.
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  struct Entry {
    std::size_t offset = kNone;
    char byte = 0;
    std::size_t next = 0;
    Offset before = 0;
  };

  // The last mark before `offset`.
  Mark MarkBefore(std::size_t offset) const;
  // The entry at `mark`.
  Entry Read(Mark mark) const;

  // Each changed byte, in order of offset: how far it lies past the one
  // before (a variable-length integer, seven bits a byte, low bits first),
  // then the byte it held. A drawing of small elements has a name or a value
  // end every few bytes, so most entries take two bytes, where an offset
  // and its byte took five.
  std::vector<unsigned char> kept_;
  // The place of every kMarkEvery-th entry, so that an offset asked out of
  // order is found without reading every entry before it.
  static constexpr std::size_t kMarkEvery = 64;
  std::vector<Mark> marks_;
  mutable Entry next_;  // the first entry at or past the offset asked last
};

}  // namespace tl::svg
