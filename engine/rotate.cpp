#include "engine/rotate.h"

#include <cmath>

#include "core/suites.h"
#include "tidyline/art.h"

namespace tidyline {

namespace {

tl::ResultCode RotateChildren(tl::ArtHandle container, float degrees, const tl::RealPoint* pivot) {
  tl::ArtHandle child = nullptr;
  tl::ResultCode result = Art()->GetFirstChild(container, &child);
  if (result != tl::kNoError) return result;
  while (child != nullptr) {
    result = RotateArtAboutPivot(child, degrees, pivot);
    if (result != tl::kNoError) return result;
    result = Art()->GetNextSibling(child, &child);
    if (result != tl::kNoError) return result;
  }
  return tl::kNoError;
}

bool IsFinite(const tl::RealPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// A point with an infinite or NaN coordinate has no turned position: the
// matrix would mix the bad coordinate into the good one (and an infinity times
// a zero entry is NaN), so it stays as it is. So does a point the turn would
// carry out of the float range, or any point when the matrix itself is not
// finite (a pivot without a finite centre).
void TurnPoint(const tl::RealMathSuite* math, const tl::RealMatrix& matrix, tl::RealPoint& point) {
  if (!IsFinite(point)) return;
  tl::RealPoint turned;
  math->TransformPoint(&matrix, &point, &turned);
  if (IsFinite(turned)) point = turned;
}

tl::ResultCode RotatePath(tl::ArtHandle path, float degrees, const tl::RealPoint& pivot) {
  const tl::RealMathSuite* math = RealMath();
  tl::RealMatrix matrix;
  math->SetIdentityMatrix(&matrix);
  math->ConcatTranslate(&matrix, -pivot.x, -pivot.y);
  math->ConcatRotate(&matrix, math->DegreesToRadians(degrees));
  math->ConcatTranslate(&matrix, pivot.x, pivot.y);

  std::int16_t count = 0;
  tl::ResultCode result = Path()->GetSegmentCount(path, &count);
  if (result != tl::kNoError) return result;
  tl::SegmentRecord segment;
  for (int k = 0; k < count; ++k) {
    const auto index = static_cast<std::int16_t>(k);
    result = Path()->GetSegments(path, index, 1, &segment);
    if (result != tl::kNoError) return result;
    TurnPoint(math, matrix, segment.anchor);
    TurnPoint(math, matrix, segment.in);
    TurnPoint(math, matrix, segment.out);
    result = Path()->SetSegments(path, index, 1, &segment);
    if (result != tl::kNoError) return result;
  }
  return tl::kNoError;
}

}  // namespace

tl::ResultCode RotateArtAboutPivot(tl::ArtHandle art, float degrees, const tl::RealPoint* pivot) {
  const tl::RealPoint centre = *pivot;
  std::int16_t type = 0;
  tl::ResultCode result = Art()->GetArtType(art, &type);
  if (result != tl::kNoError) return result;
  switch (type) {
    case tl::kGroupArt:
    case tl::kCompoundPathArt:
      return RotateChildren(art, degrees, &centre);
    case tl::kPathArt:
      return RotatePath(art, degrees, centre);
    default:
      return tl::kNoError;
  }
}

}  // namespace tidyline
