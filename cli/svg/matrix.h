// Affine maps in double precision: x' = a*x + c*y + e, y' = b*x + d*y + f,
// the order of SVG's matrix(a b c d e f).
#pragma once
#include <cmath>
#include <optional>

namespace tl::svg {

struct Point2 {
  double x = 0;
  double y = 0;
};

struct Affine {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

  bool IsIdentity() const { return a == 1 && b == 0 && c == 0 && d == 1 && e == 0 && f == 0; }

  Point2 Apply(Point2 p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }

  /// The map that applies `inner` first, then this one.
  Affine Then(const Affine& inner) const {
    return {a * inner.a + c * inner.b,     b * inner.a + d * inner.b,
            a * inner.c + c * inner.d,     b * inner.c + d * inner.d,
            a * inner.e + c * inner.f + e, b * inner.e + d * inner.f + f};
  }

  /// The inverse, or nothing when the map squashes the plane onto a line
  /// or a point (or its entries are not finite).
  std::optional<Affine> Inverse() const {
    double det = a * d - b * c;
    if (!std::isfinite(det) || det == 0) return std::nullopt;
    // A determinant that is tiny next to the entries is as good as zero:
    // the inverse would blow rounding noise up past any use.
    double scale = std::fmax(std::fmax(std::fabs(a), std::fabs(b)), std::fmax(std::fabs(c), std::fabs(d)));
    if (std::fabs(det) <= scale * scale * 1e-12) return std::nullopt;
    Affine inv{d / det, -b / det, -c / det, a / det, 0, 0};
    inv.e = -(inv.a * e + inv.c * f);
    inv.f = -(inv.b * e + inv.d * f);
    if (!std::isfinite(inv.a) || !std::isfinite(inv.b) || !std::isfinite(inv.c) ||
        !std::isfinite(inv.d) || !std::isfinite(inv.e) || !std::isfinite(inv.f)) {
      return std::nullopt;
    }
    return inv;
  }
};

}  // namespace tl::svg
