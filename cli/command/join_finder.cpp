#include "command/join_finder.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <numeric>

#include "maths/maths.h"

namespace tl::cli {

namespace {

bool Finite(PagePoint p) { return std::isfinite(p.x) && std::isfinite(p.y); }

double Size(PagePoint p) { return std::max({1.0, std::fabs(p.x), std::fabs(p.y)}); }

// A square grid over the page: each cell lists the items near it. Items are
// found by geometry afterwards, so a key shared by two cells costs a look,
// never a wrong answer. Filled first, then sorted once (Seal) into one
// array, so that a drawing of many lines costs no allocation per cell.
class Grid {
 public:
  explicit Grid(double cell) : cell_(cell) {}

  std::int64_t Cell(double v) const { return static_cast<std::int64_t>(std::floor(v / cell_)); }

  void Add(std::int64_t cx, std::int64_t cy, std::uint32_t item) { entries_.push_back({Key(cx, cy), item}); }

  // Calls `visit` with every cell the segment from `a` to `b` passes
  // through, in order (where it passes a corner, with one of the cells
  // beside it too): a point within a cell of the segment lies within one
  // cell of one of them.
  template <typename Visit>
  void Along(PagePoint a, PagePoint b, Visit visit) const {
    std::int64_t cx = Cell(a.x);
    std::int64_t cy = Cell(a.y);
    const std::int64_t ex = Cell(b.x);
    const std::int64_t ey = Cell(b.y);
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const std::int64_t sx = dx > 0 ? 1 : -1;
    const std::int64_t sy = dy > 0 ? 1 : -1;
    constexpr double kNever = std::numeric_limits<double>::infinity();
    // Where along the segment (0 to 1) it next crosses a column's and a
    // row's edge, and how far apart those crossings are.
    double tx = dx != 0 ? (static_cast<double>(cx + (sx > 0 ? 1 : 0)) * cell_ - a.x) / dx : kNever;
    double ty = dy != 0 ? (static_cast<double>(cy + (sy > 0 ? 1 : 0)) * cell_ - a.y) / dy : kNever;
    const double step_x = dx != 0 ? cell_ / std::fabs(dx) : kNever;
    const double step_y = dy != 0 ? cell_ / std::fabs(dy) : kNever;
    visit(cx, cy);
    const std::int64_t steps = std::llabs(ex - cx) + std::llabs(ey - cy);
    for (std::int64_t k = 0; k < steps; ++k) {
      if (tx <= ty) {
        cx += sx;
        tx += step_x;
      } else {
        cy += sy;
        ty += step_y;
      }
      visit(cx, cy);
    }
    if (cx != ex || cy != ey) visit(ex, ey);
  }
  // Sorts the entries by cell (and item), and lists each cell in use in a
  // table hashed by its key, so that a look at a cell costs no search.
  void Seal() {
    std::sort(entries_.begin(), entries_.end());
    items_.resize(entries_.size());
    std::size_t cells = 0;
    for (std::size_t k = 0; k < entries_.size(); ++k) {
      items_[k] = entries_[k].second;
      if (k == 0 || entries_[k].first != entries_[k - 1].first) ++cells;
    }
    std::size_t size = 2;
    while (size < 2 * cells) size *= 2;
    slots_.assign(size, Slot{});
    mask_ = size - 1;
    for (std::size_t k = 0; k < entries_.size();) {
      std::size_t end = k + 1;
      while (end < entries_.size() && entries_[end].first == entries_[k].first) ++end;
      std::size_t at = Hash(entries_[k].first) & mask_;
      while (slots_[at].begin != slots_[at].end) at = (at + 1) & mask_;
      slots_[at] = {entries_[k].first, static_cast<std::uint32_t>(k), static_cast<std::uint32_t>(end)};
      k = end;
    }
    entries_.clear();
    entries_.shrink_to_fit();
  }

  // Calls `visit` with every item listed within one cell of `p`'s, cell by
  // cell (columns first), each cell's items in order. With `onward`, only
  // the cells from `p`'s column on: for items added in the order of their
  // x, those of the column before come before `p`'s.
  template <typename Visit>
  void Near(PagePoint p, Visit visit, bool onward = false) const {
    const std::int64_t cx = Cell(p.x);
    const std::int64_t cy = Cell(p.y);
    Cells(onward ? cx : cx - 1, cx + 1, cy - 1, cy + 1, visit);
  }

