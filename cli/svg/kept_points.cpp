#include "svg/kept_points.h"

#include <cstddef>

namespace tl::svg {

namespace {

// Segments steeper than this against both axes of the frame (tan 24 degrees)
// are diagonals the run never snaps; a point put back by rounding cannot turn
// one into a segment the run would have snapped.
constexpr double kWithinReach = 0.4452;

bool NearAxis(const AxisSpan& span) { return span.off <= kWithinReach * span.along; }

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
  // The angles compared through their tangents, off / along, without a division.
  return kept.off * run.along <= (run.off + slack) * kept.along;
}

}  // namespace

bool KeepAnchors(std::span<const tl::RealPoint> now, std::span<const tl::RealPoint> was, bool closed,
                 const AxisFrame& frame, double slack, std::vector<std::uint8_t>& keep) {
  const std::size_t n = now.size();
  // The segments of the subpath: (i, i + 1), and (n - 1, 0) when closed.
  auto next = [&](std::size_t i) { return i + 1 < n ? i + 1 : 0; };
  const std::size_t segments = n < 2 ? 0 : (closed ? n : n - 1);

  bool all = true;
  for (std::size_t i = 0; i < n && all; ++i) all = keep[i] != 0;
  if (all) {
    bool stands = true;
    for (std::size_t i = 0; i < segments && stands; ++i)
      stands = NoFartherOff(now[i], now[next(i)], was[i], was[next(i)], frame, slack);
    if (stands) return true;
  }

  // One anchor at a time, against its neighbours as decided so far: each
  // segment is judged again when its second end is put back.
  all = true;
  std::vector<tl::RealPoint> placed(now.begin(), now.end());
  for (std::size_t i = 0; i < n; ++i) {
    if (!keep[i]) {
      all = false;
      continue;
    }
    placed[i] = was[i];
    bool stands = true;
    if (i + 1 < n || closed) {
      const std::size_t j = next(i);
      if (j != i) stands = NoFartherOff(now[i], now[j], placed[i], placed[j], frame, 0);
    }
    if (stands && (i > 0 || closed)) {
      const std::size_t h = i > 0 ? i - 1 : n - 1;
      if (h != i) stands = NoFartherOff(now[h], now[i], placed[h], placed[i], frame, 0);
    }
    if (!stands) {
      placed[i] = now[i];
      keep[i] = 0;
      all = false;
    }
  }
  return all;
}

}  // namespace tl::svg
