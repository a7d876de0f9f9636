#include "command/joins_place.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <numeric>
#include <unordered_map>

namespace tl::cli::joins {

namespace {

// An unselected anchor that puts one coordinate of a selected one where it is.
struct Pin {
  std::size_t variable;
  double value;
  std::size_t line;
};

// Group `lo` may not pass group `hi`, for the sake of `snap`.
struct Order {
  std::size_t lo;
  std::size_t hi;
  std::size_t snap;
};

// An end on a wall the run left off every axis (or on an unselected wall):
// it is put on the wall's line once the rest is placed.
struct OnDiagonal {
  AnchorRef end;
  AnchorRef w0;
  AnchorRef w1;
};

struct Ties {
  UnionFind groups;
  std::vector<TieEdge>& edges;  // the solution's, after the ties of the lines it keeps
  std::vector<Pin> pins;
  std::vector<Order> orders;  // between variables; made between groups once tied
  std::vector<OnDiagonal> diagonals;
};

// The selected lines a placing places: every one, or (placing again) those
// marked, whole groups of lines that joins tie together.
struct Scope {
  const std::vector<bool>* again = nullptr;
  bool Has(std::size_t line) const { return again == nullptr || (*again)[line]; }
};

class Tier {
 public:
  Tier(const Work& work, const Restraint& restraint, Scope scope, Ties& ties)
      : work_(work), r_(restraint), scope_(scope), ties_(ties) {}

  void Snaps() {
    for (std::size_t s = 0; s < work_.snaps.size(); ++s) {
      const Snap& snap = work_.snaps[s];
      if (r_.released[s] || !Live(work_, r_, snap.line) || !scope_.Has(snap.line)) continue;
      Tie(work_.Var({snap.line, snap.from}, snap.across), work_.Var({snap.line, snap.to}, snap.across), s);
      if (snap.both)
        Tie(work_.Var({snap.line, snap.from}, 1 - snap.across),
            work_.Var({snap.line, snap.to}, 1 - snap.across), s);
      else
        KeepOrder({snap.line, snap.from}, {snap.line, snap.to}, snap, s);
    }
  }

  void Join(const tl::cli::Join& j, std::size_t index) {
    if (r_.cut[index] || !scope_.Has(j.a.line < work_.Selected() ? j.a.line : j.b.line)) return;
    join_ = index;
    if (j.t_junction) return TJunction(j);
    if (Live(work_, r_, j.a.line) && Live(work_, r_, j.b.line) && work_.SameFrame(j.a.line, j.b.line)) {
      for (int c = 0; c < 2; ++c) Tie(work_.Var(j.a, c), work_.Var(j.b, c), kNone);
      return;
    }
    for (auto [m, f] : {std::pair{j.a, j.b}, std::pair{j.b, j.a}}) {
      if (!Live(work_, r_, m.line) || !Fixed(work_, f.line)) continue;
      const PagePoint q = ToFrame(work_.frames[m.line], work_.Before(f));
      for (int c = 0; c < 2; ++c) ties_.pins.push_back({work_.Var(m, c), Coordinate(q, c), f.line});
    }
  }

 private:
  void Tie(std::size_t u, std::size_t v, std::size_t snap) {
    ties_.groups.Union(u, v);
    ties_.edges.push_back({u, v, snap, snap == kNone ? join_ : kNone});
  }

  // `a` comes before `b` along the snapped segment's axis, the way it runs.
  void KeepOrder(AnchorRef a, AnchorRef b, const Snap& snap, std::size_t s) {
    const int along = 1 - snap.across;
    const std::size_t u = work_.Var(a, along);
    const std::size_t v = work_.Var(b, along);
    ties_.orders.push_back(snap.forward ? Order{u, v, s} : Order{v, u, s});
  }

  const Snap* LiveSnap(AnchorRef from) const {
    const Snap* snap = work_.SnapFrom(from.line, from.index);
    if (snap == nullptr || r_.released[static_cast<std::size_t>(snap - work_.snaps.data())]) return nullptr;
    return snap;
  }

