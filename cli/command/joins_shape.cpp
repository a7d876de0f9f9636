#include "command/joins_shape.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <queue>
#include <tuple>
#include <unordered_map>

#include "maths/maths.h"

namespace tl::cli::joins {

namespace {

struct Segment {
  std::size_t line;
  std::size_t from;
  std::size_t to;
};

// The ties and poolings of a placing as a graph over the variables, to find
// which snaps put two of them together.
class TieGraph {
 public:
  TieGraph(std::size_t variables, std::span<const TieEdge> edges) : all_(edges), start_(variables + 1, 0) {
    for (const TieEdge& e : edges) {
      ++start_[e.u + 1];
      ++start_[e.v + 1];
    }
    for (std::size_t v = 0; v < variables; ++v) start_[v + 1] += start_[v];
    next_.resize(start_.back());
    std::vector<std::uint32_t> fill(start_.begin(), start_.end() - 1);
    for (std::size_t k = 0; k < edges.size(); ++k) {
      const auto edge = static_cast<std::uint32_t>(k);
      next_[fill[edges[k].u]++] = {static_cast<std::uint32_t>(edges[k].v), edge};
      next_[fill[edges[k].v]++] = {static_cast<std::uint32_t>(edges[k].u), edge};
    }
  }

  // The ties on a shortest chain of ties from `u` to `v`.
  void Between(std::size_t u, std::size_t v, std::vector<TieEdge>& ties) const {
    if (u == v) return;
    std::unordered_map<std::size_t, std::pair<std::size_t, std::size_t>> came;  // variable: (from, edge)
    came[u] = {u, kNone};
    std::queue<std::size_t> queue;
    queue.push(u);
    while (!queue.empty() && !came.contains(v)) {
      const std::size_t at = queue.front();
      queue.pop();
      for (std::size_t k = start_[at]; k < start_[at + 1]; ++k) {
        if (came.contains(next_[k].first)) continue;
        came[next_[k].first] = {at, next_[k].second};
        queue.push(next_[k].first);
      }
    }
    if (!came.contains(v)) return;
    for (std::size_t at = v; at != u; at = came[at].first) ties.push_back(all_[came[at].second]);
  }

 private:
  // In 32 bits: the graph holds every tie of the drawing, twice.
  std::span<const TieEdge> all_;
  std::vector<std::uint32_t> start_;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> next_;  // (variable, edge)
};

// A segment lying exactly on a line of its frame's axes: the line (its
// frame, the coordinate its ends share and their value), and from `lo` to
// `hi` along it. Segments of different groups that came to one value by
// chance lie on one line too.
// Kept small (a list of them holds every segment of the drawing that lies
// on an axis): the segment's numbers in 32 bits.
struct OnLine {
  double frame;
  double value;
  double lo;
  double hi;
  std::uint32_t line;
  std::uint32_t from;
  std::uint32_t to;
  int shared;
  Segment segment() const { return {line, from, to}; }
};

// Where `p` lies from the line through `a` and `b`: 1 left, -1 right, 0 on
// it (to within a relative trillionth, so that a touch is not a crossing).
int Side(PagePoint a, PagePoint b, PagePoint p) {
  const double cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
  const double scale = maths::Hypot(b.x - a.x, b.y - a.y) * maths::Hypot(p.x - a.x, p.y - a.y);
  return std::fabs(cross) <= 1e-12 * scale ? 0 : cross > 0 ? 1 : -1;
}

// Whether two segments of a polyline cross at a point inside both:
// touching, or lying on one another, is not crossing.
bool CrossesItself(std::span<const PagePoint> points, bool closed) {
  const std::size_t n = points.size();
  const std::size_t count = closed ? n : (n > 0 ? n - 1 : 0);
  if (count < 3) return false;
  struct Piece {
    double lo;
    double hi;
    std::size_t k;
  };
  std::vector<Piece> pieces;
  for (std::size_t k = 0; k < count; ++k) {
    const PagePoint a = points[k];
    const PagePoint b = points[(k + 1) % n];
    if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y)) continue;
    if (a.x == b.x && a.y == b.y) continue;
    pieces.push_back({std::min(a.x, b.x), std::max(a.x, b.x), k});
  }
  std::sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) { return a.lo < b.lo; });
  auto adjacent = [&](std::size_t j, std::size_t k) {
    const std::size_t d = j > k ? j - k : k - j;
    return d == 1 || (closed && d == count - 1);
  };
  std::vector<Piece> active;
  for (const Piece& p : pieces) {
    std::erase_if(active, [&](const Piece& q) { return q.hi < p.lo; });
    const PagePoint a = points[p.k];
    const PagePoint b = points[(p.k + 1) % n];
    for (const Piece& q : active) {
      if (adjacent(p.k, q.k)) continue;
      const PagePoint c = points[q.k];
      const PagePoint d = points[(q.k + 1) % n];
      if (Side(a, b, c) * Side(a, b, d) < 0 && Side(c, d, a) * Side(c, d, b) < 0) return true;
    }
    active.push_back(p);
  }
  return false;
}

