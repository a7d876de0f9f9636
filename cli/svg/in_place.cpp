#include "svg/in_place.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace tl::svg {

void OverwrittenBytes::Record(std::string_view parsed, std::string_view was) {
  offsets_.clear();
  bytes_.clear();
  next_ = 0;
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
            keep(i + static_cast<std::size_t>(byte));
            x &= ~(std::uint64_t{0xFF} << (byte * 8));
          }
        }
      }
      for (; i < end; ++i) {
        if (parsed[i] != was[i]) keep(i);
      }
    }
  };
  std::size_t count = 0;
  differing([&count](std::size_t) { ++count; });
  offsets_.reserve(count);
  bytes_.reserve(count);
  differing([&](std::size_t i) {
    offsets_.push_back(static_cast<Offset>(i));
    bytes_.push_back(was[i]);
  });
}

char OverwrittenBytes::At(std::string_view parsed, std::size_t offset) const {
  // The walk asks in the order of the file: step on from the last answer
  // over a few offsets, or search from the start when asked for an earlier
  // one or one far ahead.
  constexpr std::size_t kSteps = 8;
  std::size_t i = next_;
  if (i > offsets_.size() || (i > 0 && offsets_[i - 1] >= offset)) i = 0;
  const std::size_t stop = std::min(offsets_.size(), i + kSteps);
  while (i < stop && offsets_[i] < offset) ++i;
  if (i == stop && i < offsets_.size() && offsets_[i] < offset)
    i = static_cast<std::size_t>(std::lower_bound(offsets_.begin() + static_cast<std::ptrdiff_t>(i), offsets_.end(),
                                                  offset) - offsets_.begin());
  next_ = i;
  return i < offsets_.size() && offsets_[i] == offset ? bytes_[i] : parsed[offset];
}

void OverwrittenBytes::Restore(std::string& parsed) const {
  for (std::size_t i = 0; i < offsets_.size(); ++i) parsed[offsets_[i]] = bytes_[i];
}

}  // namespace tl::svg
