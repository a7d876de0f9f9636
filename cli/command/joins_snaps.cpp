// Which segments --keep-joins holds on an axis: what the run snapped, what
// was on an axis already, and the pieces of a wall between snapped segments.
#include <algorithm>
#include <cmath>
#include <optional>

#include "command/joins_work.h"
#include "maths/maths.h"

namespace tl::cli::joins {

namespace {

constexpr double kPi = 3.14159265358979323846;

// The coordinate a segment running `d` (in its frame) shares with its ends
// once on the axis within 22.5 degrees of it, as the plug-in decides it: 1
// for the axis, 0 for the one across, or -1 for neither.
int Sector(PagePoint d) {
  if (d.x == 0 && d.y == 0) return -1;
  double degrees = maths::Atan2(d.y, d.x) * 180.0 / kPi;
  if (degrees < 0) degrees += 180.0;
  if (degrees < 22.5 || degrees >= 157.5) return 1;
  if (degrees >= 67.5 && degrees < 112.5) return 0;
  return -1;
}

double DegreesOff(PagePoint d, int across) {
  const double off = std::fabs(Coordinate(d, across));
  const double along = std::fabs(Coordinate(d, 1 - across));
  return maths::Atan2(off, along) * 180.0 / kPi;
}

// The snap of one segment of a movable line, or none. The run left it on an
// axis, to within the rounding of 32-bit coordinates, or within 22.5 degrees
// of the same axis before and after it (one pass snaps each pair about its
// own midpoint in turn, so in a run of nearly collinear segments the next
// pair takes the shared anchor off again); or it was exactly on an axis
// before, and a neighbour's snap tilted it.
std::optional<Snap> SnapOf(const Work& work, std::size_t l, std::size_t i, std::size_t j) {
  const Polyline& line = work.lines[l];
  const Frame& frame = work.frames[l];
  const PagePoint a = FromReal(work.After(l)[i]);
  const PagePoint b = FromReal(work.After(l)[j]);
  const PagePoint d = ToFrame(frame, {b.x - a.x, b.y - a.y});
  const PagePoint was =
      ToFrame(frame, {line.anchors[j].x - line.anchors[i].x, line.anchors[j].y - line.anchors[i].y});
  if (!std::isfinite(d.x) || !std::isfinite(d.y) || !std::isfinite(was.x) || !std::isfinite(was.y)) return {};
  auto make = [&](int across, PagePoint direction) {
    return Snap{l, i, j, across, Coordinate(direction, 1 - across) > 0, DegreesOff(was, across), false};
  };
  // On an axis before: its ends share the coordinate to within the
  // rounding of 32-bit coordinates (in a turned frame), and no more than a
  // hundredth of a degree off it, however short it is.
  const double before_rounding = RoundingAt(line.anchors[i], line.anchors[j]);
  constexpr double kHundredthOfADegree = 1.745e-4;
  for (int across = 0; across < 2; ++across) {
    const double off = std::fabs(Coordinate(was, across));
    const double along = std::fabs(Coordinate(was, 1 - across));
    const bool on_before =
        off <= before_rounding && off <= along * kHundredthOfADegree && along > before_rounding;
    if (on_before) return Snap{l, i, j, across, Coordinate(was, 1 - across) > 0, 0.0, false};
  }
  const double rounding = RoundingAt(a, b);
  for (int across = 0; across < 2; ++across) {
    if (std::fabs(Coordinate(d, across)) <= rounding && std::fabs(Coordinate(d, 1 - across)) > rounding)
      return make(across, d);
  }
  const int sector = Sector(d);
  if (sector >= 0 && Sector(was) == sector) return make(sector, d);
  // Squaring all: the axis nearest the segment's angle before the run, the
  // choice that moves its ends least.
  if (work.square_all && (was.x != 0 || was.y != 0)) {
    const int across = std::fabs(was.x) >= std::fabs(was.y) ? 1 : 0;
    return make(across, was);
  }
  return {};
}

}  // namespace

Frame MakeFrame(double degrees) {
  if (degrees == 0) return {};
  return {degrees, maths::Cos(degrees * kPi / 180.0), maths::Sin(degrees * kPi / 180.0)};
}

void TurnSnap(Work& work, std::size_t s) {
  Snap& snap = work.snaps[s];
  const Polyline& line = work.lines[snap.line];
  const Frame& frame = work.frames[snap.line];
  const PagePoint was = ToFrame(frame, {line.anchors[snap.to].x - line.anchors[snap.from].x,
                                        line.anchors[snap.to].y - line.anchors[snap.from].y});
  snap.across = 1 - snap.across;
  snap.forward = Coordinate(was, 1 - snap.across) > 0;
  snap.angle = DegreesOff(was, snap.across);
  snap.turned = true;
}

void FindSnaps(Work& work) {
  work.snap_at.assign(work.Variables() / 2, Work::kNoSnap);
  for (std::size_t l = 0; l < work.Selected(); ++l) {
    const Polyline& line = work.lines[l];
    if (!line.movable) continue;
    for (std::size_t i = 0; i < line.anchors.size(); ++i) {
      const std::size_t j = NextAnchor(line, i);
      if (j >= line.anchors.size()) continue;
      const std::optional<Snap> snap = SnapOf(work, l, i, j);
      if (!snap) continue;
      work.SnapAt(l, i) = static_cast<std::uint32_t>(work.snaps.size());
      work.snaps.push_back(*snap);
    }
  }
}

namespace {

// A segment that ends at a spot (anchors on one spot before the run).
struct Incident {
  std::size_t line;
  std::size_t here;   // its anchor at the spot
  std::size_t there;  // its other anchor
  const Snap* snap;
};

// The anchors of the selected movable lines by spot: each anchor, and each
// anchor joined to another (both on one spot), share one. The segments at
// each spot are listed in one array, spot by spot (from `first`), in the
// order of the lines and their anchors.
class Spots {
 public:
  Spots(const Work& work, std::span<const Join> joins)
      : work_(work), spots_(work.Variables() / 2), first_(work.Variables() / 2 + 1, 0) {
    for (const Join& j : joins) {
      if (j.t_junction || !Movable(j.a.line) || !Movable(j.b.line)) continue;
      spots_.Union(Id(j.a), Id(j.b));
    }
    // Counted first, then listed: no list of its own for each spot.
    auto each = [&](auto at) {
      for (std::size_t l = 0; l < work.Selected(); ++l) {
        if (!Movable(l)) continue;
        const Polyline& line = work.lines[l];
        for (std::size_t i = 0; i < line.anchors.size(); ++i) {
          const std::size_t j = NextAnchor(line, i);
          if (j >= line.anchors.size()) continue;
          const Snap* snap = work.SnapFrom(l, i);
          at(spots_.Find(Id({l, i})), Incident{l, i, j, snap});
          at(spots_.Find(Id({l, j})), Incident{l, j, i, snap});
        }
      }
    };
    each([&](std::size_t spot, const Incident&) { ++first_[spot + 1]; });
    for (std::size_t k = 1; k < first_.size(); ++k) first_[k] += first_[k - 1];
    incident_.resize(first_.back());
    std::vector<std::size_t> fill(first_.begin(), first_.end() - 1);
    each([&](std::size_t spot, const Incident& n) { incident_[fill[spot]++] = n; });
  }