  // As Near, but only those of the nine cells that the square reaching
  // `reach` from `p` each way overlaps: enough for the items that pass
  // within `reach` of `p`, and fewer cells where the reach is short beside
  // a cell.
  template <typename Visit>
  void Around(PagePoint p, double reach, Visit visit) const {
    const std::int64_t cx = Cell(p.x);
    const std::int64_t cy = Cell(p.y);
    Cells(std::max(cx - 1, Cell(p.x - reach)), std::min(cx + 1, Cell(p.x + reach)),
          std::max(cy - 1, Cell(p.y - reach)), std::min(cy + 1, Cell(p.y + reach)), visit);
  }

 private:
  // A cell in use: its key and its items, from `begin` to `end` in items_.
  // An empty slot lists none.
  struct Slot {
    std::uint64_t key = 0;
    std::uint32_t begin = 0;
    std::uint32_t end = 0;
  };

  // The items of the cells from column x0 to x1 and row y0 to y1, cell by
  // cell (columns first).
  template <typename Visit>
  void Cells(std::int64_t x0, std::int64_t x1, std::int64_t y0, std::int64_t y1, Visit& visit) const {
    for (std::int64_t x = x0; x <= x1; ++x) {
      for (std::int64_t y = y0; y <= y1; ++y) {
        const std::uint64_t key = Key(x, y);
        for (std::size_t at = Hash(key) & mask_; slots_[at].begin != slots_[at].end; at = (at + 1) & mask_) {
          if (slots_[at].key != key) continue;
          for (std::uint32_t k = slots_[at].begin; k < slots_[at].end; ++k) visit(items_[k]);
          break;
        }
      }
    }
  }

  static std::uint64_t Key(std::int64_t cx, std::int64_t cy) {
    return (static_cast<std::uint64_t>(cx) << 32) ^ static_cast<std::uint32_t>(cy);
  }
  static std::size_t Hash(std::uint64_t key) {
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 32);
  }

  double cell_;
  std::vector<std::pair<std::uint64_t, std::uint32_t>> entries_;  // until sealed
  std::vector<std::uint32_t> items_;                              // by cell, once sealed
  std::vector<Slot> slots_;
  std::size_t mask_ = 0;
};

struct Flat {
  AnchorRef ref;
  PagePoint p;
};

bool BoundSameSegment(const Polyline& line, std::size_t i, std::size_t j) {
  return NextAnchor(line, i) == j || NextAnchor(line, j) == i;
}

// A correctly rounded square root, alike in every build, and much cheaper
// than a hypot that guards against overflow no page coordinate reaches.
double Distance(PagePoint a, PagePoint b) {
  const double dx = a.x - b.x;
  const double dy = a.y - b.y;
  return std::sqrt(dx * dx + dy * dy);
}

// Two printed points count as one spot within this many units of the last
// decimal place: distinct ones lie at least one unit apart.
constexpr double kSameSpot = 0.75;

}  // namespace

// Scaled by a power of two as ldexp does, exactly, without its call.
double RoundingAt(PagePoint a, PagePoint b) { return std::max(Size(a), Size(b)) * 0x1p-20; }

std::size_t NextAnchor(const Polyline& line, std::size_t index) {
  const std::size_t count = line.anchors.size();
  if (index + 1 < count) return index + 1;
  return line.closed && count > 1 ? 0 : count;
}

