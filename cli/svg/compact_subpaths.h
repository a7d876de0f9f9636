// Subpaths kept in little room while a drawing waits to be written back.
//
// The writer needs every path exactly as it was read, to tell whether the run
// changed it and to give an untouched point back its own coordinates. Held as
// host segment records, that copy is 28 bytes a segment, more than the file's
// own text of it. Here a segment keeps its anchor and only the direction
// points that lie off it (compared bit for bit), so a straight segment takes
// 9 bytes and a curve at most 25.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "svg/path_data.h"

namespace tl::svg {

class CompactSubpaths {
 public:
  // The layout, subpath after subpath: its segment count (4 bytes) and closed
  // flag (1 byte), then per segment a byte saying what follows (these bits),
  // the anchor, and each part the byte names.
  enum Stored : std::uint8_t { kIn = 1, kOut = 2, kFlags = 4 };

  /// Keeps `subpaths`, replacing what was kept.
  void Assign(const std::vector<Subpath>& subpaths);

  /// How many subpaths are kept.
  std::size_t size() const { return count_; }

  /// The subpaths as they were given, bit for bit.
  std::vector<Subpath> Expand() const;
  /// The same into `out`, whose room is used again: a writer expands one
  /// element after another.
  void ExpandInto(std::vector<Subpath>& out) const;

  /// True when `test` holds for every point kept: each anchor and each
  /// direction point off its anchor (one on its anchor is that point).
  template <typename Test>
  bool AllPoints(Test test) const;

 private:
  // The bytes say where each subpath and segment ends, so no size is kept:
  // a drawing holds one of these per element.
  std::unique_ptr<std::byte[]> bytes_;
  std::uint32_t count_ = 0;
};

template <typename Test>
bool CompactSubpaths::AllPoints(Test test) const {
  const std::byte* at = bytes_.get();
  auto point = [&at]() {
    RealPoint p;
    std::memcpy(&p, at, sizeof p);
    at += sizeof p;
    return p;
  };
  for (std::uint32_t sub = 0; sub < count_; ++sub) {
    std::uint32_t segments = 0;
    std::memcpy(&segments, at, sizeof segments);
    at += sizeof segments + 1;
    for (std::uint32_t i = 0; i < segments; ++i) {
      const auto parts = static_cast<std::uint8_t>(*at++);
      if (!test(point())) return false;
      if ((parts & kIn) && !test(point())) return false;
      if ((parts & kOut) && !test(point())) return false;
      if (parts & kFlags) at += sizeof(std::uint32_t);
    }
  }
  return true;
}

}  // namespace tl::svg