  std::span<const Incident> At(AnchorRef r) {
    const std::size_t spot = spots_.Find(Id(r));
    return {incident_.data() + first_[spot], first_[spot + 1] - first_[spot]};
  }

 private:
  bool Movable(std::size_t l) const { return l < work_.Selected() && work_.lines[l].movable; }
  std::size_t Id(AnchorRef r) const { return work_.first_variable[r.line] / 2 + r.index; }

  const Work& work_;
  UnionFind spots_;
  std::vector<std::size_t> first_;
  std::vector<Incident> incident_;
};

// A snapped segment at the spot of `end` (of the segment from `end` to
// `other`) that continues the wall beyond it, on the axis across `across`,
// running away from `end` the way `sign` says: the length of the longest
// such, or none.
std::optional<double> WallBeyond(const Work& work, Spots& spots, AnchorRef end, AnchorRef other, int across,
                                 double sign) {
  const double at = Coordinate(work.BeforeInFrame(end), 1 - across);
  std::optional<double> longest;
  for (const Incident& n : spots.At(end)) {
    const bool itself = n.line == end.line && (n.here == end.index || n.there == end.index) &&
                        (n.here == other.index || n.there == other.index);
    if (itself || n.snap == nullptr || n.snap->across != across || n.snap->wall_piece ||
        !work.SameFrame(n.line, end.line))
      continue;
    const PagePoint here = work.BeforeInFrame({n.line, n.here});
    const PagePoint there = work.BeforeInFrame({n.line, n.there});
    if (sign * (Coordinate(there, 1 - across) - at) <= 0) continue;
    longest = std::max(longest.value_or(0.0), maths::Hypot(there.x - here.x, there.y - here.y));
  }
  return longest;
}

// A piece is short beside the wall it is part of: at most this share of
// each of the segments it lies between; a piece of two walls at once, at
// most half that share of each of the four.
constexpr double kPieceShare = 0.1;

// Segment `i`-`j` of `l` as a piece of a wall on the axis across `across`,
// or none: the wall runs from a segment snapped before `i` to one snapped
// after `j`, the way those two run, whichever way noise turned this piece,
// and the piece is short beside both.
std::optional<Snap> PieceOn(const Work& work, Spots& spots, std::size_t l, std::size_t i, std::size_t j,
                            int across, double share) {
  const PagePoint a = work.BeforeInFrame({l, i});
  const PagePoint b = work.BeforeInFrame({l, j});
  const double length = maths::Hypot(b.x - a.x, b.y - a.y);
  for (const double sign : {1.0, -1.0}) {
    const auto behind = WallBeyond(work, spots, {l, i}, {l, j}, across, -sign);
    const auto ahead = behind ? WallBeyond(work, spots, {l, j}, {l, i}, across, sign) : std::nullopt;
    if (ahead && length <= share * std::min(*behind, *ahead))
      return Snap{l, i, j, across, sign > 0, DegreesOff({b.x - a.x, b.y - a.y}, across), true};
  }
  return {};
}

// The snap that makes segment `i`-`j` of `l` a piece of the wall its
// neighbours lie on, or none. A piece of two walls at once (where two close
// junctions cut both) is held on both: it shrinks to nothing, and each wall
// is one line. One the run snapped becomes a piece only so.
std::optional<Snap> WallPiece(const Work& work, Spots& spots, std::size_t l, std::size_t i, std::size_t j) {
  std::optional<Snap> on[2] = {PieceOn(work, spots, l, i, j, 0, kPieceShare),
                               PieceOn(work, spots, l, i, j, 1, kPieceShare)};
  if (on[0] && on[1] && PieceOn(work, spots, l, i, j, 0, kPieceShare / 2) &&
      PieceOn(work, spots, l, i, j, 1, kPieceShare / 2)) {
    const Snap* snap = work.SnapFrom(l, i);
    Snap both = *on[snap != nullptr ? 1 - snap->across : 0];
    both.both = true;
    return both;
  }
  if (work.SnapFrom(l, i) != nullptr) return {};
  return on[0] ? on[0] : on[1];
}

}  // namespace

void AddWallPieces(Work& work, std::span<const Join> joins) {
  Spots spots(work, joins);
  std::vector<Snap> pieces;
  for (std::size_t l = 0; l < work.Selected(); ++l) {
    const Polyline& line = work.lines[l];
    if (!line.movable) continue;
    for (std::size_t i = 0; i < line.anchors.size(); ++i) {
      const std::size_t j = NextAnchor(line, i);
      const Snap* snap = work.SnapFrom(l, i);
      if (j >= line.anchors.size() || (snap != nullptr && snap->angle == 0)) continue;
      if (auto piece = WallPiece(work, spots, l, i, j)) pieces.push_back(*piece);
    }
  }
  // Added after the search, so that a piece is judged by the segments the
  // run snapped, never by another piece.
  for (const Snap& piece : pieces) {
    std::uint32_t& at = work.SnapAt(piece.line, piece.from);
    if (at == Work::kNoSnap) {
      at = static_cast<std::uint32_t>(work.snaps.size());
      work.snaps.push_back(piece);
    } else {
      work.snaps[at] = piece;
    }
  }
}

}  // namespace tl::cli::joins
