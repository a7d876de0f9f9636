// Whether a point has a position. A damaged document may hold infinite or NaN
// coordinates; such a point has no direction to a neighbour and no turned
// place, so the engine leaves it where it is.
#pragma once
#include <cmath>

#include "tidyline/geometry.h"

namespace tidyline {

inline bool IsFinite(const tl::RealPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

}  // namespace tidyline
