/*
 * Turns an SVG arc into cubic Béziers by the endpoint-to-centre method. The end points are moved
 * into the ellipse's unrotated frame around their midpoint, and the radii are scaled up if they
 * cannot reach. The centre, the start angle and the signed sweep are found there. The sweep is
 * then split into pieces of at most a quarter turn. Each piece is built on the unit circle and
 * mapped back through the radii, the rotation and the centre.
 */
#include "svg/arc.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "maths/maths.h"

namespace tl::svg {

bool ArcToCubics(Point2 from, double rx, double ry, double rotation_degrees, bool large_arc,
                 bool sweep, Point2 to, std::vector<CubicPiece>& out) {
  // Coinciding end points append nothing and still succeed.
  if (from.x == to.x && from.y == to.y) return true;
  rx = std::fabs(rx);
  ry = std::fabs(ry);
  // A zero or non-finite radius returns false with nothing appended.
  if (rx == 0 || ry == 0 || !std::isfinite(rx) || !std::isfinite(ry)) return false;

  const double phi = std::fmod(rotation_degrees, 360.0) * std::numbers::pi / 180.0;
  const double cos_phi = maths::Cos(phi);
  const double sin_phi = maths::Sin(phi);

  // The end points in the ellipse's own axes, centred on their midpoint.
  const double dx2 = (from.x - to.x) / 2;
  const double dy2 = (from.y - to.y) / 2;
  const double x1p = cos_phi * dx2 + sin_phi * dy2;
  const double y1p = -sin_phi * dx2 + cos_phi * dy2;

  // Radii too small to span the end points grow just enough.
  const double lambda = (x1p * x1p) / (rx * rx) + (y1p * y1p) / (ry * ry);
  // For example, from (0,0) to (10,0) with rx = ry = 1 and no rotation: x1p = -5 and y1p = 0, so
  // lambda = 25 and both radii become 5. The centre then sits at the midpoint.
  if (lambda > 1) {
    const double grow = std::sqrt(lambda);
    rx *= grow;
    ry *= grow;
  }

  const double rx2 = rx * rx;
  const double ry2 = ry * ry;
  const double numerator = rx2 * ry2 - rx2 * y1p * y1p - ry2 * x1p * x1p;
  const double denominator = rx2 * y1p * y1p + ry2 * x1p * x1p;
  // After radii are scaled up, rounding can make the numerator slightly negative, so it is clamped
  // to 0. The denominator is 0 only when both offsets are 0.
  double root = denominator > 0 ? std::sqrt(std::max(0.0, numerator / denominator)) : 0;
  // Of the two possible centres, equal flags take the negative root.
  if (large_arc == sweep) root = -root;
  const double cxp = root * rx * y1p / ry;
  const double cyp = -root * ry * x1p / rx;
  const double cx = cos_phi * cxp - sin_phi * cyp + (from.x + to.x) / 2;
  const double cy = sin_phi * cxp + cos_phi * cyp + (from.y + to.y) / 2;

  // Angles on the unit circle that the ellipse is scaled from.
  const double ux = (x1p - cxp) / rx;
  const double uy = (y1p - cyp) / ry;
  const double vx = (-x1p - cxp) / rx;
  const double vy = (-y1p - cyp) / ry;
  const double theta1 = maths::Atan2(uy, ux);
  double delta = maths::Atan2(vy, vx) - theta1;
  // The sweep's sign follows the sweep flag: a positive sweep raises the angle and a negative one
  // lowers it, wrapping by a full turn where needed.
  if (sweep && delta < 0) delta += 2 * std::numbers::pi;
  if (!sweep && delta > 0) delta -= 2 * std::numbers::pi;
  if (!std::isfinite(delta) || !std::isfinite(cx) || !std::isfinite(cy)) return false;

  // A half turn, pi, gives pi/(pi/2) = 2, and ceil(2 - 1e-9) = 2 pieces. The small epsilon keeps
  // an exact quarter turn from rounding up into two pieces.
  const int pieces =
      std::max(1, static_cast<int>(std::ceil(std::fabs(delta) / (std::numbers::pi / 2) - 1e-9)));
  const double step = delta / pieces;
  // Control arm length that makes a cubic meet the circle at its middle.
  const double arm = 4.0 / 3.0 * maths::Tan(step / 4);

  auto on_ellipse = [&](double x, double y) {
    return Point2{cx + rx * cos_phi * x - ry * sin_phi * y, cy + rx * sin_phi * x + ry * cos_phi * y};
  };
  double angle = theta1;
  for (int i = 0; i < pieces; ++i) {
    const double next = angle + step;
    const double c0 = maths::Cos(angle), s0 = maths::Sin(angle);
    const double c1 = maths::Cos(next), s1 = maths::Sin(next);
    // The tangent at angle a is (-sin a, cos a). The first control point steps arm along it from
    // the start, and the second steps back from the end along the end's tangent.
    CubicPiece piece{on_ellipse(c0 - arm * s0, s0 + arm * c0), on_ellipse(c1 + arm * s1, s1 - arm * c1),
                     on_ellipse(c1, s1)};
    if (i == pieces - 1) piece.end = to;  // land exactly on the end point given
    out.push_back(piece);
    angle = next;
  }
  return true;
}

}  // namespace tl::svg
