// --keep-joins: the command's own step after the plug-in's run, so that lines
// that met before still meet, and every segment the run put on an axis stays
// on it.
//
// The run decided the axis (read from its tag) and which segments snap (those
// it left on an axis). In that axis frame every promise ties one coordinate
// of two anchors: a snapped segment ties its ends' coordinate across the
// axis, a join both coordinates, a T-junction the end's coordinate across its
// wall to the wall's. Tied coordinates form groups, and the least movement
// from where the anchors were before the run puts each group at the mean of
// its members: the plug-in's own midpoint rule is the group of two.
//
// What does not move pins: an anchor of an unselected line that touches a
// selected one exactly (within the rounding of the file's numbers) puts the
// group there, so a door hinged on a wall stays on it; one that only nearly
// touches is let go, as it cannot come to meet the wall. Pins of one group
// that disagree are all let go. With --each, objects on the same axis are
// placed together; a join between objects on different axes is let go.
//
// Where the ties cannot all hold (a segment would collapse to a point, or
// turn around), the path keeps the plug-in's own result, with a warning
// naming it, and its joins are let go.
#pragma once
#include <cstddef>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "command/binding.h"
#include "svg/drawing.h"

namespace tl::cli {

/// One join found before the run, and whether it held after the step.
struct JoinRecord {
  const svg::ArtNode* a = nullptr;  // a selected path; the end of a T-junction
  const svg::ArtNode* b = nullptr;  // the other path, or null for an unselected one
  bool t_junction = false;
  bool kept = false;
};

struct JoinsOutcome {
  std::vector<JoinRecord> joins;
  std::unordered_set<const svg::ArtNode*>
      placed;  // the paths the step placed (not held as the run left them)
  // Per path: the snaps of the run let go, so that no shape folds, flattens
  // or turns inside out; those segments keep their angle.
  std::unordered_map<const svg::ArtNode*, std::size_t> snaps_let_go;
  std::vector<std::string> warnings;  // for a person, without "warning: "
};

/// Places the anchors of the selected `paths` (whose as-read segments are
/// still in their drawing nodes) after the run, in the host's document.
/// `axes` holds, per path, the axis in degrees of the run that straightened
/// it. `rounding` is that of the file's numbers (FileRounding); `tolerance`
/// widens "the same spot" between selected lines, in page units, beyond it.
/// `drawing`, whose lines are counted (Drawing::IndexLines), gives the
/// unselected lines and names the paths in warnings. `square_all`
/// (--square-all) holds every segment of the placed paths on an axis.
JoinsOutcome KeepJoins(const svg::Drawing& drawing, std::span<const BoundPath> paths,
                       std::span<const double> axes, double tolerance, double rounding, bool square_all = false);

}  // namespace tl::cli