  void TJunction(const tl::cli::Join& j) {
    const bool end_live = Live(work_, r_, j.a.line);
    const bool wall_live = Live(work_, r_, j.b.line);
    const Snap* wall = wall_live ? LiveSnap(j.b) : nullptr;
    const AnchorRef w1 = WallEnd(j, work_);
    if (wall != nullptr && end_live && work_.SameFrame(j.a.line, j.b.line)) {
      const std::size_t s = static_cast<std::size_t>(wall - work_.snaps.data());
      Tie(work_.Var(j.a, wall->across), work_.Var(j.b, wall->across), kNone);
      // Within the wall, never past its ends.
      KeepOrder(j.b, j.a, *wall, s);
      KeepOrder(j.a, w1, *wall, s);
    } else if (wall != nullptr && Fixed(work_, j.a.line)) {
      const PagePoint q = ToFrame(work_.frames[j.b.line], work_.Before(j.a));
      ties_.pins.push_back({work_.Var(j.b, wall->across), Coordinate(q, wall->across), j.a.line});
    } else if (end_live && ((wall_live && wall == nullptr && work_.SameFrame(j.a.line, j.b.line)) ||
                            Fixed(work_, j.b.line))) {
      ties_.diagonals.push_back({j.a, j.b, w1});
    }
  }

