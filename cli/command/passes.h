// The filter applied to the document: once, or with --until-square again and
// again as a host's "apply last filter" does (same parameters, no dialog)
// until no anchor moves farther than the tolerance.
#pragma once
#include <span>

#include "command/binding.h"
#include "command/context.h"

namespace tl::cli {

/// How the anchors moved in the last pass of --until-square.
struct PassMove {
  double largest = 0;  // the largest distance an anchor moved
  bool moved = false;  // some anchor moved farther than the tolerance and its own rounding
};

struct Passes {
  Outcome run;     // the last "AI Go"'s answer
  int count = 0;   // times the filter was applied
  PassMove last;   // with --until-square
};

/// Applies the filter to the selection in the host's document; `paths` are
/// the selected paths, whose anchors decide when --until-square may stop.
Passes ApplyPasses(RunContext& context, std::span<const BoundPath> paths);

/// Says how --until-square ended: square after N passes, or still moving.
void SayPasses(RunContext& context, const Passes& passes, const std::string& what);

}  // namespace tl::cli
