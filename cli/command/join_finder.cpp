#include "command/join_finder.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <set>
#include <unordered_map>

namespace tl::cli {

namespace {

bool Finite(PagePoint p) { return std::isfinite(p.x) && std::isfinite(p.y); }

double Size(PagePoint p) { return std::max({1.0, std::fabs(p.x), std::fabs(p.y)}); }

// A square grid over the page: each cell lists the items near it. Items are
// found by geometry afterwards, so a key shared by two cells costs a look,
// never a wrong answer.
class Grid {
 public:
  explicit Grid(double cell) : cell_(cell) {}

  std::int64_t Cell(double v) const { return static_cast<std::int64_t>(std::floor(v / cell_)); }

  void Add(std::int64_t cx, std::int64_t cy, std::uint32_t item) { cells_[Key(cx, cy)].push_back(item); }

  // Calls `visit` with every item listed within one cell of `p`'s.
  template <typename Visit>
  void Near(PagePoint p, Visit visit) const {
    const std::int64_t cx = Cell(p.x);
    const std::int64_t cy = Cell(p.y);
    for (std::int64_t dx = -1; dx <= 1; ++dx) {
      for (std::int64_t dy = -1; dy <= 1; ++dy) {
        const auto found = cells_.find(Key(cx + dx, cy + dy));
        if (found == cells_.end()) continue;
        for (std::uint32_t item : found->second) visit(item);
      }
    }
  }

 private:
  static std::uint64_t Key(std::int64_t cx, std::int64_t cy) {
    return (static_cast<std::uint64_t>(cx) << 32) ^ static_cast<std::uint32_t>(cy);
  }

  double cell_;
  std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> cells_;
};

struct Flat {
  AnchorRef ref;
  PagePoint p;
};

bool BoundSameSegment(const Polyline& line, std::size_t i, std::size_t j) {
  return NextAnchor(line, i) == j || NextAnchor(line, j) == i;
}

double Distance(PagePoint a, PagePoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

}  // namespace

double RoundingAt(PagePoint a, PagePoint b) { return std::ldexp(std::max(Size(a), Size(b)), -20); }

std::size_t NextAnchor(const Polyline& line, std::size_t index) {
  const std::size_t count = line.anchors.size();
  if (index + 1 < count) return index + 1;
  return line.closed && count > 1 ? 0 : count;
}

double FileRounding(std::string_view svg) {
  static constexpr std::string_view kGeometry[] = {"d",  "points", "x",  "y", "x1", "y1", "x2",    "y2",
                                                   "cx", "cy",     "r", "rx", "ry", "width", "height"};
  int decimals = -1;
  std::size_t at = 0;
  while ((at = svg.find('=', at)) != std::string_view::npos) {
    const std::size_t equals = at++;
    if (at >= svg.size() || (svg[at] != '"' && svg[at] != '\'')) continue;
    std::size_t name = equals;
    while (name > 0 && (std::isalnum(static_cast<unsigned char>(svg[name - 1])) != 0 || svg[name - 1] == '-')) --name;
    if (name == 0 || std::isspace(static_cast<unsigned char>(svg[name - 1])) == 0) continue;
    const std::string_view attribute = svg.substr(name, equals - name);
    const std::size_t end = svg.find(svg[at], at + 1);
    if (end == std::string_view::npos) break;
    const std::string_view value = svg.substr(at + 1, end - at - 1);
    at = end + 1;
    if (std::find(std::begin(kGeometry), std::end(kGeometry), attribute) == std::end(kGeometry)) continue;
    auto digit = [&](std::size_t k) { return k < value.size() && std::isdigit(static_cast<unsigned char>(value[k])) != 0; };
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
        const auto [past, error] = std::from_chars(first + (*first == '+' ? 1 : 0), value.data() + value.size(), exponent);
        if (error == std::errc{}) {
          places -= exponent;
          i = static_cast<std::size_t>(past - value.data());
        }
      }
      decimals = std::max(decimals, std::clamp(places, 0, 15));
    }
  }
  return decimals < 0 ? 0 : 0.75 * std::pow(10.0, -decimals);
}

