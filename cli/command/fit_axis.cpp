#include "command/fit_axis.h"

#include <cmath>

#include "maths/maths.h"

namespace tl::cli {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegree = kPi / 180.0;

// `degrees` folded onto the nearest axis of a frame: into (-45, 45].
double Folded(double degrees) {
  double folded = std::fmod(degrees, 90.0);
  if (folded > 45) folded -= 90;
  if (folded <= -45) folded += 90;
  return folded;
}

// The turn from `axis` that minimises the sum of L^2 sin^2(a) over the
// segments going on it, a being each one's angle off the axis: where the
// sum's derivative, the sum of L^2 sin(2a), is zero.
double Step(std::span<const BoundPath> paths, double axis, bool square_all) {
  double sine = 0;
  double cosine = 0;
  for (const BoundPath& path : paths) {
    const auto& segments = path.node->segments;
    const std::size_t count = segments.size();
    if (count < 2) continue;
    auto add = [&](std::size_t i, std::size_t j) {
      const double dx = double{segments[j].anchor.x} - segments[i].anchor.x;
      const double dy = double{segments[j].anchor.y} - segments[i].anchor.y;
      const double weight = dx * dx + dy * dy;
      if (!(weight > 0) || !std::isfinite(weight)) return;
      const double off = Folded(maths::Atan2(dy, dx) / kDegree - axis);
      if (!square_all && std::fabs(off) >= 22.5) return;
      sine += weight * maths::Sin(2 * off * kDegree);
      cosine += weight * maths::Cos(2 * off * kDegree);
    };
    for (std::size_t i = 0; i + 1 < count; ++i) add(i, i + 1);
    if (path.node->closed) add(count - 1, 0);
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