double FileRounding(std::string_view svg) {
  static constexpr std::string_view kGeometry[] = {"d",  "points", "x", "y",  "x1", "y1",    "x2",    "y2",
                                                   "cx", "cy",     "r", "rx", "ry", "width", "height"};
  int decimals = -1;
  std::size_t at = 0;
  while ((at = svg.find('=', at)) != std::string_view::npos) {
    const std::size_t equals = at++;
    if (at >= svg.size() || (svg[at] != '"' && svg[at] != '\'')) continue;
    std::size_t name = equals;
    while (name > 0 && (std::isalnum(static_cast<unsigned char>(svg[name - 1])) != 0 || svg[name - 1] == '-'))
      --name;
    if (name == 0 || std::isspace(static_cast<unsigned char>(svg[name - 1])) == 0) continue;
    const std::string_view attribute = svg.substr(name, equals - name);
    const std::size_t end = svg.find(svg[at], at + 1);
    if (end == std::string_view::npos) break;
    const std::string_view value = svg.substr(at + 1, end - at - 1);
    at = end + 1;
    if (std::find(std::begin(kGeometry), std::end(kGeometry), attribute) == std::end(kGeometry)) continue;
    auto digit = [&](std::size_t k) {
      return k < value.size() && std::isdigit(static_cast<unsigned char>(value[k])) != 0;
    };
    for (std::size_t i = 0; i < value.size(); ++i) {
      // A number starts with a digit, or with a point before one (".5").
      if (!digit(i) && !(value[i] == '.' && digit(i + 1))) continue;
      int places = 0;
      while (i < value.size() && std::isdigit(static_cast<unsigned char>(value[i])) != 0) ++i;
      if (i < value.size() && value[i] == '.') {
        for (++i; i < value.size() && std::isdigit(static_cast<unsigned char>(value[i])) != 0; ++i) ++places;
      }
      if (i + 1 < value.size() && (value[i] == 'e' || value[i] == 'E')) {
        int exponent = 0;
        const char* first = value.data() + i + 1;
        const auto [past, error] =
            std::from_chars(first + (*first == '+' ? 1 : 0), value.data() + value.size(), exponent);
        if (error == std::errc{}) {
          places -= exponent;
          i = static_cast<std::size_t>(past - value.data());
        }
      }
      decimals = std::max(decimals, std::clamp(places, 0, 15));
    }
  }
  if (decimals < 0) return 0;
  // 10^decimals is exact (decimals is at most 15), and so the quotient is
  // rounded once, alike in every build.
  double ten_to = 1;
  for (int i = 0; i < decimals; ++i) ten_to *= 10;
  return kSameSpot / ten_to;
}

double OnSegmentReach(double rounding, PagePoint end, PagePoint a, PagePoint b) {
  const double exact = std::max({rounding, RoundingAt(end, a), RoundingAt(end, b)});
  const double length = Distance(a, b);
  // A wall whose ends share a coordinate: the end's distance across it is a
  // whole number of units of the last decimal, none unless a half was
  // rounded up, so the reach of a corner holds.
  if (a.x == b.x || a.y == b.y || !(length > 0)) return exact;
  const double unit = rounding / kSameSpot;
  const double size = std::max({Size(end), Size(a), Size(b)});
  // Across the wall, with n its unit normal, the end is off by at most
  // (|n.x| + |n.y|) times its own error in x or y plus the wall's there (a
  // mean of its ends'): each half a unit of the last decimal, and a unit in
  // the last place of a 32-bit coordinate (2^-23 of its size at most).
  const double across = (std::fabs(b.x - a.x) + std::fabs(b.y - a.y)) / length;
  return std::max(exact, across * (unit + size * 0x1p-22));
}

namespace {

// The anchors of all lines, and the figures the grids are sized by.
struct Inventory {
  std::vector<Flat> anchors;
  double extent = 1;  // the largest coordinate, at least 1
  double length = 0;  // of the movable segments
  std::size_t segments = 0;
  double median = 0;  // length of a movable segment
};

Inventory TakeInventory(std::span<const Polyline> lines) {
  Inventory inventory;
  std::vector<double> lengths;
  for (std::size_t l = 0; l < lines.size(); ++l) {
    const Polyline& line = lines[l];
    for (std::size_t i = 0; i < line.anchors.size(); ++i) {
      const PagePoint p = line.anchors[i];
      if (!Finite(p)) continue;
      inventory.anchors.push_back({{l, i}, p});
      inventory.extent = std::max(inventory.extent, Size(p));
      const std::size_t j = NextAnchor(line, i);
      if (line.movable && j < line.anchors.size() && Finite(line.anchors[j])) {
        lengths.push_back(Distance(p, line.anchors[j]));
        inventory.length += lengths.back();
        ++inventory.segments;
      }
    }
  }
  if (!lengths.empty()) {
    const auto middle = lengths.begin() + static_cast<std::ptrdiff_t>(lengths.size() / 2);
    std::nth_element(lengths.begin(), middle, lengths.end());
    inventory.median = *middle;
  }
  return inventory;
}

// How near is near enough: the rounding of the numbers, and between two
// movable lines also the tolerance.
struct Reach {
  double tolerance;
  double rounding;

