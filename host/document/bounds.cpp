#include "host/document/bounds.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "host/document/document.h"

namespace host {

namespace {

// Running bounds in double precision, rounded to floats once at the end.
struct Extent {
  double minX = std::numeric_limits<double>::infinity();
  double minY = std::numeric_limits<double>::infinity();
  double maxX = -std::numeric_limits<double>::infinity();
  double maxY = -std::numeric_limits<double>::infinity();

  void Add(double x, double y) {
    minX = std::min(minX, x);
    maxX = std::max(maxX, x);
    minY = std::min(minY, y);
    maxY = std::max(maxY, y);
  }
};

bool IsFinite(const tl::RealPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// Whether the extent holds the point; false for a point that is not finite.
// Tested without branching on each coordinate: one answer, nearly always
// yes, is easy to foresee, where four separate tests are not.
bool Holds(const Extent& extent, const tl::RealPoint& p) {
  const double x = p.x;
  const double y = p.y;
  return (x >= extent.minX) & (x <= extent.maxX) & (y >= extent.minY) & (y <= extent.maxY);
}

// One coordinate of the cubic with control values p0..p3 at parameter t.
double CubicAt(double p0, double p1, double p2, double p3, double t) {
  const double s = 1.0 - t;
  return s * s * s * p0 + 3.0 * s * s * t * p1 + 3.0 * s * t * t * p2 + t * t * t * p3;
}

// Parameters in (0, 1) where the derivative of one coordinate vanishes; the
// derivative divided by 3 is a t^2 + b t + c.
int Extrema(double p0, double p1, double p2, double p3, double roots[2]) {
  const double a = -p0 + 3.0 * p1 - 3.0 * p2 + p3;
  const double b = 2.0 * (p0 - 2.0 * p1 + p2);
  const double c = p1 - p0;
  int found = 0;
  auto keep = [&](double t) {
    if (t > 0.0 && t < 1.0) roots[found++] = t;
  };
  const double scale = std::max({std::abs(a), std::abs(b), std::abs(c)});
  if (scale == 0.0) return 0;
  if (std::abs(a) <= scale * 1e-12) {
    if (b != 0.0) keep(-c / b);
    return found;
  }
  const double discriminant = b * b - 4.0 * a * c;
  if (discriminant < 0.0) return 0;
  // The numerically stable pair of roots.
  const double q = -0.5 * (b + std::copysign(std::sqrt(discriminant), b));
  keep(q / a);
  if (q != 0.0) keep(c / q);
  return found;
}

// Adds what the curve from p0 to p3 covers beyond its end points, which the
// extent must already hold: the points where a coordinate turns back.
void AddCurveBetweenEnds(Extent& extent, const tl::RealPoint& p0, const tl::RealPoint& p1, const tl::RealPoint& p2,
                         const tl::RealPoint& p3) {
  // A curve with a point that is not finite cannot be drawn: only its
  // finite ends count.
  if (!IsFinite(p0) || !IsFinite(p1) || !IsFinite(p2) || !IsFinite(p3)) return;
  double roots[2];
  for (int axis = 0; axis < 2; ++axis) {
    auto pick = [axis](const tl::RealPoint& p) { return static_cast<double>(axis == 0 ? p.x : p.y); };
    // The curve lies in the hull of its four points, so with both direction
    // points inside the extent on this axis it cannot reach beyond it there.
    const double low = axis == 0 ? extent.minX : extent.minY;
    const double high = axis == 0 ? extent.maxX : extent.maxY;
    if (pick(p1) >= low && pick(p1) <= high && pick(p2) >= low && pick(p2) <= high) continue;
    const int n = Extrema(pick(p0), pick(p1), pick(p2), pick(p3), roots);
    for (int i = 0; i < n; ++i) {
      const double t = roots[i];
      extent.Add(CubicAt(p0.x, p1.x, p2.x, p3.x, t), CubicAt(p0.y, p1.y, p2.y, p3.y, t));
    }
  }
}

// Every anchor of a path is an end of one of its segments (or, alone on an
// open path, its one drawn point), so the finite anchors come first, in one
// cheap pass. Then only curves can reach further, and only where a
// direction point lies outside the extent so far; a straight segment's lie
// on its anchors, and for most curves of a long path none does, so no
// roots are needed.
void AddPathOneByOne(Extent& extent, const tl::ArtObject& path) {
  const std::span<const tl::SegmentRecord> segments = path.segments;
  const std::size_t n = segments.size();
  for (const tl::SegmentRecord& segment : segments)
    if (IsFinite(segment.anchor)) extent.Add(segment.anchor.x, segment.anchor.y);
  if (n < 2 && !path.closed) return;
  const std::size_t curves = path.closed ? n : n - 1;
  for (std::size_t k = 0; k < curves; ++k) {
    const tl::SegmentRecord& from = segments[k];
    const tl::SegmentRecord& to = segments[k + 1 < n ? k + 1 : 0];
    // Both tested, without a branch between them.
    const bool out_held = Holds(extent, from.out);
    const bool in_held = Holds(extent, to.in);
    if (out_held & in_held) continue;
    AddCurveBetweenEnds(extent, from.anchor, from.out, to.in, to.anchor);
  }
}

// The curve from `from` to `to`, one of whose direction points lies outside
// the box of its path's anchors: kept apart from the loop over the curves,
// which seldom comes here.
[[gnu::noinline]] void AddCurveBeyondAnchors(Extent& extent, const tl::SegmentRecord& from,
                                             const tl::SegmentRecord& to) {
  const bool out_held = Holds(extent, from.out);
  const bool in_held = Holds(extent, to.in);
  if (out_held & in_held) return;
  AddCurveBetweenEnds(extent, from.anchor, from.out, to.in, to.anchor);
}

// The same extent, faster when every anchor is finite (nearly always): the
// box of the anchors is taken in floats, whose minima and maxima are exact,
// and a curve whose two direction points lie inside that box, and so inside
// the extent so far, is passed over with float compares; any other goes to
// the test above. A direction point that is not a number may slip through
// the float test, but such a curve adds nothing there either.
void AddPath(Extent& extent, const tl::ArtObject& path) {
  const std::span<const tl::SegmentRecord> segments = path.segments;
  const std::size_t n = segments.size();
  if (n == 0) return;
  float x1 = segments[n - 1].anchor.x, y1 = segments[n - 1].anchor.y, x2 = x1, y2 = y1;
  // Sums of the coordinates: finite when every anchor is (a sum that
  // overflows only sends the path the slow way, to the same extent).
  float sumX = 0.0f, sumY = 0.0f;
  // From the last anchor back to the first, each one taking the place of an
  // equal minimum or maximum: of equal coordinates (0 and -0) the first one's
  // sign is kept, as the slow way keeps it, and the running minimum and
  // maximum need no copies.
  for (std::size_t k = n; k-- > 0;) {
    const tl::RealPoint& a = segments[k].anchor;
    sumX += a.x;
    sumY += a.y;
    x1 = std::min(a.x, x1);
    y1 = std::min(a.y, y1);
    x2 = std::max(a.x, x2);
    y2 = std::max(a.y, y2);
  }
  if (!std::isfinite(sumX) || !std::isfinite(sumY)) return AddPathOneByOne(extent, path);
  extent.Add(x1, y1);
  extent.Add(x2, y2);
  auto step = [&](const tl::SegmentRecord& from, const tl::SegmentRecord& to) {
    if (std::min(from.out.x, to.in.x) >= x1 && std::max(from.out.x, to.in.x) <= x2 &&
        std::min(from.out.y, to.in.y) >= y1 && std::max(from.out.y, to.in.y) <= y2) [[likely]]
      return;
    AddCurveBeyondAnchors(extent, from, to);
  };
  const tl::SegmentRecord* const first = segments.data();
  const tl::SegmentRecord* const last = first + (n - 1);
  for (const tl::SegmentRecord* from = first; from != last; ++from) step(from[0], from[1]);
  if (path.closed) step(*last, *first);
}

}  // namespace

tl::RealRect EmptyRect() {
  constexpr float inf = std::numeric_limits<float>::infinity();
  return {inf, inf, -inf, -inf};
}

bool IsEmptyRect(const tl::RealRect& rect) {
  constexpr float inf = std::numeric_limits<float>::infinity();
  return rect.x1 == inf && rect.y1 == inf && rect.x2 == -inf && rect.y2 == -inf;
}

namespace {

// std::fmin and std::fmax, inline: a NaN is passed over, and of two equal
// values (+0 and -0) the second is kept, as the C library's do. Called out
// of line, they took most of the time of a union, which a selection of many
// small paths asks for once a path.
float Lesser(float x, float y) { return x < y || y != y ? x : y; }
float Greater(float x, float y) { return x > y || y != y ? x : y; }

}  // namespace

tl::RealRect UnionOf(const tl::RealRect& a, const tl::RealRect& b) {
  if (IsEmptyRect(a) && IsEmptyRect(b)) return EmptyRect();
  if (IsEmptyRect(a)) return UnionOf(b, b);
  if (IsEmptyRect(b)) return UnionOf(a, a);
  // Corners in either order.
  return {Lesser(Lesser(a.x1, a.x2), Lesser(b.x1, b.x2)), Lesser(Lesser(a.y1, a.y2), Lesser(b.y1, b.y2)),
          Greater(Greater(a.x1, a.x2), Greater(b.x1, b.x2)), Greater(Greater(a.y1, a.y2), Greater(b.y1, b.y2))};
}

tl::RealRect ArtBounds(tl::ArtHandle art) {
  Extent extent;
  tl::ArtObject* from = FindArt(art);
  if (from == nullptr) throw std::invalid_argument("not art of the current document");
  ForEachArt(from, [&extent](const tl::ArtObject* each, int) {
    if (HoldsSegments(each->type)) AddPath(extent, *each);
  });
  if (extent.minX > extent.maxX) return EmptyRect();
  return {static_cast<float>(extent.minX), static_cast<float>(extent.minY), static_cast<float>(extent.maxX),
          static_cast<float>(extent.maxY)};
}

}  // namespace host
