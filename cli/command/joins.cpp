#include "command/joins.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>
#include <cmath>
#include <numeric>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "command/join_finder.h"
#include "host/document/document.h"
#include "maths/maths.h"

namespace tl::cli {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Turning between the page and an axis frame, in double precision.
struct Frame {
  double degrees = 0;
  double cos = 1;
  double sin = 0;
};

Frame MakeFrame(double degrees) {
  if (degrees == 0) return {};
  return {degrees, maths::Cos(degrees * kPi / 180.0), maths::Sin(degrees * kPi / 180.0)};
}

// Coordinate 0 runs along the axis, 1 across it.
PagePoint ToFrame(const Frame& f, PagePoint p) { return {p.x * f.cos + p.y * f.sin, -p.x * f.sin + p.y * f.cos}; }
PagePoint ToPage(const Frame& f, PagePoint q) { return {q.x * f.cos - q.y * f.sin, q.x * f.sin + q.y * f.cos}; }
double Coordinate(PagePoint q, int c) { return c == 0 ? q.x : q.y; }

PagePoint FromReal(tl::RealPoint p) { return {p.x, p.y}; }

class UnionFind {
 public:
  explicit UnionFind(std::size_t size) : parent_(size) { std::iota(parent_.begin(), parent_.end(), std::size_t{0}); }
  std::size_t Find(std::size_t v) {
    while (parent_[v] != v) v = parent_[v] = parent_[parent_[v]];
    return v;
  }
  void Union(std::size_t a, std::size_t b) {
    a = Find(a);
    b = Find(b);
    if (a != b) parent_[std::max(a, b)] = std::min(a, b);
  }

 private:
  std::vector<std::size_t> parent_;
};

// A segment the run left on an axis of its frame: its ends share the other
// coordinate, and it runs along `coordinate` (0 along the axis, 1 across) in
// the direction it had.
struct Snap {
  std::size_t line;
  std::size_t from;
  std::size_t to;
  int across;  // the coordinate its ends share
  bool forward;
};

// What the step works on: the lines, where the run left them, their frames
// and their names.
struct Work {
  std::vector<Polyline> lines;                     // selected first, in the order of `paths`
  std::vector<std::vector<tl::RealPoint>> after;   // the run's anchors of each selected line
  std::vector<Frame> frames;                       // of each selected line
  std::vector<const svg::ArtNode*> nodes;          // each line's drawing node
  std::vector<std::string> names;                  // each line's name for a person
  std::vector<std::size_t> first_variable;         // two variables per anchor, from here
  std::vector<Snap> snaps;
  std::unordered_map<std::uint64_t, std::size_t> snap_at;  // (line, from) to its snap
};

std::uint64_t SegmentKey(std::size_t line, std::size_t from) { return (std::uint64_t{line} << 32) ^ from; }

// The second anchor of the wall a T-junction's end lies on.
AnchorRef WallEnd(const Join& j, const Work& work) { return {j.b.line, NextAnchor(work.lines[j.b.line], j.b.index)}; }

std::string Name(const svg::ArtNode& node, const svg::Drawing& drawing) {
  return Describe(BoundPath{const_cast<svg::ArtNode*>(&node), nullptr}, drawing);
}

void AddUnselected(const svg::ArtNode& node, const std::unordered_set<const svg::ArtNode*>& selected,
                   const svg::Drawing& drawing, Work& work) {
  if (node.kind == svg::ArtKind::kPath) {
    if (selected.contains(&node)) return;
    Polyline line;
    line.closed = node.closed;
    for (const tl::SegmentRecord& s : node.segments) line.anchors.push_back(FromReal(s.anchor));
    work.lines.push_back(std::move(line));
    work.nodes.push_back(&node);
    work.names.push_back(Name(node, drawing));
    return;
  }
  for (const svg::ArtNode& child : node.children) AddUnselected(child, selected, drawing, work);
}

// The axis of the frame within 22.5 degrees of which `d` runs, as the
// plug-in decides it: 1 along, 0 across (the coordinate its ends share once
// snapped), or -1 for neither.
int Sector(PagePoint d) {
  if (d.x == 0 && d.y == 0) return -1;
  double degrees = maths::Atan2(d.y, d.x) * 180.0 / kPi;
  if (degrees < 0) degrees += 180.0;
  if (degrees < 22.5 || degrees >= 157.5) return 1;
  if (degrees >= 67.5 && degrees < 112.5) return 0;
  return -1;
}

// The segments of each movable line that the run put on an axis of its
// frame: those it left there, to within the rounding of 32-bit coordinates,
// and those within 22.5 degrees of the same axis before and after it. One
// pass snaps each pair about its own midpoint in turn, so in a run of nearly
// collinear segments the next pair takes the shared anchor off again.
void FindSnaps(Work& work) {
  for (std::size_t l = 0; l < work.after.size(); ++l) {
    const Polyline& line = work.lines[l];
    if (!line.movable) continue;
    const auto& after = work.after[l];
    for (std::size_t i = 0; i < after.size(); ++i) {
      const std::size_t j = NextAnchor(line, i);
      if (j >= after.size()) continue;
      const PagePoint a = FromReal(after[i]);
      const PagePoint b = FromReal(after[j]);
      const PagePoint d = ToFrame(work.frames[l], {b.x - a.x, b.y - a.y});
      const double rounding = RoundingAt(a, b);
      if (!std::isfinite(d.x) || !std::isfinite(d.y)) continue;
      std::optional<Snap> snap;
      if (std::fabs(d.y) <= rounding && std::fabs(d.x) > rounding) snap = Snap{l, i, j, 1, d.x > 0};
      if (std::fabs(d.x) <= rounding && std::fabs(d.y) > rounding) snap = Snap{l, i, j, 0, d.y > 0};
      const PagePoint was = ToFrame(work.frames[l], {line.anchors[j].x - line.anchors[i].x,
                                                    line.anchors[j].y - line.anchors[i].y});
      const int sector = Sector(d);
      if (!snap && sector >= 0 && Sector(was) == sector) snap = Snap{l, i, j, sector, (sector == 1 ? d.x : d.y) > 0};
      if (!snap) continue;
      work.snap_at[SegmentKey(l, i)] = work.snaps.size();
      work.snaps.push_back(*snap);
    }
  }
}

struct Placement {
  std::vector<std::vector<tl::RealPoint>> anchors;  // per selected line; empty when it is not placed
  std::vector<std::string> warnings;
};

// An unselected anchor that puts one coordinate of a selected one where it is.
struct Pin {
  std::size_t variable;
  double value;
  std::size_t line;
};

// Which lines the placing moves, and the names of their coordinates.
struct Scope {
  const Work& work;
  const std::vector<bool>& held;

