#include "svg/in_place.h"

#include <algorithm>
#include <cstring>

namespace tl::svg {

void OverwrittenBytes::Record(std::string_view parsed, std::string_view was) {
  offsets_.clear();
  bytes_.clear();
  next_ = 0;
  // Most blocks are the same: compare them whole, and byte by byte only
  // where they differ. A first pass counts the bytes, so that the second
  // keeps them in lists of exactly that size.
  constexpr std::size_t kBlock = 64;
  const std::size_t size = std::min(parsed.size(), was.size());
  auto differing = [&](auto&& keep) {
    for (std::size_t block = 0; block < size; block += kBlock) {
      const std::size_t n = std::min(kBlock, size - block);
      if (std::memcmp(parsed.data() + block, was.data() + block, n) == 0) continue;
      for (std::size_t i = block; i < block + n; ++i) {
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
