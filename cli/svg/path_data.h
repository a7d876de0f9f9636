// SVG path data in the host's segment form, and back.
//
// Reading turns every command into anchors with in and out direction points:
// a straight segment leaves its direction points on its anchors, a quadratic
// is raised exactly to a cubic, an elliptical arc becomes cubics of at most
// 90 degrees each. Printing writes absolute commands: `L` for straight
// segments, `C` for curves, `Z` for closed subpaths, every number with the
// shortest text that reads back as the same 32-bit float.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "numbers/numbers.h"
#include "tidyline/segment.h"

namespace tl::svg {

/// One subpath: its anchors in order; when closed, a segment runs from the
/// last anchor back to the first.
struct Subpath {
  std::vector<SegmentRecord> segments;
  bool closed = false;
};

/// Where reading stopped and what it wanted there.
struct ParseError {
  std::size_t offset = 0;  // byte offset into the text
  std::string expected;    // for example "a number" or "a command letter"
};

/// Reads path data. On success returns true and fills `out`, replacing what
/// it held: the room of its subpaths is used again, so that parsing one path
/// after another into the same list allocates next to nothing.
/// On failure returns false and fills `error`; `out` then holds nothing
/// useful. Never fails on anything but bad text; never reads past `text`.
bool ParsePathData(std::string_view text, std::vector<Subpath>& out, ParseError& error);

/// The same point bit for bit: -0 is not 0, and a NaN equals the same NaN.
inline bool SameBits(RealPoint a, RealPoint b) {
  return numbers::BitCast<std::uint64_t>(a) == numbers::BitCast<std::uint64_t>(b);
}

/// True when `a` and `b` close alike and hold the same anchors and direction
/// points, bit for bit (segment flags aside).
bool SamePoints(const std::vector<Subpath>& a, const std::vector<Subpath>& b);

/// A direction point equal to its anchor (0 and -0 alike) is stored as the
/// anchor itself, bit for bit: it prints as no handle at all, and must read
/// back exactly as it was.
inline RealPoint OnAnchor(RealPoint handle, RealPoint anchor) {
  return handle.x == anchor.x && handle.y == anchor.y ? anchor : handle;
}

/// Marks `sub` closed. A last anchor lying exactly on the first, joined to it
/// by a straight closing segment, is the same corner drawn twice: it is
/// merged into the first, which takes its in direction point (and again, for
/// a run of such copies). Without this, snapping would move the copies apart.
void CloseSubpath(Subpath& sub);

/// Appends the path data of `subpaths` to `out`. Returns false (leaving
/// `out` as it was) when a coordinate is not finite.
bool PrintPathData(const std::vector<Subpath>& subpaths, std::string& out);

}  // namespace tl::svg
