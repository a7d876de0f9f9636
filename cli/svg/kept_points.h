// Which anchors of a straightened subpath go back to the text they were read
// with. An anchor the run left within rounding of where it was read may keep
// its text, but never where that would show a segment farther off its axis
// than the run left it: the file must say what the run did.
#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "svg/axis_frame.h"
#include "tidyline/segment.h"

namespace tl::svg {

/// `now` holds a subpath's anchors as the run left them and `was` as they
/// were read, both on the page. A segment is judged when it runs within
/// reach of an axis of `frame` (a few degrees beyond the 22.5 within which
/// the run snaps) before or after.

/// True when the subpath as read, every anchor of it within rounding of where
/// the run left it, may stand: no segment then misses its axis by more than
/// `slack` (a distance on the page) beyond what the run left, and none that
/// the run left on an axis (OnAxis) is off it. This keeps an element the run
/// did not move byte for byte, and never undoes a snap.
bool StandsAsRead(std::span<const tl::RealPoint> now, std::span<const tl::RealPoint> was, bool closed,
                  const AxisFrame& frame, double slack);

/// `keep` holds on entry, for each anchor, whether it lies within rounding of
/// where it was read, and on return whether it goes back there: only where
/// none of its segments then misses its axis by a larger angle than the run
/// left it. A run of such anchors goes back together where it can (anchors
/// that drifted as one), else each on its own, in order; the others stay
/// where the run put them. Returns whether every anchor went back.
bool KeepAnchors(std::span<const tl::RealPoint> now, std::span<const tl::RealPoint> was, bool closed,
                 const AxisFrame& frame, std::vector<std::uint8_t>& keep);

}  // namespace tl::svg