  double SameSpot(const Polyline& x, const Polyline& y, PagePoint p, PagePoint q) const {
    const double exact = std::max(rounding, RoundingAt(p, q));
    return x.movable && y.movable ? std::max(tolerance, exact) : exact;
  }
  double OnSegment(const Polyline& x, const Polyline& y, PagePoint end, PagePoint a, PagePoint b) const {
    const double exact = OnSegmentReach(rounding, end, a, b);
    return x.movable && y.movable ? std::max(tolerance, exact) : exact;
  }
};

constexpr std::uint32_t kNone = static_cast<std::uint32_t>(-1);

// The anchors grouped by the very spot they are on.
struct Spots {
  std::vector<std::uint32_t> spot;  // per spot, one anchor there: movable where one is
  std::vector<std::uint32_t> end;   // per spot, an end there (movable where one is), or kNone
  std::vector<std::uint32_t> of;    // per anchor: its spot
};

bool IsEnd(const Polyline& line, std::size_t index) {
  return !line.closed && line.anchors.size() > 1 && (index == 0 || index + 1 == line.anchors.size());
}

// Anchors on the very same spot join one of them (a movable one where there
// is one): where k anchors meet, k - 1 joins, so that copies stacked on one
// another cost one join each, not one per pair.
Spots JoinSameSpots(std::span<const Polyline> lines, const std::vector<Flat>& anchors,
                    std::vector<Join>& joins) {
  std::vector<std::uint32_t> order(anchors.size());
  for (std::uint32_t k = 0; k < order.size(); ++k) order[k] = k;
  std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    return anchors[a].p.x != anchors[b].p.x ? anchors[a].p.x < anchors[b].p.x
                                            : anchors[a].p.y < anchors[b].p.y;
  });
  auto movable = [&](std::uint32_t k) { return lines[anchors[k].ref.line].movable; };
  Spots spots;
  spots.of.resize(anchors.size());
  for (std::size_t from = 0; from < order.size();) {
    std::size_t to = from + 1;
    while (to < order.size() && anchors[order[to]].p.x == anchors[order[from]].p.x &&
           anchors[order[to]].p.y == anchors[order[from]].p.y)
      ++to;
    std::uint32_t spot = order[from];
    std::uint32_t end = kNone;
    for (std::size_t i = from; i < to; ++i) {
      const AnchorRef r = anchors[order[i]].ref;
      if (movable(order[i]) && !movable(spot)) spot = order[i];
      if (IsEnd(lines[r.line], r.index) && (end == kNone || (movable(order[i]) && !movable(end))))
        end = order[i];
    }
    const AnchorRef s = anchors[spot].ref;
    for (std::size_t i = from; i < to; ++i) {
      if (order[i] == spot || (!movable(order[i]) && !movable(spot))) continue;
      const AnchorRef a = anchors[order[i]].ref;
      const bool same_segment = a.line == s.line && BoundSameSegment(lines[a.line], a.index, s.index);
      joins.push_back({s, a, false, same_segment});
    }
    for (std::size_t i = from; i < to; ++i)
      spots.of[order[i]] = static_cast<std::uint32_t>(spots.spot.size());
    spots.spot.push_back(spot);
    spots.end.push_back(end);
    from = to;
  }
  return spots;
}