double Scale(double a, double b) { return std::ldexp(std::max({1.0, std::fabs(a), std::fabs(b)}), -20); }

class Inspector {
 public:
  Inspector(const Work& work, std::span<const Join> joins, const Restraint& restraint,
            const Solution& solution, double reach)
      : work_(work), joins_(joins), r_(restraint), s_(solution), reach_(reach) {}

  Trouble Inspect() {
    std::vector<OnLine> on_lines;
    // At most one for each segment: a segment on both lines collapsed.
    std::size_t segments = 0;
    for (std::size_t l = 0; l < work_.Selected(); ++l)
      if (Live(work_, r_, l)) segments += work_.lines[l].anchors.size();
    on_lines.reserve(segments);
    for (std::size_t l = 0; l < work_.Selected(); ++l) {
      if (!Live(work_, r_, l)) continue;
      if (!Finite(l)) {
        trouble_.hold.push_back(l);
        continue;
      }
      const Polyline& line = work_.lines[l];
      if (line.closed) Area(l);
      if (work_.square_all) Crossing(l);
      for (std::size_t i = 0; i < line.anchors.size(); ++i) {
        const std::size_t j = NextAnchor(line, i);
        if (j < line.anchors.size()) Lay({l, i, j}, on_lines);
      }
    }
    Stacks(on_lines);
    std::sort(trouble_.release.begin(), trouble_.release.end());
    trouble_.release.erase(std::unique(trouble_.release.begin(), trouble_.release.end()),
                           trouble_.release.end());
    std::sort(trouble_.turn.begin(), trouble_.turn.end());
    trouble_.turn.erase(std::unique(trouble_.turn.begin(), trouble_.turn.end()), trouble_.turn.end());
    std::sort(trouble_.cut.begin(), trouble_.cut.end());
    trouble_.cut.erase(std::unique(trouble_.cut.begin(), trouble_.cut.end()), trouble_.cut.end());
    std::sort(trouble_.hold.begin(), trouble_.hold.end());
    trouble_.hold.erase(std::unique(trouble_.hold.begin(), trouble_.hold.end()), trouble_.hold.end());
    return trouble_;
  }

 private:
  bool Finite(std::size_t l) const {
    const auto placed = s_.Frame(l);
    for (std::size_t i = 0; i < placed.size(); ++i) {
      const PagePoint before = work_.Before({l, i});
      if (std::isfinite(before.x) && std::isfinite(before.y) &&
          !(std::isfinite(placed[i].x) && std::isfinite(placed[i].y)))
        return false;
    }
    return true;
  }

  std::size_t Key(std::size_t line, std::size_t index, int c) const {
    return s_.key[work_.Var({line, index}, c)];
  }

  // A closed shape that lost its area or turned inside out: its most
  // doubtful snaps give way.
  void Area(std::size_t l) {
    const auto placed = s_.Frame(l);
    double before = 0;
    double after = 0;
    for (std::size_t i = 0; i < placed.size(); ++i) {
      const std::size_t j = (i + 1) % placed.size();
      const PagePoint a = work_.BeforeInFrame({l, i});
      const PagePoint b = work_.BeforeInFrame({l, j});
      before += a.x * b.y - b.x * a.y;
      after += placed[i].x * placed[j].y - placed[j].x * placed[i].y;
    }
    if (!std::isfinite(before) || before == 0) return;
    if (after * before > 0 && std::fabs(after) > std::fabs(before) * 1e-9) return;
    GiveWay(SnapsOf(l), {l});
  }

