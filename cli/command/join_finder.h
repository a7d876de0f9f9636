// Where lines of a drawing meet before it is straightened: anchors that
// coincide, and ends that lie on another line (T-junctions). Plain geometry
// on the page, in double precision; --keep-joins then keeps what is found.
#pragma once
#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "svg/matrix.h"

namespace tl::cli {

// A point in the page's coordinates.
using PagePoint = svg::Point2;

/// One subpath: its anchors in order, as they were before the run.
struct Polyline {
  std::vector<PagePoint> anchors;
  bool closed = false;
  /// Selected and straightened by the run: its anchors may move. The others
  /// never move; their joins with movable lines pin those lines.
  bool movable = false;
};

/// An anchor: the polyline it belongs to and its place there.
struct AnchorRef {
  std::size_t line = 0;
  std::size_t index = 0;
  friend bool operator==(const AnchorRef&, const AnchorRef&) = default;
};

struct Join {
  AnchorRef a;  // with a T-junction, the end
  AnchorRef b;  // with a T-junction, the first anchor of the segment the end lies on
  bool t_junction = false;
  /// Two anchors of one subpath that are the ends of one of its segments:
  /// tied so that they stay together, but no join a person would count.
  bool same_segment = false;
};

/// The rounding of 32-bit coordinates at the points' size: 8 units in their
/// last place. The same number in two coordinate spaces lands within that on
/// the page once it has gone through a transform or two.
double RoundingAt(PagePoint a, PagePoint b);

/// The rounding of the file's own numbers: 0.75 units in the last decimal
/// place of the most precise coordinate in its geometry attributes (d,
/// points, x1, cx, width, ...). Two distinct points written with those
/// decimals lie at least one unit apart, so they never count as one spot, and
/// a gap of one unit stays a gap. 0 when the geometry has no numbers.
double FileRounding(std::string_view svg);

/// How far from the line through `a` and `b` an end can lie that was on the
/// segment before the three points were written with the file's decimals
/// (`rounding` as from FileRounding) and read as 32-bit coordinates. Each
/// coordinate of each point is off by at most half a unit of the last
/// decimal and a unit in the last place of its 32-bit value, so across the
/// segment, with n its unit normal, the end is off by at most
/// (|n.x| + |n.y|) * (unit + 2^-22 * size): a little over one unit across a
/// segment near an axis, sqrt(2) units at 45 degrees. A segment whose ends share x or y keeps the
/// reach of one spot: across it a printed end is a whole number of units
/// off, none unless a half was rounded up, so a gap of one unit stays a gap.
/// Never less than the reach of one spot (`rounding`, or the rounding of
/// 32-bit coordinates where larger).
double OnSegmentReach(double rounding, PagePoint end, PagePoint a, PagePoint b);

/// The joins among `lines` in which at least one polyline is movable. Two
/// anchors meet within `rounding` (the file's, see FileRounding) or the
/// rounding of 32-bit coordinates, whichever is larger; an end and a segment
/// within OnSegmentReach; between two movable polylines also within
/// `tolerance`. A line that does not move cannot come to meet another, so its
/// near misses are no joins.
/// Two anchors within reach are a join (never also a T-junction); an end of
/// an open polyline within reach of the inside of a movable segment of
/// another polyline, or of a segment of its own that it does not bound, is a
/// T-junction; off its line by more than one spot only when it is farther
/// than OnSegmentReach from the segment's ends (nearer, it may as well have
/// been one of them, and two distinct points never join). Each pair is found
/// once, in no particular order.
std::vector<Join> FindJoins(std::span<const Polyline> lines, double tolerance, double rounding);

/// The index of the anchor after `index` in `line`, closing to 0 when closed;
/// `line.anchors.size()` when there is none.
std::size_t NextAnchor(const Polyline& line, std::size_t index);

}  // namespace tl::cli