// Spots within reach of each other.
void JoinNearSpots(std::span<const Polyline> lines, const std::vector<Flat>& anchors, const Spots& spots,
                   const Reach& reach, double cell, std::vector<Join>& joins) {
  Grid points(cell);
  for (std::uint32_t k = 0; k < spots.spot.size(); ++k) {
    const PagePoint p = anchors[spots.spot[k]].p;
    points.Add(points.Cell(p.x), points.Cell(p.y), k);
  }
  points.Seal();
  for (std::uint32_t k = 0; k < spots.spot.size(); ++k) {
    const Flat& a = anchors[spots.spot[k]];
    const Polyline& la = lines[a.ref.line];
    auto visit = [&](std::uint32_t m) {
      if (m <= k) return;
      const Flat& b = anchors[spots.spot[m]];
      const Polyline& lb = lines[b.ref.line];
      if (!la.movable && !lb.movable) return;
      const bool same_segment = a.ref.line == b.ref.line && BoundSameSegment(la, a.ref.index, b.ref.index);
      const double within =
          same_segment ? std::max(reach.rounding, RoundingAt(a.p, b.p)) : reach.SameSpot(la, lb, a.p, b.p);
      if (Distance(a.p, b.p) <= within) joins.push_back({a.ref, b.ref, false, same_segment});
    };
    // The spots are in the order of their x: those of the column before
    // come before this one, and are passed over.
    points.Near(a.p, visit, /*onward=*/true);
  }
}

// The movable segments, each listed in the cells it passes through, and
// found by its first anchor.
struct Walls {
  Grid fine;    // the short segments
  Grid coarse;  // the long ones
  std::vector<Flat> starts;
  std::vector<PagePoint> ends;  // of each, beside its start: a look needs not the line

  template <typename Visit>
  void Near(PagePoint p, Visit visit) const {
    fine.Near(p, visit);
    coarse.Near(p, visit);
  }
  template <typename Visit>
  void Around(PagePoint p, double reach, Visit visit) const {
    fine.Around(p, reach, visit);
    coarse.Around(p, reach, visit);
  }
};

// Two grids, so that neither many short segments crowd a cell nor a long
// one crosses thousands: cells as wide as the median segment (`fine`, at
// least the reach) for those up to four cells long, and as the mean
// (`coarse`) for the others.
Walls ListWalls(std::span<const Polyline> lines, const std::vector<Flat>& anchors, const Spots& spots,
                double fine, double coarse) {
  Walls walls{Grid(fine), Grid(std::max(fine, coarse)), {}, {}};
  // The movable segments of some length, by their two anchors in `anchors`
  // (which lists each line's finite anchors in order).
  std::vector<std::array<std::uint32_t, 2>> segments;
  std::uint32_t first = 0;  // the current line's first anchor
  for (std::uint32_t k = 0; k < anchors.size(); ++k) {
    const AnchorRef r = anchors[k].ref;
    if (k == 0 || anchors[k - 1].ref.line != r.line) first = k;
    const Polyline& line = lines[r.line];
    if (!line.movable) continue;
    const std::size_t j = NextAnchor(line, r.index);
    if (j >= line.anchors.size() || !Finite(line.anchors[j]) || Distance(anchors[k].p, line.anchors[j]) == 0)
      continue;
    segments.push_back({k, j == 0 ? first : k + 1});
  }
  // A copy of a segment listed before it (its ends on the same two spots)
  // adds nothing: its ends are joined to that one's.
  std::vector<std::uint64_t> key(segments.size());
  for (std::size_t n = 0; n < segments.size(); ++n) {
    const std::uint64_t a = spots.of[segments[n][0]];
    const std::uint64_t b = spots.of[segments[n][1]];
    key[n] = std::min(a, b) << 32 | std::max(a, b);
  }
  std::vector<std::uint32_t> by_key(segments.size());
  std::iota(by_key.begin(), by_key.end(), std::uint32_t{0});
  std::sort(by_key.begin(), by_key.end(),
            [&](std::uint32_t x, std::uint32_t y) { return key[x] != key[y] ? key[x] < key[y] : x < y; });
  std::vector<bool> copy(segments.size(), false);
  for (std::size_t n = 1; n < by_key.size(); ++n)
    if (key[by_key[n]] == key[by_key[n - 1]]) copy[by_key[n]] = true;
  for (std::size_t n = 0; n < segments.size(); ++n) {
    if (copy[n]) continue;
    const Flat& from = anchors[segments[n][0]];
    const PagePoint a = from.p;
    const PagePoint b = anchors[segments[n][1]].p;
    const auto item = static_cast<std::uint32_t>(walls.starts.size());
    walls.starts.push_back(from);
    walls.ends.push_back(b);
    Grid& grid = Distance(a, b) <= 4 * fine ? walls.fine : walls.coarse;
    grid.Along(a, b, [&](std::int64_t cx, std::int64_t cy) { grid.Add(cx, cy, item); });
  }
  walls.fine.Seal();
  walls.coarse.Seal();
  return walls;
}

