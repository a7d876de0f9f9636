// The axes a run snapped onto: the page's turned by an angle. How far a line
// between two points misses them, and whether it lies on one. The report and
// the writer judge by these same measures, so that what the report calls on
// its axis is what the file shows on it.
#pragma once
#include <algorithm>
#include <cmath>

#include "maths/maths.h"
#include "tidyline/segment.h"

namespace tl::svg {

struct AxisFrame {
  double cos = 1;
  double sin = 0;

  static AxisFrame Turned(double degrees) {
    if (degrees == 0) return {};
    constexpr double kDegree = 3.14159265358979323846 / 180.0;
    return {maths::Cos(degrees * kDegree), maths::Sin(degrees * kDegree)};
  }
};

/// The line from `a` to `b` in the frame: its length along the nearer axis
/// (`along`) and its distance off it (`off`), both at least 0.
struct AxisSpan {
  double along;
  double off;
};

inline AxisSpan SpanOf(tl::RealPoint a, tl::RealPoint b, const AxisFrame& frame) {
  const double dx = double{b.x} - a.x;
  const double dy = double{b.y} - a.y;
  const double u = std::fabs(dx * frame.cos + dy * frame.sin);
  const double v = std::fabs(-dx * frame.sin + dy * frame.cos);
  return {std::max(u, v), std::min(u, v)};
}

/// The anchors of a pair lie on one line along an axis of the frame, to within
/// 2^-20 of their largest coordinate (at least 1): a few units in the last
/// place of 32-bit coordinates. False for equal anchors.
inline bool OnAxis(tl::RealPoint a, tl::RealPoint b, const AxisFrame& frame) {
  if (a.x == b.x && a.y == b.y) return false;
  const AxisSpan span = SpanOf(a, b, frame);
  const double size = std::max({1.0, std::fabs(double{a.x}), std::fabs(double{a.y}), std::fabs(double{b.x}),
                                std::fabs(double{b.y})});
  return span.off <= std::ldexp(size, -20);
}

}  // namespace tl::svg
