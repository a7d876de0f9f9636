#include "svg/kept_points.h"

#include <cstddef>

namespace tl::svg {

namespace {

// Segments steeper than this against both axes of the frame (tan 24 degrees)
// are diagonals the run never snaps; a point put back by rounding cannot turn
// one into a segment the run would have snapped.
constexpr double kWithinReach = 0.4452;

bool NearAxis(const AxisSpan& span) { return span.off <= kWithinReach * span.along; }

// Within 22.5 degrees of an axis (tan 22.5 = sqrt 2 - 1): a segment the run
// snaps, and the report measures.
bool WithinSnapRange(const AxisSpan& span) { return span.off < 0.41421356237309503 * span.along; }

// True when the segment from `a` to `b`, which the run left from `ra` to
// `rb`, misses its axis by no more than the run's segment does, but for
// `slack` on the page, and stays on an axis the run put it on.
bool NoFartherOff(tl::RealPoint ra, tl::RealPoint rb, tl::RealPoint a, tl::RealPoint b, const AxisFrame& frame,
                  double slack) {
  if (ra.x == a.x && ra.y == a.y && rb.x == b.x && rb.y == b.y) return true;
  const AxisSpan run = SpanOf(ra, rb, frame);
  const AxisSpan kept = SpanOf(a, b, frame);
  if (!NearAxis(run) && !NearAxis(kept)) return true;
  if (OnAxis(ra, rb, frame) && !OnAxis(a, b, frame)) return false;
  // A diagonal the run left must not become a segment the report measures.
  if (WithinSnapRange(kept) && !WithinSnapRange(run)) return false;
  // The angles compared through their tangents, off / along, without a division.
  return kept.off * run.along <= (run.off + slack) * kept.along;
}

}  // namespace

bool StandsAsRead(std::span<const tl::RealPoint> now, std::span<const tl::RealPoint> was, bool closed,
                  const AxisFrame& frame, double slack) {
  const std::size_t n = now.size();
  const std::size_t segments = n < 2 ? 0 : (closed ? n : n - 1);
  for (std::size_t i = 0; i < segments; ++i) {
    const std::size_t j = i + 1 < n ? i + 1 : 0;
    if (!NoFartherOff(now[i], now[j], was[i], was[j], frame, slack)) return false;
  }
  return true;
}

bool KeepAnchors(std::span<const tl::RealPoint> now, std::span<const tl::RealPoint> was, bool closed,
                 const AxisFrame& frame, std::vector<std::uint8_t>& keep) {
  const std::size_t n = now.size();
  auto next = [&](std::size_t i) { return i + 1 < n ? i + 1 : 0; };
  auto previous = [&](std::size_t i) { return i > 0 ? i - 1 : n - 1; };
  bool all = true;
  for (std::size_t i = 0; i < n; ++i) all = all && keep[i] != 0;

  // Anchor i, as placed, takes neither of its segments farther off its axis.
  std::vector<tl::RealPoint> placed(now.begin(), now.end());
  auto stands = [&](std::size_t i) {
    if ((i + 1 < n || closed) && next(i) != i &&
        !NoFartherOff(now[i], now[next(i)], placed[i], placed[next(i)], frame, 0))
      return false;
    return !((i > 0 || closed) && previous(i) != i &&
             !NoFartherOff(now[previous(i)], now[i], placed[previous(i)], placed[i], frame, 0));
  };
  // Runs of consecutive anchors within rounding, each bounded by anchors that
  // stay where the run put them (a closed subpath's run may wrap around).
  std::size_t start = 0;
  if (closed && !all) {
    while (keep[previous(start)]) start = next(start);
  }
  std::vector<std::size_t> run;
  for (std::size_t step = 0; step <= n; ++step) {
    const std::size_t i = (start + step) % (n == 0 ? 1 : n);
    if (step < n && keep[i]) {
      run.push_back(i);
      continue;
    }
    if (run.empty()) continue;
    // Anchors that drifted as one go back together: one at a time, each
    // would tilt the segment to its neighbour. Otherwise each goes back on
    // its own where it can.
    for (const std::size_t k : run) placed[k] = was[k];
    bool together = true;
    for (const std::size_t k : run) together = together && stands(k);
    if (!together) {
      for (const std::size_t k : run) placed[k] = now[k];
      for (const std::size_t k : run) {
        placed[k] = was[k];
        if (!stands(k)) {
          placed[k] = now[k];
          keep[k] = 0;
          all = false;
        }
      }
    }
    run.clear();
  }
  return all;
}

}  // namespace tl::svg