// Ends on the inside of a movable segment, within reach of its line.
// `farthest` is a reach no end on a segment exceeds: a segment whose line
// lies twice as far is passed over before the reaches are worked out.
void JoinEndsOnWalls(std::span<const Polyline> lines, const std::vector<Flat>& anchors, const Spots& spots,
                     const Walls& walls, const Reach& reach, double farthest, std::vector<Join>& joins) {
  // Per segment, the last look that met it: a segment listed in several
  // cells is weighed once a look.
  std::vector<std::size_t> seen(walls.starts.size(), static_cast<std::size_t>(-1));
  std::size_t look = 0;
  for (std::size_t k = 0; k < spots.end.size(); ++k) {
    if (spots.end[k] == kNone) continue;
    const Flat& end = anchors[spots.end[k]];
    const Polyline& le = lines[end.ref.line];
    auto weigh = [&](std::uint32_t item) {
      if (seen[item] == look) return;
      seen[item] = look;
      const PagePoint a = walls.starts[item].p;
      const PagePoint b = walls.ends[item];
      const double dx = b.x - a.x;
      const double dy = b.y - a.y;
      const double t = ((end.p.x - a.x) * dx + (end.p.y - a.y) * dy) / (dx * dx + dy * dy);
      if (t <= 0 || t >= 1) return;
      const double off = Distance(end.p, {a.x + dx * t, a.y + dy * t});
      if (off > 2 * farthest) return;
      const AnchorRef from = walls.starts[item].ref;
      const Polyline& lw = lines[from.line];
      const std::size_t to = NextAnchor(lw, from.index);
      if (from.line == end.ref.line && (from.index == end.ref.index || to == end.ref.index)) return;
      const double spot = std::max(reach.SameSpot(le, lw, end.p, a), reach.SameSpot(le, lw, end.p, b));
      const double to_end = std::min(Distance(end.p, a), Distance(end.p, b));
      if (to_end <= spot) return;  // a join, found by spot
      // Off the line by more than one spot, but within the rounding of the
      // three points: only where the end cannot as well have been the
      // segment's own end, as two distinct points never join.
      const double within = reach.OnSegment(le, lw, end.p, a, b);
      if (off <= spot || (off <= within && to_end > within)) joins.push_back({end.ref, from, true, false});
    };
    // Only the cells within twice the farthest reach, where a segment the
    // end may lie on passes (as near as the cells a segment is listed in
    // follow it); the nine around the end where it lies on two or more, so
    // that its joins come in the order of that look.
    const std::size_t first = joins.size();
    ++look;
    walls.Around(end.p, 2 * farthest, weigh);
    if (joins.size() - first < 2) continue;
    joins.resize(first);
    ++look;
    walls.Near(end.p, weigh);
  }
}

}  // namespace

std::vector<Join> FindJoins(std::span<const Polyline> lines, double tolerance, double rounding) {
  const Inventory inventory = TakeInventory(lines);
  const Reach reach{tolerance, rounding};
  const double spot_cell = std::max({tolerance, rounding, std::ldexp(inventory.extent, -20)});
  std::vector<Join> joins;
  const Spots spots = JoinSameSpots(lines, inventory.anchors, joins);
  JoinNearSpots(lines, inventory.anchors, spots, reach, spot_cell, joins);
  if (inventory.segments == 0) return joins;
  // The cells are at least as wide as the farthest reach of an end from a
  // segment, so an end within reach of a segment lies within one cell of
  // one of the cells it passes through.
  const double on_segment = std::sqrt(2.0) * (rounding / kSameSpot + std::ldexp(inventory.extent, -22));
  const double least = std::max(spot_cell, on_segment);
  const Walls walls = ListWalls(lines, inventory.anchors, spots, std::max(least, inventory.median),
                                std::max(least, inventory.length / static_cast<double>(inventory.segments)));
  // No reach of an end from a segment is more than `least` (RoundingAt and
  // OnSegmentReach at the largest coordinate, and the tolerance).
  JoinEndsOnWalls(lines, inventory.anchors, spots, walls, reach, least, joins);
  return joins;
}

}  // namespace tl::cli
