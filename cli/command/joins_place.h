// Where --keep-joins puts the anchors: the least movement from where they
// were before the run that keeps the ties (snaps, joins, T-junctions) and the
// order of the anchors along each snapped segment.
#pragma once
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "command/joins_work.h"

namespace tl::cli::joins {

constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

// An index held in 32 bits, read and written as a std::size_t (kNone as
// kNone): a placing lists every tie of the drawing, and the check builds a
// graph of them while that list is held.
class Index32 {
 public:
  Index32(std::size_t index = kNone) : value_(index == kNone ? kNone32 : static_cast<std::uint32_t>(index)) {}
  operator std::size_t() const { return value_ == kNone32 ? kNone : value_; }

 private:
  static constexpr std::uint32_t kNone32 = std::numeric_limits<std::uint32_t>::max();
  std::uint32_t value_;
};

// Two variables placed together: by a tie, or pooled to keep an order. The
// snap or the join (an index into the joins) that asked for it, if one did.
struct TieEdge {
  Index32 u = 0;
  Index32 v = 0;
  Index32 snap = kNone;
  Index32 join = kNone;
};

struct Solution {
  // The anchors of the selected lines, one after another: line l's from
  // start[l] to start[l + 1]; as placed on the page (as 32-bit points), and
  // in the line's frame. A line not placed has `placed[l]` false.
  std::vector<std::size_t> start;
  std::vector<bool> placed;
  std::vector<tl::RealPoint> page;
  std::vector<PagePoint> frame;
  std::vector<std::uint32_t> key;  // per variable: the root of all placed with it
  std::vector<TieEdge> edges;
  std::vector<std::string> warnings;  // pins that disagree, for a person
  bool pinned = false;                // some unselected line pins a placed one

  std::span<const tl::RealPoint> Page(std::size_t l) const {
    return {page.data() + start[l], start[l + 1] - start[l]};
  }
  std::span<const PagePoint> Frame(std::size_t l) const {
    return {frame.data() + start[l], start[l + 1] - start[l]};
  }
};

/// Places the live lines. In the axis frame every tie holds one coordinate
/// of two anchors at one value: the tied coordinates form groups, each at the
/// mean of where its members were before the run, or where an unselected line
/// that touches it pins it. Along each snapped segment its ends keep their
/// order (an end on a wall stays between the wall's ends): groups that would
/// pass each other pool at their common weighted mean, so the piece between
/// shrinks to nothing rather than turn round. An end on a wall that is off
/// every axis is then put on the wall's line. `rounding` is the file's.
Solution Solve(const Work& work, std::span<const Join> joins, const Restraint& restraint, double rounding);

/// Places again, as Solve would, only the selected lines marked in `again`
/// (whole groups of lines that joins tie together), into a solution of
/// Solve's that holds the others as they are. Its warnings are those of the
/// lines placed again only.
void SolveAgain(const Work& work, std::span<const Join> joins, const Restraint& restraint, double rounding,
                const std::vector<bool>& again, Solution& solution);

/// The anchor a T-junction's wall runs to from `j.b`.
inline AnchorRef WallEnd(const Join& j, const Work& work) {
  return {j.b.line, NextAnchor(work.lines[j.b.line], j.b.index)};
}

}  // namespace tl::cli::joins
