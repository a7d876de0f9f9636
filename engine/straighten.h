// Collapsing a path's direction points and snapping its near-horizontal and
// near-vertical anchor pairs about their midpoints.
#pragma once
#include <cstdint>

#include "tidyline/handles.h"
#include "tidyline/result.h"

namespace tidyline {

/// Sector of a direction in degrees (0 <= d < 360): 0..8, 45 degrees each,
/// centred on the axes. Sectors 0, 4 and 8 are horizontal, 2 and 6 vertical.
/// A direction at or below -67.5 or at or above 382.5 degrees, or NaN, lies
/// in no sector: -1.
int Octant(float degrees);

/// Rewrites the path in place: every segment straight, and each pair of
/// consecutive anchors within 22.5 degrees of an axis aligned when `snap`.
tl::ResultCode StraightenPath(tl::ArtHandle path, std::int16_t count, std::int32_t closed, bool snap);

}  // namespace tidyline
