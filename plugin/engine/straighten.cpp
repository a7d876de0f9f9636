#include "engine/straighten.h"

#include <cmath>
#include <utility>

#include "core/suites.h"
#include "engine/finite.h"

namespace tidyline {

namespace {

// Midpoint of two coordinates: summed in double precision, rounded once.
float Midpoint(float a, float b) { return static_cast<float>((static_cast<double>(a) + b) / 2.0); }

void Collapse(tl::SegmentRecord& segment, const tl::RealPoint& point) {
  segment.anchor = point;
  segment.in = point;
  segment.out = point;
}

// Aligns a pair of finite anchors on a common horizontal or vertical line
// through its midpoint when it runs within 22.5 degrees of that axis.
void SnapPair(const tl::RealMathSuite* math, tl::RealPoint& previous, tl::RealPoint& current) {
  float degrees = math->RadiansToDegrees(math->PointAngle(&previous, &current));
  // A direction that is not finite stays so here and finds no axis below.
  if (degrees < 0.0f) degrees = static_cast<float>(degrees + 360.0);
  switch (SnapAxisOf(degrees)) {
    case SnapAxis::kHorizontal:
      previous.y = current.y = Midpoint(previous.y, current.y);
      break;
    case SnapAxis::kVertical:
      previous.x = current.x = Midpoint(previous.x, current.x);
      break;
    case SnapAxis::kNone:
      break;
  }
}

}  // namespace

SnapAxis SnapAxisOf(float degrees) {
  // Sectors of 45 degrees centred on the axes, from -67.5 to 382.5; each
  // boundary belongs to the sector above it. The lower half turn first.
  if (degrees < 202.5f) {
    if (degrees <= -67.5f) return SnapAxis::kNone;
    if (degrees < 22.5f) return SnapAxis::kHorizontal;
    if (degrees < 67.5f) return SnapAxis::kNone;
    if (degrees < 112.5f) return SnapAxis::kVertical;
    if (degrees < 157.5f) return SnapAxis::kNone;
    return SnapAxis::kHorizontal;
  }
  if (degrees < 247.5f) return SnapAxis::kNone;
  if (degrees < 292.5f) return SnapAxis::kVertical;
  if (degrees < 337.5f) return SnapAxis::kNone;
  if (degrees < 382.5f) return SnapAxis::kHorizontal;
  return SnapAxis::kNone;  // beyond, or NaN, which fails every compare
}

namespace {

// The pass over one path; with kSnap false it only collapses, and keeps
// nothing for the pairs' directions.
template <bool kSnap>
tl::ResultCode StraightenPathAs(tl::ArtHandle path, std::int16_t count, std::int32_t closed) {
  const tl::PathSuite* paths = Path();
  const tl::RealMathSuite* math = RealMath();
  // The two records take turns as the previous and the current one.
  tl::SegmentRecord records[2];
  tl::SegmentRecord* previous = &records[0];
  tl::SegmentRecord* current = &records[1];
  // A closed path starts with its closing pair (last, first); an open one
  // has no such pair and starts at its first anchor.
  int predecessor = closed ? count - 1 : 0;
  tl::ResultCode result = paths->GetSegments(path, static_cast<std::int16_t>(predecessor), 1, previous);
  if (result != tl::kNoError) return result;
  tl::RealPoint previousPoint = previous->anchor;
  Collapse(*previous, previousPoint);
  // A damaged document may hold infinite or NaN coordinates; a pair with such
  // an anchor has no direction and no midpoint worth moving to, so it is left
  // alone. Each anchor is tested once, when it is read: snapping moves a
  // finite anchor only to the midpoint of two finite ones, which is finite.
  bool previousFinite = kSnap && IsFinite(previousPoint);

  for (int t = closed ? 0 : 1; t < count; ++t) {
    result = paths->GetSegments(path, static_cast<std::int16_t>(t), 1, current);
    if (result != tl::kNoError) return result;
    tl::RealPoint currentPoint = current->anchor;
    const bool currentFinite = kSnap && IsFinite(currentPoint);
    if constexpr (kSnap) {
      if (!math->EqualPoints(&previousPoint, &currentPoint) && previousFinite && currentFinite)
        SnapPair(math, previousPoint, currentPoint);
    }

    Collapse(*current, currentPoint);
    result = paths->SetSegments(path, static_cast<std::int16_t>(t), 1, current);
    if (result != tl::kNoError) return result;
    // Collapsed when it was read; snapping may have moved its anchor since.
    if constexpr (kSnap) Collapse(*previous, previousPoint);
    result = paths->SetSegments(path, static_cast<std::int16_t>(predecessor), 1, previous);
    if (result != tl::kNoError) return result;

    predecessor = t;
    previousPoint = currentPoint;
    previousFinite = currentFinite;
    std::swap(previous, current);
  }
  return tl::kNoError;
}

}  // namespace

tl::ResultCode StraightenPath(tl::ArtHandle path, std::int16_t count, std::int32_t closed, bool snap) {
  if (count < 1) return tl::kNoError;
  return snap ? StraightenPathAs<true>(path, count, closed) : StraightenPathAs<false>(path, count, closed);
}

}  // namespace tidyline
