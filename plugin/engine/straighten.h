// Collapsing a path's direction points and snapping its near-horizontal and
// near-vertical anchor pairs about their midpoints.
#pragma once
#include <cstdint>

#include "tidyline/handles.h"
#include "tidyline/result.h"

namespace tidyline {

enum class SnapAxis { kNone, kHorizontal, kVertical };

/// The axis a pair of anchors snaps to, from its direction in degrees
/// (0 <= d < 360): sectors of 45 degrees centred on the axes, each boundary
/// belonging to the sector above it; within 22.5 degrees of 0, 180 or 360
/// horizontal, of 90 or 270 vertical. From what a misbehaving host might
/// answer: above -67.5 horizontal too, and at or below -67.5, at or above
/// 382.5, or NaN, none.
SnapAxis SnapAxisOf(float degrees);

/// Rewrites the path in place: every segment straight, and each pair of
/// consecutive anchors within 22.5 degrees of an axis aligned when `snap`.
tl::ResultCode StraightenPath(tl::ArtHandle path, std::int16_t count, std::int32_t closed, bool snap);

}  // namespace tidyline
