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
#include <vector>

#include "svg/path_data.h"

namespace tl::svg {

class CompactSubpaths {
 public:
  /// Keeps `subpaths`, replacing what was kept.
  void Assign(const std::vector<Subpath>& subpaths);

  /// How many subpaths are kept.
  std::size_t size() const { return count_; }

  /// The subpaths as they were given, bit for bit.
  std::vector<Subpath> Expand() const;

 private:
  std::vector<std::byte> bytes_;
  std::uint32_t count_ = 0;
};

}  // namespace tl::svg