  // A path that came to cross itself, and did not before the run: its most
  // doubtful snaps give way. Only snaps: a crossing that no snap of its own
  // can undo comes of its joins, which --keep-joins keeps as well.
  void Crossing(std::size_t l) {
    const bool closed = work_.lines[l].closed;
    if (!CrossesItself(s_.Frame(l), closed)) return;
    std::vector<PagePoint> before(work_.lines[l].anchors.size());
    for (std::size_t i = 0; i < before.size(); ++i) before[i] = work_.BeforeInFrame({l, i});
    if (CrossesItself(before, closed)) return;
    SnapsGiveWay(SnapsOf(l));
  }

  // The snaps of line `l`'s segments, as ties to give way.
  std::vector<TieEdge> SnapsOf(std::size_t l) const {
    std::vector<TieEdge> ties;
    for (std::size_t i = 0; i < work_.lines[l].anchors.size(); ++i)
      if (const Snap* snap = work_.SnapFrom(l, i)) ties.push_back({0, 0, Index(snap), kNone});
    return ties;
  }

  // Sorts a segment by the line it lies on, or finds it collapsed.
  void Lay(Segment seg, std::vector<OnLine>& on_lines) {
    const bool on[2] = {Key(seg.line, seg.from, 0) == Key(seg.line, seg.to, 0),
                        Key(seg.line, seg.from, 1) == Key(seg.line, seg.to, 1)};
    const PagePoint a = s_.Frame(seg.line)[seg.from];
    const PagePoint b = s_.Frame(seg.line)[seg.to];
    if (on[0] && on[1]) return Collapsed(seg);
    for (int c = 0; c < 2; ++c) {
      if (!on[c]) continue;
      const double u = Coordinate(a, 1 - c);
      const double v = Coordinate(b, 1 - c);
      on_lines.push_back({work_.frames[seg.line].degrees, Coordinate(a, c), std::min(u, v), std::max(u, v),
                          static_cast<std::uint32_t>(seg.line), static_cast<std::uint32_t>(seg.from),
                          static_cast<std::uint32_t>(seg.to), c});
    }
  }

  // A segment that came to a point: a snapped piece may shrink to keep the
  // order along its wall; any other is broken.
  void Collapsed(Segment seg) {
    const Snap* snap = work_.SnapFrom(seg.line, seg.from);
    if (snap != nullptr && !r_.released[Index(snap)]) return;
    const PagePoint a = work_.Before({seg.line, seg.from});
    const PagePoint b = work_.Before({seg.line, seg.to});
    if (a.x == b.x && a.y == b.y) return;
    std::vector<TieEdge> ties;
    TieGraph& graph = Graph();
    for (int c = 0; c < 2; ++c)
      graph.Between(work_.Var({seg.line, seg.from}, c), work_.Var({seg.line, seg.to}, c), ties);
    GiveWay(ties, {seg.line});
  }

  // Segments on one line that overlap there and did not lie on one another
  // before the run.
  void Stacks(std::vector<OnLine>& on_lines) {
    auto line = [](const OnLine& o) { return std::tie(o.frame, o.shared, o.value); };
    std::sort(on_lines.begin(), on_lines.end(), [&](const OnLine& a, const OnLine& b) {
      return line(a) != line(b) ? line(a) < line(b) : a.lo < b.lo;
    });
    for (std::size_t k = 0; k < on_lines.size();) {
      std::size_t widest = k;
      std::size_t n = k + 1;
      for (; n < on_lines.size() && line(on_lines[n]) == line(on_lines[k]); ++n) {
        const OnLine& here = on_lines[n];
        const OnLine& there = on_lines[widest];
        const double overlap = std::min(here.hi, there.hi) - here.lo;
        if (overlap > Scale(here.lo, there.hi) && !WereStacked(here.segment(), there.segment()))
          Stacked(here, there);
        if (here.hi > there.hi) widest = n;
      }
      k = n;
    }
  }

