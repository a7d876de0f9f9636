// SVG's elliptical arc command as cubic Béziers.
#pragma once
#include <vector>

#include "svg/matrix.h"

namespace tl::svg {

/// One cubic piece: two control points and the end point.
struct CubicPiece {
  Point2 c1, c2, end;
};

/// Appends to `out` the cubics for an arc from `from` to `to` with radii
/// rx, ry, the x axis turned by `rotation_degrees`, and the two flags, as the
/// SVG rules read them: radii taken as absolute values and scaled up when too
/// small to reach; nothing when the end points coincide. Each piece spans at
/// most 90 degrees. Returns false when a radius is zero (the arc is then a
/// straight line, which the caller draws).
bool ArcToCubics(Point2 from, double rx, double ry, double rotation_degrees, bool large_arc,
                 bool sweep, Point2 to, std::vector<CubicPiece>& out);

}  // namespace tl::svg
