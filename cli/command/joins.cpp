#include "command/joins.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <unordered_set>

#include "command/join_finder.h"
#include "command/joins_place.h"
#include "command/joins_shape.h"
#include "command/joins_work.h"
#include "host/document/document.h"
#include "maths/maths.h"

namespace tl::cli {

std::string joins::Work::Name(std::size_t line) const {
  return Describe(BoundPath{const_cast<svg::ArtNode*>(nodes[line]), nullptr}, *drawing);
}

namespace {

using joins::FromReal;
using joins::Work;

void AddUnselected(const svg::ArtNode& node, const std::unordered_set<const svg::ArtNode*>& selected,
                   const svg::Drawing& drawing, Work& work) {
  if (node.kind == svg::ArtKind::kPath) {
    if (selected.contains(&node)) return;
    Polyline line;
    line.closed = node.closed;
    line.anchors.reserve(node.segments.size());
    for (const tl::SegmentRecord& s : node.segments) line.anchors.push_back(FromReal(s.anchor));
    work.lines.push_back(std::move(line));
    work.frames.emplace_back();
    work.nodes.push_back(&node);
    return;
  }
  for (const svg::ArtNode& child : node.children) AddUnselected(child, selected, drawing, work);
}

// How far a join is from holding with the anchors at `at`: the distance
// between its two anchors, or of the end from its wall's line (infinite when
// it is past the wall's ends); and the rounding of 32-bit coordinates there.
template <typename At>
std::pair<double, double> Gap(const Join& j, const Work& work, At at) {
  const PagePoint a = at(j.a);
  if (!j.t_junction) {
    const PagePoint b = at(j.b);
    return {maths::Hypot(a.x - b.x, a.y - b.y), RoundingAt(a, b)};
  }
  const PagePoint w0 = at(j.b);
  const PagePoint w1 = at(joins::WallEnd(j, work));
  const double dx = w1.x - w0.x;
  const double dy = w1.y - w0.y;
  const double length = maths::Hypot(dx, dy);
  const double rounding = std::max(RoundingAt(a, w0), RoundingAt(a, w1));
  if (length == 0) return {maths::Hypot(a.x - w0.x, a.y - w0.y), rounding};
  const double across = std::fabs((a.x - w0.x) * dy - (a.y - w0.y) * dx) / length;
  const double along = ((a.x - w0.x) * dx + (a.y - w0.y) * dy) / length;
  const bool inside = along >= -rounding && along <= length + rounding;
  return {inside ? across : std::numeric_limits<double>::infinity(), rounding};
}

// Where an anchor now is: placed, where the run left it, or (unselected)
// where it was.
PagePoint Now(AnchorRef r, const joins::Solution& solution, const Work& work) {
  if (r.line >= work.Selected()) return work.lines[r.line].anchors[r.index];
  return FromReal(solution.placed[r.line] ? solution.Page(r.line)[r.index] : work.After(r.line)[r.index]);
}

// Whether a join holds where the anchors now are: exactly, to within the
// rounding of 32-bit coordinates on the page; or, for one that held within
// the rounding of the file's numbers before the run (for an end on a wall,
// that of the three points), no less closely than then (a join the run had
// no cause to move, such as an end on a diagonal).
bool Holds(const Join& j, const joins::Solution& solution, const Work& work, double file_rounding) {
  const auto [after, rounding] = Gap(j, work, [&](AnchorRef r) { return Now(r, solution, work); });
  if (after <= rounding) return true;
  auto was = [&](AnchorRef r) { return work.lines[r.line].anchors[r.index]; };
  const double before = Gap(j, work, was).first;
  const double reach = j.t_junction
                           ? OnSegmentReach(file_rounding, was(j.a), was(j.b), was(joins::WallEnd(j, work)))
                           : file_rounding;
  return before <= reach && after <= before + rounding;
}

// What the step works on, gathered from the selected paths (as read and as
// the run left them) and the unselected lines of the drawing.
Work Gather(const svg::Drawing& drawing, std::span<const BoundPath> paths, std::span<const double> axes,
            bool square_all) {
  Work work;
  work.square_all = square_all;
  work.drawing = &drawing;
  std::unordered_set<const svg::ArtNode*> selected;
  for (std::size_t p = 0; p < paths.size(); ++p) {
    const BoundPath& path = paths[p];
    selected.insert(path.node);
    const auto after = host::PathSegments(path.art);
    Polyline line;
    line.closed = path.node->closed;
    line.anchors.reserve(path.node->segments.size());
    for (const tl::SegmentRecord& s : path.node->segments) line.anchors.push_back(FromReal(s.anchor));
    // A path the run did not straighten, or whose anchors it did not keep one
    // for one, is held as the run left it.
    line.movable = WasStraightened(path) && after.size() == line.anchors.size() &&
                   host::IsClosed(path.art) == line.closed;
    for (const tl::SegmentRecord& s : after) work.after.push_back(s.anchor);
    work.after_start.push_back(work.after.size());
    work.lines.push_back(std::move(line));
    work.frames.push_back(joins::MakeFrame(axes[p]));
    work.nodes.push_back(path.node);
  }
  AddUnselected(drawing.root(), selected, drawing, work);
  work.first_variable.push_back(0);
  for (const Polyline& line : work.lines)
    work.first_variable.push_back(work.first_variable.back() + 2 * line.anchors.size());
  joins::FindSnaps(work);
  return work;
}

// Lets go what `trouble` asks to: its snaps; where none give way, its
// joins; where nothing else does, its lines keep the plug-in's own result.
void GiveWay(Work& work, const joins::Trouble& trouble, joins::Restraint& restraint, JoinsOutcome& outcome) {
  for (std::size_t s : trouble.release) restraint.released[s] = true;
  for (std::size_t s : trouble.turn) joins::TurnSnap(work, s);
  // Squaring all turns many snaps that may mend what a join's cut would:
  // joins are cut only in a pass where no snap gives way.
  const bool snaps_gave_way = !trouble.release.empty() || !trouble.turn.empty();
  if (work.square_all && snaps_gave_way) return;
  for (std::size_t j : trouble.cut) restraint.cut[j] = true;
  // A line is held only when nothing else gives way: what does may mend
  // the shape that would have held it.
  if (snaps_gave_way || !trouble.cut.empty()) return;
  for (std::size_t l : trouble.hold) {
    if (restraint.held[l]) continue;
    restraint.held[l] = true;
    outcome.warnings.push_back(
        fmt::format("{}: its joins cannot all hold without folding or flattening a shape; "
                    "it keeps the plug-in's own result",
                    work.Name(l)));
  }
}

// Per selected line, its group: the lines that joins tie together, by the
// least of them. A placing of one group never moves another's lines.
std::vector<std::size_t> LineGroups(const Work& work, std::span<const Join> joins) {
  joins::UnionFind groups(work.Selected());
  for (const Join& j : joins)
    if (j.a.line < work.Selected() && j.b.line < work.Selected()) groups.Union(j.a.line, j.b.line);
  std::vector<std::size_t> group(work.Selected());
  for (std::size_t l = 0; l < group.size(); ++l) group[l] = groups.Find(l);
  return group;
}

// Per selected line, whether its group has a line that `trouble` names:
// the groups to place again. The others found nothing wrong, and what the
// trouble lets go does not touch them.
std::vector<bool> Troubled(const Work& work, std::span<const Join> joins, const std::vector<std::size_t>& group,
                           const joins::Trouble& trouble) {
  std::vector<bool> troubled(work.Selected(), false);
  auto mark = [&](std::size_t line) {
    if (line < work.Selected()) troubled[group[line]] = true;
  };
  for (std::size_t s : trouble.release) mark(work.snaps[s].line);
  for (std::size_t s : trouble.turn) mark(work.snaps[s].line);
  for (std::size_t j : trouble.cut) {
    mark(joins[j].a.line);
    mark(joins[j].b.line);
  }
  for (std::size_t l : trouble.hold) mark(l);
  std::vector<bool> again(work.Selected());
  for (std::size_t l = 0; l < again.size(); ++l) again[l] = troubled[group[l]];
  return again;
}

// Places the lines; where a shape breaks, its most doubtful snaps give way
// (or, where none can, its lines keep the plug-in's own result) and the
// groups of lines where something broke are placed again, until every
// shape holds.
joins::Solution PlaceAll(Work& work, std::span<const Join> joins, double rounding, double tolerance,
                         joins::Restraint& restraint, JoinsOutcome& outcome) {
  restraint.released.assign(work.snaps.size(), false);
  restraint.held.assign(work.Selected(), false);
  restraint.cut.assign(joins.size(), false);
  // Two segments lay on one another before the run when an end of one was
  // as near the other as it may be to be on it: the rounding of three
  // printed points, or the tolerance.
  const double reach = std::max(2 * rounding, tolerance);
  const std::vector<std::size_t> group = LineGroups(work, joins);
  joins::Solution solution = joins::Solve(work, joins, restraint, rounding);
  bool again = false;
  for (;;) {
    const joins::Trouble trouble = joins::FindTrouble(work, joins, restraint, solution, reach);
    if (trouble.Empty()) break;
    GiveWay(work, trouble, restraint, outcome);
    joins::SolveAgain(work, joins, restraint, rounding, Troubled(work, joins, group, trouble), solution);
    again = true;
  }
  // A placing again warns only of the pins of the lines it placed: the
  // warnings of all pins are those of one placing of every line.
  if (again && solution.pinned) solution = joins::Solve(work, joins, restraint, rounding);
  outcome.warnings.insert(outcome.warnings.end(), solution.warnings.begin(), solution.warnings.end());
  return solution;
}

// Puts the placed anchors into the host's document.
void Store(std::span<const BoundPath> paths, const joins::Solution& solution, JoinsOutcome& outcome) {
  outcome.placed.reserve(paths.size());
  std::vector<tl::SegmentRecord> segments;  // one buffer for every path
  for (std::size_t p = 0; p < paths.size(); ++p) {
    if (!solution.placed[p]) continue;
    const std::span<const tl::RealPoint> now = solution.Page(p);
    outcome.placed.insert(paths[p].node);
    segments.assign(host::PathSegments(paths[p].art).begin(), host::PathSegments(paths[p].art).end());
    for (std::size_t i = 0; i < segments.size(); ++i)
      segments[i].anchor = segments[i].in = segments[i].out = now[i];
    host::SetPathSegments(paths[p].art, segments);
  }
}

// A record of each join a person would count, and whether it held.
void Record(std::span<const Join> joins, std::size_t selected, const Work& work,
            const joins::Solution& solution, double rounding, JoinsOutcome& outcome) {
  for (const Join& j : joins) {
    if (j.same_segment) continue;
    JoinRecord record;
    // The selected line first, so that a record always names one.
    const bool swap = j.a.line >= selected;
    record.a = work.nodes[swap ? j.b.line : j.a.line];
    const std::size_t other = swap ? j.a.line : j.b.line;
    record.b = other < selected ? work.nodes[other] : nullptr;
    record.t_junction = j.t_junction;
    record.kept = Holds(j, solution, work, rounding);
    outcome.joins.push_back(record);
  }
}

std::string Count(std::size_t n, const char* one, const char* many) {
  return fmt::format("{} {}", n, n == 1 ? one : many);
}

// One warning per path that gave anything up: the snaps let go to keep its
// shape, and the joins it takes part in that do not hold.
void Warn(std::span<const BoundPath> paths, const Work& work, const joins::Restraint& restraint,
          JoinsOutcome& outcome) {
  for (std::size_t s = 0; s < work.snaps.size(); ++s)
    if (restraint.released[s]) ++outcome.snaps_let_go[work.nodes[work.snaps[s].line]];
  std::unordered_map<const svg::ArtNode*, std::size_t> lost;
  for (const JoinRecord& record : outcome.joins) {
    if (record.kept) continue;
    ++lost[record.a];
    if (record.b != nullptr && record.b != record.a) ++lost[record.b];
  }
  for (std::size_t p = 0; p < paths.size(); ++p) {
    const svg::ArtNode* node = paths[p].node;
    const auto snaps = outcome.snaps_let_go.find(node);
    const auto joins = lost.find(node);
    std::vector<std::string> parts;
    if (snaps != outcome.snaps_let_go.end())
      parts.push_back(Count(snaps->second, "snap", "snaps") + " let go to keep its shape");
    if (joins != lost.end()) parts.push_back(Count(joins->second, "join", "joins") + " let go");
    if (parts.empty()) continue;
    outcome.warnings.push_back(fmt::format("{}: {}", work.Name(p), fmt::join(parts, "; ")));
  }
}

}  // namespace

JoinsOutcome KeepJoins(const svg::Drawing& drawing, std::span<const BoundPath> paths,
                       std::span<const double> axes, double tolerance, double rounding, bool square_all) {
  Work work = Gather(drawing, paths, axes, square_all);
  const std::vector<Join> joins = FindJoins(work.lines, tolerance, rounding);
  joins::AddWallPieces(work, joins);
  JoinsOutcome outcome;
  joins::Restraint restraint;
  const joins::Solution solution = PlaceAll(work, joins, rounding, tolerance, restraint, outcome);
  Store(paths, solution, outcome);
  Record(joins, paths.size(), work, solution, rounding, outcome);
  Warn(paths, work, restraint, outcome);
  return outcome;
}

}  // namespace tl::cli
