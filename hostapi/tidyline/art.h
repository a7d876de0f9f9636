// Art type codes and the record that describes one kind of art to the
// matching-art query.
#pragma once
#include <cstddef>
#include <cstdint>

namespace tl {

enum ArtType : std::int16_t {
  kGroupArt = 1,         // container: its children are art objects
  kPathArt = 2,          // a path of segments
  kCompoundPathArt = 3,  // container: its children are paths drawn as one
  kPathLikeArt = 8,      // path-like art that the filter gathers with paths
};

/// Attribute bit for "selected" in a MatchSpec's mask and value.
inline constexpr std::int32_t kArtSelected = 1;

/// Matches art of `type` whose attributes, masked by `mask`, equal `value`.
struct MatchSpec {
  std::int16_t type;
  std::int16_t padding;
  std::int32_t mask;
  std::int32_t value;
};

static_assert(sizeof(MatchSpec) == 12);
static_assert(offsetof(MatchSpec, mask) == 4);
static_assert(offsetof(MatchSpec, value) == 8);

}  // namespace tl
