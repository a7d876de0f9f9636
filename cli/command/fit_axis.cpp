#include "command/fit_axis.h"

#include <cmath>

#include "command/report.h"
#include "maths/maths.h"

namespace tl::cli {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegree = kPi / 180.0;

// The turn from `axis` that minimises the sum of L^2 sin^2(a) over the
// segments going on it, a being each one's angle off the axis: where the
// sum's derivative, the sum of L^2 sin(2a), is zero.
double Step(std::span<const BoundPath> paths, double axis, bool square_all) {
  double sine = 0;
  double cosine = 0;
  for (const BoundPath& path : paths) {
    const auto& segments = path.node->segments;
    ForEachSegment(segments.size(), path.node->closed, [&](std::size_t i, std::size_t j) {
      const double dx = double{segments[j].anchor.x} - segments[i].anchor.x;
      const double dy = double{segments[j].anchor.y} - segments[i].anchor.y;
      const double weight = dx * dx + dy * dy;
      if (!(weight > 0) || !std::isfinite(weight)) return;
      const double off = AxisOffset(dx, dy, axis);
      if (!square_all && std::fabs(off) >= 22.5) return;
      sine += weight * maths::Sin(2 * off * kDegree);
      cosine += weight * maths::Cos(2 * off * kDegree);
    });
  }
  if (!(cosine > 0)) return 0;
  return maths::Atan2(sine, cosine) / kDegree / 2;
}

}  // namespace

double FitAxis(std::span<const BoundPath> paths, double run_axis, bool square_all) {
  // Which segments go on the axis, and how each folds, depend on the axis:
  // a few steps settle both.
  double axis = run_axis;
  for (int step = 0; step < 8; ++step) {
    const double turn = Step(paths, axis, square_all);
    axis += turn;
    if (std::fabs(turn) < 1e-12) break;
  }
  return std::isfinite(axis) ? axis : run_axis;
}

}  // namespace tl::cli