  bool WereStacked(Segment s, Segment t) const {
    PagePoint a = work_.Before({s.line, s.from});
    PagePoint b = work_.Before({s.line, s.to});
    PagePoint c = work_.Before({t.line, t.from});
    PagePoint d = work_.Before({t.line, t.to});
    if (maths::Hypot(b.x - a.x, b.y - a.y) < maths::Hypot(d.x - c.x, d.y - c.y)) {
      std::swap(a, c);
      std::swap(b, d);
    }
    const double length = maths::Hypot(b.x - a.x, b.y - a.y);
    if (!(length > 0)) return false;
    const PagePoint u{(b.x - a.x) / length, (b.y - a.y) / length};
    auto across = [&](PagePoint p) { return std::fabs((p.x - a.x) * u.y - (p.y - a.y) * u.x); };
    auto along = [&](PagePoint p) { return (p.x - a.x) * u.x + (p.y - a.y) * u.y; };
    if (across(c) > reach_ || across(d) > reach_) return false;
    const double lo = std::max(0.0, std::min(along(c), along(d)));
    const double hi = std::min(length, std::max(along(c), along(d)));
    // Over more than the reach, or half the shorter one where that is less:
    // a segment shorter than the rounding lies on a copy of itself too.
    return hi - lo > std::min(reach_, 0.5 * maths::Hypot(d.x - c.x, d.y - c.y));
  }

  void Stacked(const OnLine& here, const OnLine& there) {
    std::vector<TieEdge> ties;
    Graph().Between(work_.Var({here.line, here.from}, here.shared),
                    work_.Var({there.line, there.from}, there.shared), ties);
    for (const Segment& seg : {here.segment(), there.segment()})
      if (const Snap* snap = work_.SnapFrom(seg.line, seg.from)) ties.push_back({0, 0, Index(snap), kNone});
    GiveWay(ties, {here.line, there.line});
  }

  // The most doubtful snaps of `ties` give way; where none can, their
  // T-junctions, or else their joins; where there are none, `lines` are
  // held.
  void GiveWay(const std::vector<TieEdge>& ties, std::initializer_list<std::size_t> lines) {
    if (SnapsGiveWay(ties)) return;
    for (const bool t_junctions : {true, false}) {
      const std::size_t before = trouble_.cut.size();
      for (const TieEdge& t : ties)
        if (t.join != kNone && joins_[t.join].t_junction == t_junctions) trouble_.cut.push_back(t.join);
      if (trouble_.cut.size() > before) return;
    }
    trouble_.hold.insert(trouble_.hold.end(), lines.begin(), lines.end());
  }

  // The most doubtful snaps of `ties` give way: with --square-all they turn
  // to their other axis first, once; then they are let go. False when none
  // can.
  bool SnapsGiveWay(const std::vector<TieEdge>& ties) {
    return (work_.square_all && MostDoubtful(ties, &Inspector::CanTurn, trouble_.turn)) ||
           MostDoubtful(ties, &Inspector::CanGiveWay, trouble_.release);
  }

  // The most doubtful snaps of `ties` that `can` give way, into `out`; false
  // when none can.
  bool MostDoubtful(const std::vector<TieEdge>& ties, bool (Inspector::*can)(std::size_t) const,
                    std::vector<std::size_t>& out) const {
    double most = -1;
    for (const TieEdge& t : ties)
      if (t.snap != kNone && (this->*can)(t.snap)) most = std::max(most, Doubt(work_.snaps[t.snap]));
    if (most < 0) return false;
    for (const TieEdge& t : ties)
      if (t.snap != kNone && (this->*can)(t.snap) && Doubt(work_.snaps[t.snap]) >= most) out.push_back(t.snap);
    return true;
  }

  bool CanTurn(std::size_t s) const {
    const Snap& snap = work_.snaps[s];
    return !snap.turned && !snap.both && (snap.wall_piece || snap.angle > 0);
  }

  bool CanGiveWay(std::size_t s) const {
    const Snap& snap = work_.snaps[s];
    return !r_.released[s] && (snap.wall_piece || snap.angle > 0);
  }

  std::size_t Index(const Snap* snap) const { return static_cast<std::size_t>(snap - work_.snaps.data()); }

  TieGraph& Graph() {
    if (!graph_) graph_.emplace(work_.Variables(), s_.edges);
    return *graph_;
  }

  const Work& work_;
  std::span<const Join> joins_;
  const Restraint& r_;
  const Solution& s_;
  double reach_;
  std::optional<TieGraph> graph_;
  Trouble trouble_;
};

}  // namespace

Trouble FindTrouble(const Work& work, std::span<const Join> joins, const Restraint& restraint,
                    const Solution& solution, double reach) {
  return Inspector(work, joins, restraint, solution, reach).Inspect();
}

}  // namespace tl::cli::joins
