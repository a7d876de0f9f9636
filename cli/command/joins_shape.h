// Whether a placing of --keep-joins kept every shape: no closed shape lost
// its area or turned inside out, no segment came to lie on another (a fold,
// where they are consecutive), none collapsed to a point unless it was a
// snapped piece that had to shrink to keep its order; and, where one did not,
// which snaps give way.
#pragma once
#include <cstddef>
#include <vector>

#include "command/joins_place.h"
#include "command/joins_work.h"

namespace tl::cli::joins {

struct Trouble {
  std::vector<std::size_t> release;  // snaps to let go: their segments keep their angle
  std::vector<std::size_t> turn;     // snaps to put on their other axis (--square-all)
  std::vector<std::size_t> cut;      // joins to let go
  std::vector<std::size_t> hold;     // lines to keep as the run left them: nothing else can give way
  bool Empty() const { return release.empty() && turn.empty() && cut.empty() && hold.empty(); }
};

/// What broke a shape in `solution`, and what gives way for it: of the snaps
/// that tied the broken segments together, the most doubtful (Doubt). A snap
/// of a segment that was on its axis before the run never gives way; where
/// only such snaps and joins tie them, the joins on the ties go (T-junctions
/// first); where there are none, the lines are held. `reach` is how near two
/// segments lay before the run to count as lying on one another already.
/// With --square-all the most doubtful snap that has not turned yet first
/// turns to its other axis, and only where none can is one let go; and a
/// path that did not cross itself before the run may not after it.
Trouble FindTrouble(const Work& work, std::span<const Join> joins, const Restraint& restraint,
                    const Solution& solution, double reach);

}  // namespace tl::cli::joins