  std::size_t Selected() const { return work.after.size(); }
  bool Live(std::size_t l) const { return l < Selected() && work.lines[l].movable && !held[l]; }
  bool Fixed(std::size_t l) const { return !work.lines[l].movable; }
  std::size_t Var(AnchorRef r, int c) const {
    return work.first_variable[r.line] + 2 * r.index + static_cast<std::size_t>(c);
  }
  PagePoint Before(AnchorRef r) const { return work.lines[r.line].anchors[r.index]; }
  bool SameFrame(std::size_t a, std::size_t b) const { return work.frames[a].degrees == work.frames[b].degrees; }
};

// Ties the coordinates that the snapped segments and the joins hold together,
// and collects the pins of the unselected lines.
void Tie(const Scope& scope, std::span<const Join> joins, UnionFind& groups, std::vector<Pin>& pins) {
  const Work& work = scope.work;
  for (const Snap& s : work.snaps)
    if (scope.Live(s.line)) groups.Union(scope.Var({s.line, s.from}, s.across), scope.Var({s.line, s.to}, s.across));
  for (const Join& j : joins) {
    if (!j.t_junction) {
      if (scope.Live(j.a.line) && scope.Live(j.b.line) && scope.SameFrame(j.a.line, j.b.line)) {
        for (int c = 0; c < 2; ++c) groups.Union(scope.Var(j.a, c), scope.Var(j.b, c));
      } else {
        for (auto [m, f] : {std::pair{j.a, j.b}, std::pair{j.b, j.a}}) {
          if (!scope.Live(m.line) || !scope.Fixed(f.line)) continue;
          const PagePoint q = ToFrame(work.frames[m.line], scope.Before(f));
          for (int c = 0; c < 2; ++c) pins.push_back({scope.Var(m, c), Coordinate(q, c), f.line});
        }
      }
      continue;
    }
    const auto found = work.snap_at.find(SegmentKey(j.b.line, j.b.index));
    if (found == work.snap_at.end() || !scope.Live(j.b.line)) continue;  // a wall off every axis: let go
    const int c = work.snaps[found->second].across;
    if (scope.Live(j.a.line) && scope.SameFrame(j.a.line, j.b.line))
      groups.Union(scope.Var(j.a, c), scope.Var(j.b, c));
    else if (scope.Fixed(j.a.line))
      pins.push_back({scope.Var(j.b, c), Coordinate(ToFrame(work.frames[j.b.line], scope.Before(j.a)), c), j.a.line});
  }
}

// Per group (by its root): the sum of where its members were, how many there
// are, and a line that has one.
struct Means {
  std::vector<double> sum;
  std::vector<std::size_t> members;
  std::vector<std::size_t> line_of;
};

Means GroupMeans(const Scope& scope, UnionFind& groups) {
  const Work& work = scope.work;
  const std::size_t count = work.first_variable.back();
  Means means{std::vector<double>(count, 0), std::vector<std::size_t>(count, 0), std::vector<std::size_t>(count, 0)};
  for (std::size_t l = 0; l < scope.Selected(); ++l) {
    if (!scope.Live(l)) continue;
    for (std::size_t i = 0; i < work.lines[l].anchors.size(); ++i) {
      const PagePoint q = ToFrame(work.frames[l], work.lines[l].anchors[i]);
      for (int c = 0; c < 2; ++c) {
        const std::size_t root = groups.Find(scope.Var({l, i}, c));
        means.sum[root] += Coordinate(q, c);
        ++means.members[root];
        means.line_of[root] = l;
      }
    }
  }
  return means;
}

// Where the pins put each pinned group: the mean of its pins where they
// agree, to within the rounding; pins that disagree are all let go, with a
// warning naming the unselected lines.
std::vector<std::optional<double>> PinnedPlaces(const Scope& scope, std::span<const Pin> pins, UnionFind& groups,
                                                const Means& means, double rounding,
                                                std::vector<std::string>& warnings) {
  const Work& work = scope.work;
  std::unordered_map<std::size_t, std::vector<const Pin*>> pinned;
  for (const Pin& pin : pins) pinned[groups.Find(pin.variable)].push_back(&pin);
  std::vector<std::optional<double>> place(work.first_variable.back());
  for (const auto& [root, list] : pinned) {
    double low = list.front()->value;
    double high = low;
    double total = 0;
    for (const Pin* pin : list) {
      low = std::min(low, pin->value);
      high = std::max(high, pin->value);
      total += pin->value;
    }
    if (high - low <= std::max(rounding, std::ldexp(std::max({1.0, std::fabs(low), std::fabs(high)}), -20))) {
      place[root] = total / static_cast<double>(list.size());
      continue;
    }
    std::vector<std::string> names;
    for (const Pin* pin : list)
      if (std::find(names.begin(), names.end(), work.names[pin->line]) == names.end()) names.push_back(work.names[pin->line]);
    std::string who;
    for (std::size_t n = 0; n < names.size(); ++n) who += (n == 0 ? "" : n + 1 == names.size() ? " and " : ", ") + names[n];
    warnings.push_back(fmt::format("{}: unselected {} touch{} it where no one straight line can; "
                                   "those joins are let go",
                                   work.names[means.line_of[root]], who, names.size() == 1 ? "es" : ""));
  }
  return place;
}

// The anchors of the live lines, each coordinate at its group's place.
void PlaceAnchors(const Scope& scope, UnionFind& groups, const Means& means,
                  const std::vector<std::optional<double>>& pinned, Placement& placement) {
  const Work& work = scope.work;
  placement.anchors.resize(scope.Selected());
  for (std::size_t l = 0; l < scope.Selected(); ++l) {
    if (!scope.Live(l)) continue;
    const Polyline& line = work.lines[l];
    std::vector<tl::RealPoint>& out = placement.anchors[l];
    out = work.after[l];
    for (std::size_t i = 0; i < line.anchors.size(); ++i) {
      const PagePoint p = line.anchors[i];
      if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;  // the run left it alone too
      const PagePoint q = ToFrame(work.frames[l], p);
      PagePoint placed = q;
      for (int c = 0; c < 2; ++c) {
        const std::size_t root = groups.Find(scope.Var({l, i}, c));
        const double value = pinned[root] ? *pinned[root] : means.sum[root] / static_cast<double>(means.members[root]);
        (c == 0 ? placed.x : placed.y) = value;
      }
      // An anchor no tie moved keeps its very coordinates, unturned.
      const PagePoint page = placed.x == q.x && placed.y == q.y ? p : ToPage(work.frames[l], placed);
      out[i] = {static_cast<float>(page.x), static_cast<float>(page.y)};
    }
  }
}

// The live lines where a segment collapsed to a point, turned around on its
// axis, or an anchor came out not finite.
std::vector<std::size_t> Broken(const Scope& scope, const Placement& placement) {
  const Work& work = scope.work;
  std::vector<bool> bad(scope.Selected(), false);
  for (std::size_t l = 0; l < scope.Selected(); ++l) {
    if (!scope.Live(l)) continue;
    const Polyline& line = work.lines[l];
    const auto& out = placement.anchors[l];
    for (std::size_t i = 0; i < out.size(); ++i) {
      const std::size_t j = NextAnchor(line, i);
      if (!std::isfinite(out[i].x) || !std::isfinite(out[i].y)) {
        bad[l] = bad[l] || (std::isfinite(line.anchors[i].x) && std::isfinite(line.anchors[i].y));
      }
      if (j >= out.size()) continue;
      const bool was_apart = line.anchors[i].x != line.anchors[j].x || line.anchors[i].y != line.anchors[j].y;
      if (was_apart && out[i].x == out[j].x && out[i].y == out[j].y) bad[l] = true;
    }
  }
  for (const Snap& s : work.snaps) {
    if (!scope.Live(s.line)) continue;
    const auto& out = placement.anchors[s.line];
    const PagePoint d = ToFrame(work.frames[s.line], {double{out[s.to].x} - out[s.from].x, double{out[s.to].y} - out[s.from].y});
    const double along = s.across == 1 ? d.x : d.y;
    if (along == 0 || (along > 0) != s.forward) bad[s.line] = true;
  }
  std::vector<std::size_t> failed;
  for (std::size_t l = 0; l < scope.Selected(); ++l)
    if (bad[l]) failed.push_back(l);
  return failed;
}

// Where the ties put the anchors of the lines not held back, and the lines
// where they cannot hold.
Placement Place(const Work& work, std::span<const Join> joins, const std::vector<bool>& held, double rounding,
                std::vector<std::size_t>& failed) {
  const Scope scope{work, held};
  UnionFind groups(work.first_variable.back());
  std::vector<Pin> pins;
  Tie(scope, joins, groups, pins);
  const Means means = GroupMeans(scope, groups);
  Placement placement;
  const auto pinned = PinnedPlaces(scope, pins, groups, means, rounding, placement.warnings);
  PlaceAnchors(scope, groups, means, pinned, placement);
  failed = Broken(scope, placement);
  return placement;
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
  const PagePoint w1 = at(WallEnd(j, work));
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

// Whether a join holds where the anchors now are: exactly, to within the
// rounding of 32-bit coordinates on the page; or, for one that held within
// the rounding of the file's numbers before the run (for an end on a wall,
// that of the three points), no less closely than then (a join the run had
// no cause to move, such as an end on a diagonal).
bool Holds(const Join& j, const std::vector<std::vector<tl::RealPoint>>& now, const Work& work, double file_rounding) {
  const auto [after, rounding] = Gap(j, work, [&](AnchorRef r) {
    return r.line < now.size() ? FromReal(now[r.line][r.index]) : work.lines[r.line].anchors[r.index];
  });
  if (after <= rounding) return true;
  auto was = [&](AnchorRef r) { return work.lines[r.line].anchors[r.index]; };
  const double before = Gap(j, work, was).first;
  const double reach =
      j.t_junction ? OnSegmentReach(file_rounding, was(j.a), was(j.b), was(WallEnd(j, work))) : file_rounding;
  return before <= reach && after <= before + rounding;
}

// What the step works on, gathered from the selected paths (as read and as
// the run left them) and the unselected lines of the drawing.
Work Gather(const svg::Drawing& drawing, std::span<const BoundPath> paths, std::span<const double> axes) {
  Work work;
  std::unordered_set<const svg::ArtNode*> selected;
  for (std::size_t p = 0; p < paths.size(); ++p) {
    const BoundPath& path = paths[p];
    selected.insert(path.node);
    const auto after = host::PathSegments(path.art);
    Polyline line;
    line.closed = path.node->closed;
    for (const tl::SegmentRecord& s : path.node->segments) line.anchors.push_back(FromReal(s.anchor));
    // A path the run did not straighten, or whose anchors it did not keep one
    // for one, is held as the run left it.
    line.movable = WasStraightened(path) && after.size() == line.anchors.size() && host::IsClosed(path.art) == line.closed;
    work.after.emplace_back();
    for (const tl::SegmentRecord& s : after) work.after.back().push_back(s.anchor);
    work.lines.push_back(std::move(line));
    work.frames.push_back(MakeFrame(axes[p]));
    work.nodes.push_back(path.node);
    work.names.push_back(Describe(path, drawing));
  }
  AddUnselected(drawing.root(), selected, drawing, work);
  work.first_variable.push_back(0);
  for (const Polyline& line : work.lines) work.first_variable.push_back(work.first_variable.back() + 2 * line.anchors.size());
  FindSnaps(work);
  return work;
}

// Places the lines, holding back each line whose ties cannot hold (with a
// warning) and placing the rest again without it.
Placement PlaceAll(const Work& work, std::span<const Join> joins, double rounding, JoinsOutcome& outcome) {
  std::vector<bool> held(work.after.size(), false);
  for (;;) {
    std::vector<std::size_t> failed;
    Placement placement = Place(work, joins, held, rounding, failed);
    if (failed.empty()) {
      outcome.warnings.insert(outcome.warnings.end(), placement.warnings.begin(), placement.warnings.end());
      return placement;
    }
    for (std::size_t l : failed) {
      held[l] = true;
      outcome.warnings.push_back(fmt::format("{}: its joins cannot all hold without a segment collapsing or "
                                             "turning around; it keeps the plug-in's own result",
                                             work.names[l]));
    }
  }
}

// Puts the placed anchors into the host's document; gives the anchors of
// every selected line as they now are: placed, or where the run left them.
std::vector<std::vector<tl::RealPoint>> Store(std::span<const BoundPath> paths, const Work& work,
                                              const Placement& placement, JoinsOutcome& outcome) {
  std::vector<std::vector<tl::RealPoint>> now(paths.size());
  for (std::size_t p = 0; p < paths.size(); ++p) {
    if (placement.anchors[p].empty()) {
      now[p] = work.after[p];
      continue;
    }
    now[p] = placement.anchors[p];
    outcome.placed.insert(paths[p].node);
    std::vector<tl::SegmentRecord> segments(host::PathSegments(paths[p].art).begin(),
                                            host::PathSegments(paths[p].art).end());
    for (std::size_t i = 0; i < segments.size(); ++i) segments[i].anchor = segments[i].in = segments[i].out = now[p][i];
    host::SetPathSegments(paths[p].art, segments);
  }
  return now;
}

// A record of each join a person would count, and whether it held; a warning
// counts those let go between objects on different axes.
void Record(std::span<const Join> joins, std::size_t selected, const Work& work,
            const std::vector<std::vector<tl::RealPoint>>& now, double rounding, JoinsOutcome& outcome) {
  std::size_t across_axes = 0;
  for (const Join& j : joins) {
    if (j.same_segment) continue;
    JoinRecord record;
    // The selected line first, so that a record always names one.
    const bool swap = j.a.line >= selected;
    record.a = work.nodes[swap ? j.b.line : j.a.line];
    const std::size_t other = swap ? j.a.line : j.b.line;
    record.b = other < selected ? work.nodes[other] : nullptr;
    record.t_junction = j.t_junction;
    record.kept = Holds(j, now, work, rounding);
    if (!record.kept && j.a.line < selected && j.b.line < selected &&
        work.frames[j.a.line].degrees != work.frames[j.b.line].degrees)
      ++across_axes;
    outcome.joins.push_back(record);
  }
  if (across_axes > 0)
    outcome.warnings.push_back(fmt::format("{} join{} between objects straightened on different axes let go",
                                           across_axes, across_axes == 1 ? "" : "s"));
}

}  // namespace

JoinsOutcome KeepJoins(const svg::Drawing& drawing, std::span<const BoundPath> paths, std::span<const double> axes,
                       double tolerance, double rounding) {
  const Work work = Gather(drawing, paths, axes);
  const std::vector<Join> joins = FindJoins(work.lines, tolerance, rounding);
  JoinsOutcome outcome;
  const Placement placement = PlaceAll(work, joins, rounding, outcome);
  const auto now = Store(paths, work, placement, outcome);
  Record(joins, paths.size(), work, now, rounding, outcome);
  return outcome;
}

}  // namespace tl::cli
