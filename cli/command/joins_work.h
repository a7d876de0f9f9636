// What the --keep-joins step works on, shared by its parts: the lines before
// and after the run in their axis frames, the segments the run put on an
// axis, and what the step has let go so far.
#pragma once
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "command/join_finder.h"
#include "svg/drawing.h"
#include "tidyline/segment.h"

namespace tl::cli::joins {

// Turning between the page and an axis frame, in double precision.
// Coordinate 0 runs along the axis, 1 across it.
struct Frame {
  double degrees = 0;
  double cos = 1;
  double sin = 0;
};

Frame MakeFrame(double degrees);
inline PagePoint ToFrame(const Frame& f, PagePoint p) {
  return {p.x * f.cos + p.y * f.sin, -p.x * f.sin + p.y * f.cos};
}
inline PagePoint ToPage(const Frame& f, PagePoint q) {
  return {q.x * f.cos - q.y * f.sin, q.x * f.sin + q.y * f.cos};
}
inline double Coordinate(PagePoint q, int c) { return c == 0 ? q.x : q.y; }
inline PagePoint FromReal(tl::RealPoint p) { return {p.x, p.y}; }

// Sets of variables, each named by its least member. In 32 bits: a placing
// keeps one over every variable of the drawing.
class UnionFind {
 public:
  explicit UnionFind(std::size_t size) : parent_(size) {
    std::iota(parent_.begin(), parent_.end(), std::uint32_t{0});
  }
  std::size_t Find(std::size_t v) {
    while (parent_[v] != v) v = parent_[v] = parent_[parent_[v]];
    return v;
  }
  // Joins the sets of `a` and `b`; gives the root of the set, or none when
  // they were one already.
  bool Union(std::size_t a, std::size_t b) {
    a = Find(a);
    b = Find(b);
    if (a == b) return false;
    parent_[std::max(a, b)] = static_cast<std::uint32_t>(std::min(a, b));
    return true;
  }
  std::size_t Size() const { return parent_.size(); }

 private:
  std::vector<std::uint32_t> parent_;
};

// A segment held on an axis of its line's frame: its ends share coordinate
// `across`, and along the other it runs the way it ran before.
struct Snap {
  std::size_t line = 0;
  std::size_t from = 0;
  std::size_t to = 0;
  int across = 0;
  bool forward = true;
  // Degrees off that axis before the run: 0 for a segment that was on it
  // already. The most slanted snaps are the first to give way.
  double angle = 0;
  // Not put on the axis by the run, but a piece of a wall between two
  // segments that were: it follows their line.
  bool wall_piece = false;
  // A piece of two walls at once, across each other: both its coordinates
  // are held, and it shrinks to a point where the walls cross.
  bool both = false;
  // Put on the other axis than its own angle's nearest, because the nearest
  // broke its shape (--square-all): it may not turn again.
  bool turned = false;
};

struct Work {
  bool square_all = false;  // every segment of a movable line is held on an axis
  std::vector<Polyline> lines;  // selected first, in the order of the paths
  // The run's anchors of the selected lines, one after another: line l's
  // from after_start[l] to after_start[l + 1]. One array, not one per line.
  std::vector<tl::RealPoint> after;
  std::vector<std::size_t> after_start{0};
  std::vector<Frame> frames;                // of each line (unselected: the page's)
  std::vector<const svg::ArtNode*> nodes;   // each line's drawing node
  const svg::Drawing* drawing = nullptr;    // names the lines for a person
  std::vector<std::size_t> first_variable;  // two variables per anchor, from here
  std::vector<Snap> snaps;
  // Per anchor (numbered as the variables, one for two): the snap of the
  // segment from it, or kNoSnap. An array, not a map: it is looked up for
  // every segment in every placing.
  static constexpr std::uint32_t kNoSnap = static_cast<std::uint32_t>(-1);
  std::vector<std::uint32_t> snap_at;

  std::size_t Selected() const { return after_start.size() - 1; }
  std::span<const tl::RealPoint> After(std::size_t line) const {
    return {after.data() + after_start[line], after_start[line + 1] - after_start[line]};
  }
  std::size_t Variables() const { return first_variable.back(); }
  std::size_t Var(AnchorRef r, int c) const {
    return first_variable[r.line] + 2 * r.index + static_cast<std::size_t>(c);
  }
  PagePoint Before(AnchorRef r) const { return lines[r.line].anchors[r.index]; }
  PagePoint BeforeInFrame(AnchorRef r) const { return ToFrame(frames[r.line], Before(r)); }
  bool SameFrame(std::size_t a, std::size_t b) const { return frames[a].degrees == frames[b].degrees; }
  // A line's name for a person, as warnings give it: made only when needed.
  std::string Name(std::size_t line) const;
  // The snap of the segment from `from` in `line`, or null.
  const Snap* SnapFrom(std::size_t line, std::size_t from) const {
    const std::uint32_t s = snap_at[first_variable[line] / 2 + from];
    return s == kNoSnap ? nullptr : &snaps[s];
  }
  // Where the snap of the segment from `from` in `line` is listed.
  std::uint32_t& SnapAt(std::size_t line, std::size_t from) {
    return snap_at[first_variable[line] / 2 + from];
  }
};

// How doubtful a snap is: the first to give way is the most doubtful. A
// piece of a wall is more doubtful than any snap the run made, and those
// more the more slanted they were.
inline double Doubt(const Snap& s) { return s.wall_piece ? 90.0 + s.angle : s.angle; }

// What the step has given up so far, to keep the shapes whole.
struct Restraint {
  std::vector<bool> released;  // per snap: let go, the segment keeps its angle
  std::vector<bool> cut;       // per join: let go, where only joins tie a shape flat
  std::vector<bool> held;      // per selected line: keeps the plug-in's own result
};

inline bool Live(const Work& work, const Restraint& r, std::size_t line) {
  return line < work.Selected() && work.lines[line].movable && !r.held[line];
}
inline bool Fixed(const Work& work, std::size_t line) { return !work.lines[line].movable; }

/// The segments of each movable line held on an axis: those the run left on
/// one (or within 22.5 degrees of the same one before and after it), and
/// those that were exactly on one before. With --square-all, every other
/// segment too, on the axis nearest its angle before the run.
void FindSnaps(Work& work);

/// Puts a snap on the other axis of its frame (--square-all's second
/// choice for a segment whose nearest axis broke its shape).
void TurnSnap(Work& work, std::size_t s);

/// Holds, as snaps on their wall's axis, the pieces of a wall between two
/// segments on one line that the run left off that axis (off every axis, or
/// snapped across the wall): short pieces that noise turned.
void AddWallPieces(Work& work, std::span<const Join> joins);

}  // namespace tl::cli::joins