std::vector<Join> FindJoins(std::span<const Polyline> lines, double tolerance, double rounding) {
  std::vector<Flat> anchors;
  double extent = 1;
  double length = 0;
  std::size_t segments = 0;
  for (std::size_t l = 0; l < lines.size(); ++l) {
    const Polyline& line = lines[l];
    for (std::size_t i = 0; i < line.anchors.size(); ++i) {
      const PagePoint p = line.anchors[i];
      if (!Finite(p)) continue;
      anchors.push_back({{l, i}, p});
      extent = std::max(extent, Size(p));
      const std::size_t j = NextAnchor(line, i);
      if (line.movable && j < line.anchors.size() && Finite(line.anchors[j])) {
        length += Distance(p, line.anchors[j]);
        ++segments;
      }
    }
  }
  const double reach = std::max({tolerance, rounding, std::ldexp(extent, -20)});
  auto tolerance_for = [&](const Polyline& x, const Polyline& y, PagePoint p, PagePoint q) {
    const double exact = std::max(rounding, RoundingAt(p, q));
    return x.movable && y.movable ? std::max(tolerance, exact) : exact;
  };

  std::vector<Join> joins;
  // Anchors on the very same spot join one of them (a movable one where
  // there is one): where k anchors meet, k - 1 joins, so that copies stacked
  // on one another cost one join each, not one per pair.
  auto is_end = [&](const Flat& a) {
    const Polyline& line = lines[a.ref.line];
    return !line.closed && line.anchors.size() > 1 && (a.ref.index == 0 || a.ref.index + 1 == line.anchors.size());
  };
  std::vector<std::uint32_t> order(anchors.size());
  for (std::uint32_t k = 0; k < order.size(); ++k) order[k] = k;
  std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    return anchors[a].p.x != anchors[b].p.x ? anchors[a].p.x < anchors[b].p.x : anchors[a].p.y < anchors[b].p.y;
  });
  std::vector<std::uint32_t> spots;  // one anchor per spot: movable where one is
  std::vector<std::uint32_t> ends;   // per spot, an end there (movable where one is), or none
  constexpr std::uint32_t kNone = static_cast<std::uint32_t>(-1);
  for (std::size_t from = 0; from < order.size();) {
    std::size_t to = from + 1;
    while (to < order.size() && anchors[order[to]].p.x == anchors[order[from]].p.x &&
           anchors[order[to]].p.y == anchors[order[from]].p.y)
      ++to;
    std::uint32_t spot = order[from];
    std::uint32_t end = kNone;
    for (std::size_t i = from; i < to; ++i) {
      const Flat& a = anchors[order[i]];
      const bool movable = lines[a.ref.line].movable;
      if (movable && !lines[anchors[spot].ref.line].movable) spot = order[i];
      if (is_end(a) && (end == kNone || (movable && !lines[anchors[end].ref.line].movable))) end = order[i];
    }
    const Flat& s = anchors[spot];
    for (std::size_t i = from; i < to; ++i) {
      if (order[i] == spot) continue;
      const Flat& a = anchors[order[i]];
      if (!lines[a.ref.line].movable && !lines[s.ref.line].movable) continue;
      const bool same_segment = a.ref.line == s.ref.line && BoundSameSegment(lines[a.ref.line], a.ref.index, s.ref.index);
      joins.push_back({s.ref, a.ref, false, same_segment});
    }
    spots.push_back(spot);
    ends.push_back(end);
    from = to;
  }
  // Spots within reach of each other.
  Grid points(reach);
  for (std::uint32_t k = 0; k < spots.size(); ++k)
    points.Add(points.Cell(anchors[spots[k]].p.x), points.Cell(anchors[spots[k]].p.y), k);
  for (std::uint32_t k = 0; k < spots.size(); ++k) {
    const Flat& a = anchors[spots[k]];
    const Polyline& la = lines[a.ref.line];
    points.Near(a.p, [&](std::uint32_t m) {
      if (m <= k) return;
      const Flat& b = anchors[spots[m]];
      const Polyline& lb = lines[b.ref.line];
      if (!la.movable && !lb.movable) return;
      const bool same_segment = a.ref.line == b.ref.line && BoundSameSegment(la, a.ref.index, b.ref.index);
      const double within =
          same_segment ? std::max(rounding, RoundingAt(a.p, b.p)) : tolerance_for(la, lb, a.p, b.p);
      if (Distance(a.p, b.p) <= within) joins.push_back({a.ref, b.ref, false, same_segment});
    });
  }

  // Ends on the inside of a movable segment. The grid's cells are at least as
  // wide as the tolerance and the mean segment, and a segment is listed in
  // the cells around points spaced half a cell along it, so an end within
  // reach of it lies within two cells of one of those points.
  if (segments == 0) return joins;
  const double cell = std::max(reach, length / static_cast<double>(segments));
  Grid walls(cell);
  std::vector<Flat> starts;  // each segment by its first anchor
  std::set<std::array<double, 4>> listed;
  for (std::size_t l = 0; l < lines.size(); ++l) {
    const Polyline& line = lines[l];
    if (!line.movable) continue;
    for (std::size_t i = 0; i < line.anchors.size(); ++i) {
      const std::size_t j = NextAnchor(line, i);
      if (j >= line.anchors.size()) continue;
      const PagePoint a = line.anchors[i];
      const PagePoint b = line.anchors[j];
      if (!Finite(a) || !Finite(b) || Distance(a, b) == 0) continue;
      // A copy of a segment already listed adds nothing: its ends are joined
      // to that one's.
      const bool forward = a.x != b.x ? a.x < b.x : a.y < b.y;
      if (!listed.insert({forward ? a.x : b.x, forward ? a.y : b.y, forward ? b.x : a.x, forward ? b.y : a.y}).second)
        continue;
      const auto item = static_cast<std::uint32_t>(starts.size());
      starts.push_back({{l, i}, a});
      const auto steps = static_cast<std::size_t>(std::ceil(Distance(a, b) / (cell / 2)));
      std::vector<std::pair<std::int64_t, std::int64_t>> cells;
      for (std::size_t s = 0; s <= steps; ++s) {
        const double t = static_cast<double>(s) / static_cast<double>(steps);
        const std::int64_t cx = walls.Cell(a.x + (b.x - a.x) * t);
        const std::int64_t cy = walls.Cell(a.y + (b.y - a.y) * t);
        for (std::int64_t dx = -1; dx <= 1; ++dx)
          for (std::int64_t dy = -1; dy <= 1; ++dy) cells.emplace_back(cx + dx, cy + dy);
      }
      std::sort(cells.begin(), cells.end());
      cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
      for (const auto& [cx, cy] : cells) walls.Add(cx, cy, item);
    }
  }
  std::vector<std::size_t> seen(starts.size(), static_cast<std::size_t>(-1));
  for (std::size_t k = 0; k < ends.size(); ++k) {
    if (ends[k] == kNone) continue;
    const Flat& end = anchors[ends[k]];
    const Polyline& le = lines[end.ref.line];
    walls.Near(end.p, [&](std::uint32_t item) {
      if (seen[item] == k) return;
      seen[item] = k;
      const AnchorRef from = starts[item].ref;
      const Polyline& lw = lines[from.line];
      const std::size_t to = NextAnchor(lw, from.index);
      if (from.line == end.ref.line && (from.index == end.ref.index || to == end.ref.index)) return;
      const PagePoint a = lw.anchors[from.index];
      const PagePoint b = lw.anchors[to];
      const double within = std::max(tolerance_for(le, lw, end.p, a), tolerance_for(le, lw, end.p, b));
      if (Distance(end.p, a) <= within || Distance(end.p, b) <= within) return;  // a join, found above
      const double dx = b.x - a.x;
      const double dy = b.y - a.y;
      const double t = ((end.p.x - a.x) * dx + (end.p.y - a.y) * dy) / (dx * dx + dy * dy);
      if (t <= 0 || t >= 1) return;
      if (Distance(end.p, {a.x + dx * t, a.y + dy * t}) <= within) joins.push_back({end.ref, from, true, false});
    });
  }
  return joins;
}

}  // namespace tl::cli
