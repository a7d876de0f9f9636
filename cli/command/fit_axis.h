// --fit-axis: a dominant-mode run's axis turned to the one that moves the
// anchors least.
#pragma once
#include <span>

#include "command/binding.h"

namespace tl::cli {

/// The axis, in degrees, that moves the ends of the segments going on it
/// least: the least-squares fit, near `run_axis` (the plug-in's own), of the
/// angles of the selected `paths`' segments as read. A segment of length L
/// that misses the axis by a moves its ends by about L sin a, so each weighs
/// by its length squared. The segments going on it are those within 22.5
/// degrees of an axis of the frame, or every one with `square_all`. The
/// run's axis where there are none.
double FitAxis(std::span<const BoundPath> paths, double run_axis, bool square_all);

}  // namespace tl::cli
