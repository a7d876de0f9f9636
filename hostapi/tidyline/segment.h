// One path segment as the host stores it: 28 bytes.
#pragma once
#include <cstddef>
#include <cstdint>

#include "tidyline/geometry.h"

namespace tl {

struct SegmentRecord {
  RealPoint anchor;    // the anchor point
  RealPoint in;        // direction point of the curve arriving at the anchor
  RealPoint out;       // direction point of the curve leaving the anchor
  std::uint32_t flags; // host bookkeeping; always written back exactly as read
};

static_assert(sizeof(SegmentRecord) == 28);
static_assert(offsetof(SegmentRecord, anchor) == 0);
static_assert(offsetof(SegmentRecord, in) == 8);
static_assert(offsetof(SegmentRecord, out) == 16);
static_assert(offsetof(SegmentRecord, flags) == 24);

}  // namespace tl
