// --precision: the coordinates a run moved, printed with at most N decimals.
// A moved coordinate is rounded to N decimals, except where it equals a
// coordinate of the same element that did not move (on the same axis): it
// then keeps that value, so that a pair the run put on an axis against an
// untouched anchor stays exactly on it. Untouched coordinates are never
// rounded.
#pragma once
#include <vector>

#include "svg/path_data.h"

namespace tl::svg {

/// The most decimals --precision takes.
inline constexpr int kMostDecimals = 12;

/// The float nearest `value` rounded to `decimals` decimals, read back from
/// that text, so that its shortest text has at most `decimals` decimals. A
/// zero comes out as +0.
float RoundToDecimals(float value, int decimals);

/// Rounds the coordinates of `now` that differ from `read` (the element's
/// subpaths as read, in the same coordinates), as above.
void RoundMovedCoordinates(std::vector<Subpath>& now, const std::vector<Subpath>& read, int decimals);

}  // namespace tl::svg
