#include "engine/straighten.h"

#include <cmath>

#include "core/suites.h"

namespace tidyline {

namespace {

bool IsFinite(const tl::RealPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// Midpoint of two coordinates: summed in double precision, rounded once.
float Midpoint(float a, float b) { return static_cast<float>((static_cast<double>(a) + b) / 2.0); }

void Collapse(tl::SegmentRecord& segment, const tl::RealPoint& point) {
  segment.anchor = point;
  segment.in = point;
  segment.out = point;
}

// Aligns the pair on a common horizontal or vertical line through its
// midpoint when it runs within 22.5 degrees of that axis.
void SnapPair(tl::RealPoint& previous, tl::RealPoint& current) {
  // A damaged document may hold infinite or NaN coordinates; such a pair has
  // no direction and no midpoint worth moving to, so it is left alone.
  if (!IsFinite(previous) || !IsFinite(current)) return;
  const tl::RealMathSuite* math = RealMath();
  float degrees = math->RadiansToDegrees(math->PointAngle(&previous, &current));
  if (!std::isfinite(degrees)) return;
  if (degrees < 0.0f) degrees = static_cast<float>(degrees + 360.0);
  switch (Octant(degrees)) {
    case 0:
    case 4:
    case 8:
      previous.y = current.y = Midpoint(previous.y, current.y);
      break;
    case 2:
    case 6:
      previous.x = current.x = Midpoint(previous.x, current.x);
      break;
    default:
      break;
  }
}

}  // namespace

int Octant(float degrees) {
  const double sector = (static_cast<double>(degrees) + 22.5) / 45.0;
  // A host may answer with an angle far outside one turn; such a direction
  // has no sector, and its sector number might not fit in an int.
  if (!(sector > -1.0 && sector < 9.0)) return -1;
  return static_cast<int>(sector);
}

tl::ResultCode StraightenPath(tl::ArtHandle path, std::int16_t count, std::int32_t closed, bool snap) {
  if (count < 1) return tl::kNoError;
  const tl::PathSuite* paths = Path();
  tl::SegmentRecord previous;
  tl::SegmentRecord current;
  // A closed path starts with its closing pair (last, first); an open one
  // has no such pair and starts at its first anchor.
  tl::ResultCode result = paths->GetSegments(path, closed ? count - 1 : 0, 1, &previous);
  if (result != tl::kNoError) return result;
  tl::RealPoint previousPoint = previous.anchor;

  for (int t = closed ? 0 : 1; t < count; ++t) {
    result = paths->GetSegments(path, static_cast<std::int16_t>(t), 1, &current);
    if (result != tl::kNoError) return result;
    tl::RealPoint currentPoint = current.anchor;
    if (snap && !RealMath()->EqualPoints(&previousPoint, &currentPoint)) SnapPair(previousPoint, currentPoint);

    Collapse(current, currentPoint);
    result = paths->SetSegments(path, static_cast<std::int16_t>(t), 1, &current);
    if (result != tl::kNoError) return result;
    Collapse(previous, previousPoint);
    const int predecessor = t == 0 ? count - 1 : t - 1;
    result = paths->SetSegments(path, static_cast<std::int16_t>(predecessor), 1, &previous);
    if (result != tl::kNoError) return result;

    previousPoint = currentPoint;
    previous = current;
  }
  return tl::kNoError;
}

}  // namespace tidyline
