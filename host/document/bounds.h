// Bounds of the drawn curve: the exact extent of every cubic Bézier segment
// (from the roots of its derivative), not the hull of its direction points.
#pragma once
#include "tidyline/geometry.h"
#include "tidyline/handles.h"

namespace host {

/// The empty rectangle, exactly (+inf, +inf, -inf, -inf). A union ignores it.
tl::RealRect EmptyRect();
bool IsEmptyRect(const tl::RealRect& rect);

/// Smallest rectangle holding both, as (min x, min y, max x, max y); either may
/// be given with its corners in any order. NaN coordinates are ignored.
tl::RealRect UnionOf(const tl::RealRect& a, const tl::RealRect& b);

/// Bounds of `art` as (min x, min y, max x, max y). A path covers its segments
/// from each anchor to the next, and from the last back to the first when it is
/// closed; a container covers its children. Art with no drawn point (an empty
/// path or group, art of other types) has the empty rectangle. A segment with a
/// coordinate that is not finite cannot be drawn: only its finite anchors count.
tl::RealRect ArtBounds(tl::ArtHandle art);

}  // namespace host
