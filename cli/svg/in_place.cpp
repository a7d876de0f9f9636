#include "svg/in_place.h"

#include <algorithm>
#include <cstring>

namespace tl::svg {

void OverwrittenBytes::Record(std::string_view parsed, std::string_view was) {
  offsets_.clear();
  bytes_.clear();
  // Most blocks are the same: compare them whole, and byte by byte only
  // where they differ.
  constexpr std::size_t kBlock = 64;
  const std::size_t size = std::min(parsed.size(), was.size());
  for (std::size_t block = 0; block < size; block += kBlock) {
    const std::size_t n = std::min(kBlock, size - block);
    if (std::memcmp(parsed.data() + block, was.data() + block, n) == 0) continue;
    for (std::size_t i = block; i < block + n; ++i) {
      if (parsed[i] == was[i]) continue;
      offsets_.push_back(i);
      bytes_.push_back(was[i]);
    }
  }
}

char OverwrittenBytes::At(std::string_view parsed, std::size_t offset) const {
  const auto it = std::lower_bound(offsets_.begin(), offsets_.end(), offset);
  return it != offsets_.end() && *it == offset ? bytes_[static_cast<std::size_t>(it - offsets_.begin())]
                                               : parsed[offset];
}

void OverwrittenBytes::Restore(std::string& parsed) const {
  for (std::size_t i = 0; i < offsets_.size(); ++i) parsed[offsets_[i]] = bytes_[i];
}

}  // namespace tl::svg
