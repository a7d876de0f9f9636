// What the run changed, path by path, for --report and --report=json.
//
// Angles are measured against the axes of the run: the page's in modes hv
// and collapse, the constrain angle, or the dominant axis the filter found
// (read from its tag and refined on the segments it put on that axis). A
// segment is on an axis when its anchors lie on one line along the axis, to
// within the rounding of 32-bit coordinates.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "command/binding.h"
#include "command/joins.h"
#include "tidyline/plugin_names.h"
#include "tidyline/segment.h"

namespace tl::cli {

struct PathReport {
  std::string id;       // of the element, or empty
  std::string element;  // "path", "rect", ...
  std::size_t line = 0;
  std::size_t column = 0;
  std::optional<std::size_t> subpath;  // 1-based, for a member of a compound path
  std::size_t anchors = 0;
  std::size_t segments = 0;  // lines between consecutive anchors, the closing one included
  std::size_t snapped = 0;   // segments off every axis before the run and on one after
  double largest_move = 0;   // largest distance an anchor moved, in document units
  // Largest angle in degrees by which a straight segment misses its nearest
  // axis, over the segments within 22.5 degrees of one (those farther off are
  // diagonals that the filter leaves alone); none when there is no such one.
  std::optional<double> worst_before;
  std::optional<double> worst_after;
  // With --keep-joins: the joins this path takes part in (for the total,
  // every join once), found before the run and holding after it.
  std::size_t joins_found = 0;
  std::size_t joins_kept = 0;
  // With --keep-joins: snaps of the run let go so that no shape folds,
  // flattens or turns inside out.
  std::size_t snaps_let_go = 0;
};

struct RunReport {
  std::int16_t mode = tl::kModeHorizontalVertical;
  double axis_degrees = 0;  // the axis the angles are measured against
  int passes = 1;           // times the filter was applied
  std::size_t left_out = 0; // elements left unselected as hidden or in a locked layer
  bool joins = false;       // --keep-joins counted the joins
  std::vector<PathReport> paths;
  PathReport total;  // counts and largest values over every path
};

/// The axis angle in degrees that a run of `mode` used: 0, the constrain
/// angle, or (dominant axis) the tag's angle refined on the paths' segments.
double RunAxis(std::int16_t mode, double constrain_angle, std::span<const BoundPath> paths);

/// Compares each straightened path's segments as read (still in `drawing`,
/// whose lines are counted: Drawing::IndexLines) with the host's, before
/// StoreResults; with `joins`, counts those of the paths too.
RunReport MeasureRun(std::int16_t mode, double axis_degrees, int passes, std::span<const BoundPath> paths,
                     const svg::Drawing& drawing, const JoinsOutcome* joins = nullptr);

/// The report of one object of --each, which the filter ran on alone.
struct ObjectReport {
  std::string object;  // <g id="block-7">, <path> at line 12
  RunReport run;
};

/// A table with a line per path and a total.
std::string FormatText(const RunReport& report);
/// The same as one JSON document.
std::string FormatJson(const RunReport& report);
/// For --each: a table per object, under its name; or one JSON document
/// {"objects": [{"object": name, ...as FormatJson...}, ...]}.
std::string FormatText(std::span<const ObjectReport> objects);
std::string FormatJson(std::span<const ObjectReport> objects);

/// How far `segment` (the line from a to b) misses its nearest axis of the
/// frame turned by `axis_degrees`, in degrees from 0 to 45; nullopt for a
/// line of length 0.
std::optional<double> MissAngle(tl::RealPoint a, tl::RealPoint b, double axis_degrees);

/// The angle in degrees, signed, in (-45, 45], by which the direction
/// (dx, dy) misses the nearest axis of the frame at `axis_degrees`.
double AxisOffset(double dx, double dy, double axis_degrees);

/// Each segment of a path of `count` anchors: from anchor i to anchor
/// i + 1, and from the last to the first when closed.
template <typename Visit>
void ForEachSegment(std::size_t count, bool closed, Visit visit) {
  if (count < 2) return;
  for (std::size_t i = 0; i + 1 < count; ++i) visit(i, i + 1);
  if (closed) visit(count - 1, 0);
}

}  // namespace tl::cli
