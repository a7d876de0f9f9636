#include "command/passes.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "host/document/document.h"
#include "maths/maths.h"

namespace tl::cli {

namespace {

void TakeSnapshot(std::span<const BoundPath> paths, std::vector<tl::RealPoint>& snapshot) {
  snapshot.clear();
  for (const BoundPath& path : paths)
    for (const tl::SegmentRecord& segment : host::PathSegments(path.art)) snapshot.push_back(segment.anchor);
}

// Compares the anchors with `snapshot` and refreshes it. A turn into the axis
// frame and back (modes 2 and 3) can shift an anchor by a few units in the
// last place of its coordinates on every pass: that is rounding, not
// movement, so a move counts only beyond about eight of those units.
PassMove MeasurePass(std::span<const BoundPath> paths, std::vector<tl::RealPoint>& snapshot, double tolerance) {
  PassMove pass;
  std::size_t at = 0;
  for (const BoundPath& path : paths) {
    for (const tl::SegmentRecord& segment : host::PathSegments(path.art)) {
      tl::RealPoint& was = snapshot[at++];
      const double move = maths::Hypot(double{segment.anchor.x} - was.x, double{segment.anchor.y} - was.y);
      pass.largest = std::max(pass.largest, move);
      if (!pass.moved && move > tolerance) {
        const double size = std::max({1.0, std::fabs(double{was.x}), std::fabs(double{was.y})});
        pass.moved = move > std::ldexp(size, -20);
      }
      was = segment.anchor;
    }
  }
  return pass;
}

}  // namespace

Passes ApplyPasses(RunContext& context, std::span<const BoundPath> paths) {
  const Options& options = context.options;
  std::vector<tl::RealPoint> snapshot;
  if (options.until_square) TakeSnapshot(paths, snapshot);
  Passes passes;
  passes.run = context.session.Apply();
  passes.count = 1;
  while (passes.run.ok() && options.until_square) {
    passes.last = MeasurePass(paths, snapshot, options.square_tolerance);
    if (!passes.last.moved || passes.count >= options.max_passes) break;
    context.Stage(fmt::format("straightening, pass {}", passes.count + 1), 0.5, 0.72);
    passes.run = context.session.Apply();
    ++passes.count;
  }
  return passes;
}

void SayPasses(RunContext& context, const Passes& passes, const std::string& what) {
  if (!context.options.until_square || !passes.run.ok()) return;
  if (!passes.last.moved)
    context.Say("tidyline: {}square after {} pass{}\n", what, passes.count, passes.count == 1 ? "" : "es");
  else
    context.Say("tidyline: warning: {}stopped after {} passes; the last still moved an anchor by {:.6g}\n", what,
                passes.count, passes.last.largest);
}

}  // namespace tl::cli