  const Work& work_;
  const Restraint& r_;
  Scope scope_;
  Ties& ties_;
  std::size_t join_ = kNone;  // the join being tied
};

// What each group (by its root) weighs and sums: its members' places before
// the run, or its pins' place, which outweighs any number of members.
struct Weights {
  std::vector<double> sum;
  std::vector<double> weight;
  double Value(std::size_t root) const { return sum[root] / weight[root]; }
};

constexpr double kPinWeight = 1e12;

Weights GroupWeights(const Work& work, const Restraint& restraint, Scope scope, UnionFind& groups) {
  Weights w{std::vector<double>(work.Variables(), 0), std::vector<double>(work.Variables(), 0)};
  for (std::size_t l = 0; l < work.Selected(); ++l) {
    if (!Live(work, restraint, l) || !scope.Has(l)) continue;
    for (std::size_t i = 0; i < work.lines[l].anchors.size(); ++i) {
      const PagePoint q = work.BeforeInFrame({l, i});
      for (int c = 0; c < 2; ++c) {
        const std::size_t root = groups.Find(work.Var({l, i}, c));
        w.sum[root] += Coordinate(q, c);
        w.weight[root] += 1;
      }
    }
  }
  return w;
}

std::string Names(const Work& work, const std::vector<const Pin*>& pins) {
  std::vector<std::string> names;
  for (const Pin* pin : pins)
    if (std::string name = work.Name(pin->line); std::find(names.begin(), names.end(), name) == names.end())
      names.push_back(std::move(name));
  std::string who;
  for (std::size_t n = 0; n < names.size(); ++n)
    who += (n == 0 ? "" : n + 1 == names.size() ? " and " : ", ") + names[n];
  return who;
}

// Puts each pinned group where its pins agree it is, to within the rounding;
// pins that disagree are all let go, with a warning naming the unselected
// lines.
void Pins(const Work& work, std::span<const Pin> pins, UnionFind& groups, Weights& w, double rounding,
          std::vector<std::string>& warnings) {
  std::unordered_map<std::size_t, std::vector<const Pin*>> pinned;
  for (const Pin& pin : pins) pinned[groups.Find(pin.variable)].push_back(&pin);
  for (const auto& [root, list] : pinned) {
    if (w.weight[root] == 0) continue;
    double low = list.front()->value;
    double high = low;
    double total = 0;
    for (const Pin* pin : list) {
      low = std::min(low, pin->value);
      high = std::max(high, pin->value);
      total += pin->value;
    }
    if (high - low <= std::max(rounding, std::ldexp(std::max({1.0, std::fabs(low), std::fabs(high)}), -20))) {
      w.weight[root] = kPinWeight;
      w.sum[root] = kPinWeight * total / static_cast<double>(list.size());
      continue;
    }
    std::size_t line = list.front()->variable;
    line = static_cast<std::size_t>(
               std::upper_bound(work.first_variable.begin(), work.first_variable.end(), line) -
               work.first_variable.begin()) -
           1;
    const std::string who = Names(work, list);
    warnings.push_back(
        fmt::format("{}: unselected {} touch{} it where no one straight line can; "
                    "those joins are let go",
                    work.Name(line), who, who.find(" and ") == std::string::npos ? "es" : ""));
  }
}

// Pools groups that would pass each other along a snapped segment, until
// every order holds: the least movement that keeps the order, pool by pool
// (for the groups along one line, the pool-adjacent-violators solution).
void PoolOrders(std::span<const Order> orders, UnionFind& groups, Weights& w, std::vector<TieEdge>& edges) {
  // Most placings keep every order: then there is nothing to pool.
  const bool any = std::any_of(orders.begin(), orders.end(), [&](const Order& o) {
    return w.Value(groups.Find(o.lo)) > w.Value(groups.Find(o.hi));
  });
  if (!any) return;
  // The orders of each group (by its root), as a chain through `next` from
  // `head` to `tail`, so that two groups' chains join without copying: the
  // longer first, then the shorter.
  constexpr std::uint32_t kEnd = static_cast<std::uint32_t>(-1);
  struct Chain {
    std::uint32_t head = kEnd;
    std::uint32_t tail = kEnd;
    std::uint32_t size = 0;
  };
  std::vector<Chain> at(groups.Size());
  std::vector<std::uint32_t> order_of;  // per link: the order it lists
  std::vector<std::uint32_t> next;      // per link: the next in its chain
  auto append = [&](std::size_t root, std::size_t k) {
    const auto link = static_cast<std::uint32_t>(order_of.size());
    order_of.push_back(static_cast<std::uint32_t>(k));
    next.push_back(kEnd);
    Chain& chain = at[root];
    (chain.head == kEnd ? chain.head : next[chain.tail]) = link;
    chain.tail = link;
    ++chain.size;
  };
  std::vector<std::size_t> work;
  for (std::size_t k = 0; k < orders.size(); ++k) {
    const std::size_t lo = groups.Find(orders[k].lo);
    const std::size_t hi = groups.Find(orders[k].hi);
    if (lo == hi) continue;
    append(lo, k);
    append(hi, k);
    work.push_back(k);
  }
  while (!work.empty()) {
    const Order& o = orders[work.back()];
    work.pop_back();
    const std::size_t lo = groups.Find(o.lo);
    const std::size_t hi = groups.Find(o.hi);
    if (lo == hi || w.Value(lo) <= w.Value(hi)) continue;
    groups.Union(lo, hi);
    edges.push_back({o.lo, o.hi, o.snap, kNone});
    const std::size_t root = groups.Find(lo);
    const std::size_t gone = root == lo ? hi : lo;
    w.sum[root] += w.sum[gone];
    w.weight[root] += w.weight[gone];
    Chain& mine = at[root];
    Chain& theirs = at[gone];
    if (mine.size < theirs.size) std::swap(mine, theirs);
    if (theirs.size > 0) {
      (mine.head == kEnd ? mine.head : next[mine.tail]) = theirs.head;
      mine.tail = theirs.tail;
      mine.size += theirs.size;
    }
    theirs = Chain{};
    for (std::uint32_t link = mine.head; link != kEnd; link = next[link]) work.push_back(order_of[link]);
  }
}

// Where an end on a wall off every axis goes: on the wall's line as placed.
// An end whose own segment is snapped moves only along that segment's axis,
// to where it crosses the wall; any other end goes to the nearest point of
// the wall. Each end stays within the wall.
void OnDiagonals(const Work& work, const Restraint& restraint, std::span<const OnDiagonal> diagonals,
                 UnionFind& groups, Weights& w) {
  auto at = [&](AnchorRef r, const Frame& frame) {
    if (!Live(work, restraint, r.line)) return ToFrame(frame, work.Before(r));
    const PagePoint q{w.Value(groups.Find(work.Var(r, 0))), w.Value(groups.Find(work.Var(r, 1)))};
    return ToFrame(frame, ToPage(work.frames[r.line], q));
  };
  auto set = [&](AnchorRef r, int c, double value) {
    const std::size_t root = groups.Find(work.Var(r, c));
    if (w.weight[root] < kPinWeight) w.sum[root] = value * w.weight[root];
  };
  for (const OnDiagonal& d : diagonals) {
    const Frame& frame = work.frames[d.end.line];
    const PagePoint e = at(d.end, frame);
    const PagePoint a = at(d.w0, frame);
    const PagePoint b = at(d.w1, frame);
    const PagePoint wall{b.x - a.x, b.y - a.y};
    const double length2 = wall.x * wall.x + wall.y * wall.y;
    if (!(length2 > 0)) continue;
    const Polyline& line = work.lines[d.end.line];
    const std::size_t last = line.anchors.size() - 1;
    const Snap* own = d.end.index == 0                  ? work.SnapFrom(d.end.line, 0)
                      : d.end.index == last && last > 0 ? work.SnapFrom(d.end.line, last - 1)
                                                        : nullptr;
    if (own != nullptr && restraint.released[static_cast<std::size_t>(own - work.snaps.data())])
      own = nullptr;
    if (own != nullptr) {
      // Along the end's own axis, to the wall's line: only if it crosses
      // the wall there.
      const int c = own->across;
      const double wall_across = Coordinate(wall, c);
      if (wall_across == 0) continue;
      const double t = (Coordinate(e, c) - Coordinate(a, c)) / wall_across;
      if (t < 0 || t > 1) continue;
      set(d.end, 1 - c, Coordinate(a, 1 - c) + t * Coordinate(wall, 1 - c));
      continue;
    }
    const double t = std::clamp(((e.x - a.x) * wall.x + (e.y - a.y) * wall.y) / length2, 0.0, 1.0);
    set(d.end, 0, a.x + t * wall.x);
    set(d.end, 1, a.y + t * wall.y);
  }
}

void PlaceAnchors(const Work& work, const Restraint& restraint, Scope scope, UnionFind& groups,
                  const Weights& w, Solution& solution) {
  for (std::size_t l = 0; l < work.Selected(); ++l) {
    if (!scope.Has(l)) continue;
    const Polyline& line = work.lines[l];
    tl::RealPoint* out = solution.page.data() + solution.start[l];
    PagePoint* frame = solution.frame.data() + solution.start[l];
    solution.placed[l] = Live(work, restraint, l);
    if (!solution.placed[l]) {
      std::fill(out, out + line.anchors.size(), tl::RealPoint{});
      std::fill(frame, frame + line.anchors.size(), PagePoint{});
      continue;
    }
    for (std::size_t i = 0; i < line.anchors.size(); ++i) {
      const PagePoint p = line.anchors[i];
      const PagePoint q = work.BeforeInFrame({l, i});
      const PagePoint placed{w.Value(groups.Find(work.Var({l, i}, 0))),
                             w.Value(groups.Find(work.Var({l, i}, 1)))};
      frame[i] = placed;
      out[i] = work.After(l)[i];
      if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;  // the run left it alone too
      // An anchor no tie moved keeps its very coordinates, unturned.
      const PagePoint page = placed.x == q.x && placed.y == q.y ? p : ToPage(work.frames[l], placed);
      out[i] = {static_cast<float>(page.x), static_cast<float>(page.y)};
    }
  }
}

// Places the lines in `scope` into `solution`, which holds the others.
void Place(const Work& work, std::span<const Join> joins, const Restraint& restraint, double rounding,
           Scope scope, Solution& solution) {
  // The ties of the lines placed again take the place of theirs before.
  // Each group of lines keeps its ties in the order it made them: a chain
  // of ties runs within one group.
  if (scope.again != nullptr) {
    std::vector<bool> placed(work.Variables(), false);  // per variable: of a line placed again
    for (std::size_t l = 0; l < work.Selected(); ++l)
      if (scope.Has(l))
        std::fill(placed.begin() + static_cast<std::ptrdiff_t>(work.first_variable[l]),
                  placed.begin() + static_cast<std::ptrdiff_t>(work.first_variable[l + 1]), true);
    std::erase_if(solution.edges, [&](const TieEdge& e) { return placed[e.u]; });
  }
  Ties ties{UnionFind(work.Variables()), solution.edges, {}, {}, {}};
  Tier tier(work, restraint, scope, ties);
  tier.Snaps();
  for (std::size_t k = 0; k < joins.size(); ++k) tier.Join(joins[k], k);
  Weights w = GroupWeights(work, restraint, scope, ties.groups);
  solution.warnings.clear();
  Pins(work, ties.pins, ties.groups, w, rounding, solution.warnings);
  solution.pinned = solution.pinned || !ties.pins.empty();
  PoolOrders(ties.orders, ties.groups, w, ties.edges);
  OnDiagonals(work, restraint, ties.diagonals, ties.groups, w);
  PlaceAnchors(work, restraint, scope, ties.groups, w, solution);
  for (std::size_t l = 0; l < work.Selected(); ++l) {
    if (!scope.Has(l)) continue;
    for (std::size_t v = work.first_variable[l]; v < work.first_variable[l + 1]; ++v)
      solution.key[v] = static_cast<std::uint32_t>(ties.groups.Find(v));
  }
}

}  // namespace

Solution Solve(const Work& work, std::span<const Join> joins, const Restraint& restraint, double rounding) {
  Solution solution;
  solution.start.assign(work.first_variable.begin(), work.first_variable.begin() + work.Selected() + 1);
  for (std::size_t& start : solution.start) start /= 2;
  solution.placed.assign(work.Selected(), false);
  solution.page.resize(solution.start.back());
  solution.frame.resize(solution.start.back());
  // Unselected lines are never placed: their variables are their own groups.
  solution.key.resize(work.Variables());
  std::iota(solution.key.begin(), solution.key.end(), std::uint32_t{0});
  Place(work, joins, restraint, rounding, Scope{}, solution);
  return solution;
}

void SolveAgain(const Work& work, std::span<const Join> joins, const Restraint& restraint, double rounding,
                const std::vector<bool>& again, Solution& solution) {
  Place(work, joins, restraint, rounding, Scope{&again}, solution);
}

}  // namespace tl::cli::joins
