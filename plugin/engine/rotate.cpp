#include "engine/rotate.h"

#include <cmath>

#include "core/suites.h"
#include "engine/finite.h"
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

// Whether every coordinate of the segment is finite, in one test: a sum with
// an infinite or NaN term is itself infinite or NaN, and x - x is 0 only for
// a finite x. A sum of finite terms that overflows fails too, which only
// sends the segment the careful way below.
bool AllFinite(const tl::SegmentRecord& s) {
  const float sum = s.anchor.x + s.anchor.y + s.in.x + s.in.y + s.out.x + s.out.y;
  return sum - sum == 0.0f;
}

// A point with an infinite or NaN coordinate has no turned position: the
// matrix would mix the bad coordinate into the good one (and an infinity times
// a zero entry is NaN), so it stays as it is. So does a point the turn would
// carry out of the float range, or any point when the matrix itself is not
// finite (a pivot without a finite centre). The turned position alone tells
// them all apart: a coordinate that is not finite makes every sum it enters
// infinite or NaN, whatever the matrix holds.
void KeepFiniteTurns(tl::SegmentRecord& segment, const tl::SegmentRecord& turned) {
  if (IsFinite(turned.anchor)) segment.anchor = turned.anchor;
  if (IsFinite(turned.in)) segment.in = turned.in;
  if (IsFinite(turned.out)) segment.out = turned.out;
}

tl::ResultCode RotatePath(tl::ArtHandle path, float degrees, const tl::RealPoint& pivot) {
  const tl::RealMathSuite* math = RealMath();
  tl::RealMatrix matrix;
  math->SetIdentityMatrix(&matrix);
  math->ConcatTranslate(&matrix, -pivot.x, -pivot.y);
  math->ConcatRotate(&matrix, math->DegreesToRadians(degrees));
  math->ConcatTranslate(&matrix, pivot.x, pivot.y);

  const tl::PathSuite* paths = Path();
  std::int16_t count = 0;
  tl::ResultCode result = paths->GetSegmentCount(path, &count);
  if (result != tl::kNoError) return result;
  tl::SegmentRecord segment;
  tl::SegmentRecord turned;
  for (int k = 0; k < count; ++k) {
    const auto index = static_cast<std::int16_t>(k);
    result = paths->GetSegments(path, index, 1, &segment);
    if (result != tl::kNoError) return result;
    math->TransformPoint(&matrix, &segment.anchor, &turned.anchor);
    math->TransformPoint(&matrix, &segment.in, &turned.in);
    math->TransformPoint(&matrix, &segment.out, &turned.out);
    // Nearly always every point turns; otherwise each keeps what it may.
    if (AllFinite(turned)) [[likely]] {
      turned.flags = segment.flags;
      result = paths->SetSegments(path, index, 1, &turned);
    } else {
      KeepFiniteTurns(segment, turned);
      result = paths->SetSegments(path, index, 1, &segment);
    }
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
