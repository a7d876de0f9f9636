#include "svg/reshape.h"

#include <cmath>

#include "svg/number.h"

namespace tl::svg {
namespace {

bool Straight(const Subpath& sub) {
  for (const SegmentRecord& s : sub.segments) {
    if (!SameBits(s.in, s.anchor) || !SameBits(s.out, s.anchor)) return false;
  }
  return true;
}

bool SameFloat(float a, float b) { return SameBits({a, 0}, {b, 0}); }

std::string Text(float value) {
  std::string text;
  AppendFloat(text, value);
  return text;
}

// A length whose sum with `start` is `end` once rounded to a float, as the
// reader computes a rect's far edge; nothing when no float does that.
bool Extent(float start, float end, float& length) {
  const float guess = static_cast<float>(static_cast<double>(end) - start);
  for (float candidate : {guess, std::nextafter(guess, 0.0f), std::nextafter(guess, guess * 2)}) {
    if (candidate > 0 && static_cast<float>(static_cast<double>(start) + candidate) == end) {
      length = candidate;
      return true;
    }
  }
  return false;
}

bool Line(const Subpath& was, const Subpath& now, std::vector<AttributeText>& changed) {
  if (now.segments.size() != 2 || was.segments.size() != 2) return false;
  constexpr std::string_view kNames[2][2] = {{"x1", "y1"}, {"x2", "y2"}};
  for (int i = 0; i < 2; ++i) {
    const RealPoint a = now.segments[i].anchor;
    const RealPoint b = was.segments[i].anchor;
    if (!SameFloat(a.x, b.x)) changed.push_back({kNames[i][0], Text(a.x)});
    if (!SameFloat(a.y, b.y)) changed.push_back({kNames[i][1], Text(a.y)});
  }
  return true;
}

bool Points(const Subpath& now, std::vector<AttributeText>& changed) {
  std::string text;
  char number[kMaxFloatText];
  for (const SegmentRecord& s : now.segments) {
    if (!text.empty()) text += ' ';
    text.append(number, FormatFloat(number, s.anchor.x));
    text += ',';
    text.append(number, FormatFloat(number, s.anchor.y));
  }
  changed.push_back({"points", std::move(text)});
  return true;
}

// One edge of a rect from the coordinates of its two corners, `a` and `b`:
// where it was read (`was`) when both lie within `rounding` of that, else
// their middle when they lie within `rounding` of each other. False when
// the edge is not on its axis.
bool Edge(float a, float b, float was, float rounding, float& edge) {
  if (std::fabs(static_cast<double>(a) - was) <= rounding && std::fabs(static_cast<double>(b) - was) <= rounding) {
    edge = was;
    return true;
  }
  if (!(std::fabs(static_cast<double>(a) - b) <= rounding)) return false;
  edge = static_cast<float>((static_cast<double>(a) + b) / 2);
  return true;
}

// Corners from (x, y) clockwise on screen: right along the top edge, down,
// left, up; the reader builds a rect in that order.
bool Rect(const Subpath& was, const Subpath& now, float rounding, std::vector<AttributeText>& changed) {
  if (was.segments.size() != 4 || now.segments.size() != 4) return false;
  const RealPoint p[4] = {now.segments[0].anchor, now.segments[1].anchor, now.segments[2].anchor,
                          now.segments[3].anchor};
  const RealPoint q[4] = {was.segments[0].anchor, was.segments[1].anchor, was.segments[2].anchor,
                          was.segments[3].anchor};
  float left = 0, top = 0, right = 0, bottom = 0;
  if (!Edge(p[0].y, p[1].y, q[0].y, rounding, top) || !Edge(p[1].x, p[2].x, q[1].x, rounding, right) ||
      !Edge(p[2].y, p[3].y, q[2].y, rounding, bottom) || !Edge(p[3].x, p[0].x, q[0].x, rounding, left)) {
    return false;
  }
  float width = 0, height = 0;
  if (!Extent(left, right, width) || !Extent(top, bottom, height)) return false;
  if (!SameFloat(left, q[0].x)) changed.push_back({"x", Text(left)});
  if (!SameFloat(top, q[0].y)) changed.push_back({"y", Text(top)});
  if (!SameFloat(left, q[0].x) || !SameFloat(right, q[1].x)) changed.push_back({"width", Text(width)});
  if (!SameFloat(top, q[0].y) || !SameFloat(bottom, q[2].y)) changed.push_back({"height", Text(height)});
  return true;
}

}  // namespace

bool ReshapeAttributes(std::string_view element, const Subpath& was, const Subpath& now, float rounding,
                       std::vector<AttributeText>& changed) {
  changed.clear();
  if (was.closed != now.closed || !Straight(was) || !Straight(now)) return false;
  if (element == "line") return Line(was, now, changed);
  if (element == "polyline" || element == "polygon") return Points(now, changed);
  if (element == "rect") return Rect(was, now, rounding, changed);
  return false;
}

}  // namespace tl::svg
