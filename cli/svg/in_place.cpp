#include "svg/in_place.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace tl::svg {

namespace {

// Writes `n` at `out` as a variable-length integer: seven bits a byte, low
// bits first, the top bit set on every byte but the last. Returns the end.
unsigned char* WriteDistance(unsigned char* out, std::uint32_t n) {
  for (; n >= 0x80; n >>= 7) *out++ = static_cast<unsigned char>(n | 0x80);
  *out++ = static_cast<unsigned char>(n);
  return out;
}

std::size_t DistanceSize(std::uint32_t n) {
  return 1 + (n >= (1u << 7)) + (n >= (1u << 14)) + (n >= (1u << 21)) + (n >= (1u << 28));
}

// Reads a distance WriteDistance wrote at `at`, and moves `at` past it.
inline std::uint32_t ReadDistance(const std::vector<unsigned char>& in, std::size_t& at) {
  std::uint32_t n = in[at++];
  if (n < 0x80) return n;  // most are: names and values end every few bytes
  n &= 0x7F;
  for (int shift = 7;; shift += 7) {
    const unsigned char byte = in[at++];
    n |= static_cast<std::uint32_t>(byte & 0x7F) << shift;
    if (byte < 0x80) return n;
  }
}

}  // namespace

void OverwrittenBytes::Record(std::string_view parsed, std::string_view was) {
  kept_.clear();
  marks_.clear();
  // Blocks that are the same are passed over whole; in one that differs,
  // eight bytes at a time, the bits where they differ naming the bytes that
  // do (lowest address first on a little-endian machine). In a drawing of
  // small elements a name or a value ends every few bytes, so nearly every
  // block holds some; in one of long paths few do. A first pass counts the
  // bytes, so that the second keeps them in lists of exactly that size.
  constexpr std::size_t kBlock = 64;
  const std::size_t size = std::min(parsed.size(), was.size());
  auto differing = [&](auto&& keep) {
    for (std::size_t block = 0; block < size; block += kBlock) {
      const std::size_t end = std::min(block + kBlock, size);
      if (std::memcmp(parsed.data() + block, was.data() + block, end - block) == 0) continue;
      std::size_t i = block;
      if constexpr (std::endian::native == std::endian::little) {
        for (; i + 8 <= end; i += 8) {
          std::uint64_t a = 0, b = 0;
          std::memcpy(&a, parsed.data() + i, 8);
          std::memcpy(&b, was.data() + i, 8);
          for (std::uint64_t x = a ^ b; x != 0;) {
            const int byte = std::countr_zero(x) / 8;
            keep(static_cast<Offset>(i + static_cast<std::size_t>(byte)));
            x &= ~(std::uint64_t{0xFF} << (byte * 8));
          }
        }
      }
      for (; i < end; ++i) {
        if (parsed[i] != was[i]) keep(static_cast<Offset>(i));
      }
    }
  };
  std::size_t entries = 0, bytes = 0;
  Offset before = 0;
  differing([&](Offset i) {
    bytes += DistanceSize(i - before) + 1;
    ++entries;
    before = i;
  });
  kept_.resize(bytes);
  marks_.reserve((entries + kMarkEvery - 1) / kMarkEvery);
  unsigned char* out = kept_.data();
  before = 0;
  entries = 0;
  differing([&](Offset i) {
    if (entries++ % kMarkEvery == 0) marks_.push_back({static_cast<std::size_t>(out - kept_.data()), before});
    out = WriteDistance(out, i - before);
    *out++ = static_cast<unsigned char>(was[i]);
    before = i;
  });
  next_ = Read({});
}

OverwrittenBytes::Mark OverwrittenBytes::MarkBefore(std::size_t offset) const {
  // The last mark whose entry before lies before `offset`: every entry from
  // it up to the one asked for lies at or after the mark.
  auto after = std::upper_bound(marks_.begin(), marks_.end(), offset,
                                [](std::size_t o, const Mark& mark) { return o <= mark.before; });
  return after == marks_.begin() ? Mark{} : *std::prev(after);
}

OverwrittenBytes::Entry OverwrittenBytes::Read(Mark mark) const {
  Entry entry;
  entry.before = mark.before;
  if (mark.at >= kept_.size()) return entry;
  std::size_t at = mark.at;
  entry.offset = std::size_t{mark.before} + ReadDistance(kept_, at);
  entry.byte = static_cast<char>(kept_[at]);
  entry.next = at + 1;
  return entry;
}

char OverwrittenBytes::At(std::string_view parsed, std::size_t offset) const {
  // The walk asks in the order of the file: read on from the last answer
  // over a few entries, or from the last mark before the offset when asked
  // for an earlier one or one far ahead.
  Entry& entry = next_;
  if (offset <= entry.before) entry = Read(MarkBefore(offset));
  for (std::size_t steps = 0; entry.offset < offset; ++steps) {
    if (steps == kMarkEvery) {
      const Entry marked = Read(MarkBefore(offset));
      if (marked.offset > entry.offset) entry = marked;
      if (entry.offset >= offset) break;
    }
    entry = Read({entry.next, static_cast<Offset>(entry.offset)});
  }
  return entry.offset == offset ? entry.byte : parsed[offset];
}

void OverwrittenBytes::Restore(std::string& parsed) const {
  std::size_t offset = 0;
  for (std::size_t at = 0; at < kept_.size(); ++at) {
    offset += ReadDistance(kept_, at);
    parsed[offset] = static_cast<char>(kept_[at]);
  }
}

}  // namespace tl::svg
