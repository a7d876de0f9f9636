// Where lines of a drawing meet before it is straightened: anchors that
// coincide, and ends that lie on another line (T-junctions). Plain geometry
// on the page, in double precision; --keep-joins then keeps what is found.
#pragma once
#include <cstddef>
#include <span>
#include <vector>

namespace tl::cli {

struct PagePoint {
  double x = 0;
  double y = 0;
};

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

/// How close counts as "on the same spot": 8 units in the last place of a
/// 32-bit coordinate at the points' size. The same number in two coordinate
/// spaces lands within that on the page once it has gone through a transform
/// or two; anything farther apart is apart in the file's own numbers.
double RoundingAt(PagePoint a, PagePoint b);

/// The joins among `lines` in which at least one polyline is movable.
/// Between two movable polylines an anchor pair or an end and a segment count
/// within `tolerance` (and always within the rounding); with a line that does
/// not move only within the rounding, since that line cannot come to meet.
/// Two anchors within reach are a join (never also a T-junction); an end of
/// an open polyline within reach of the inside of a movable segment of
/// another polyline, or of a segment of its own that it does not bound, is a
/// T-junction. Each pair is found once, in no particular order.
std::vector<Join> FindJoins(std::span<const Polyline> lines, double tolerance);

/// The index of the anchor after `index` in `line`, closing to 0 when closed;
/// `line.anchors.size()` when there is none.
std::size_t NextAnchor(const Polyline& line, std::size_t index);

}  // namespace tl::cli
