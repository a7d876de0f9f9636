#include "engine/dominant_axis.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "core/suites.h"
#include "engine/finite.h"

namespace tidyline {

namespace {

struct AxisBin {
  float angle;         // running mean of the member directions, degrees
  std::int32_t count;  // chords in the bin
  std::int32_t weight; // sum of their rounded lengths
};

constexpr int kBinCount = 8;

struct AxisVote {
  AxisBin bins[kBinCount];
  int used;
};

// Rounded chord length as a 16-bit weight; lengths beyond its range saturate.
std::int16_t ChordWeight(float length) {
  if (length > 0.0f) {
    // Halves round up. Below the limit the conversion to an integer drops the
    // fraction of a positive value, as floor would, and costs less.
    const double shifted = length + 0.5;
    if (!(shifted < std::numeric_limits<std::int16_t>::max())) return std::numeric_limits<std::int16_t>::max();
    return static_cast<std::int16_t>(static_cast<std::int32_t>(shifted));
  }
  const double rounded = std::ceil(length - 0.5);
  if (!(rounded < std::numeric_limits<std::int16_t>::max())) return std::numeric_limits<std::int16_t>::max();
  if (rounded < std::numeric_limits<std::int16_t>::min()) return std::numeric_limits<std::int16_t>::min();
  return static_cast<std::int16_t>(rounded);
}

std::int32_t AddWeight(std::int32_t total, std::int16_t weight) {
  const std::int64_t sum = static_cast<std::int64_t>(total) + weight;
  if (sum > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (sum < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(sum);
}

// What is left of a direction above 90 degrees once whole quarter turns come
// off: fmod(a, 90), in (0, 90], 90 where nothing is left. Within one turn
// that is a single subtraction of 90, 180 or 270, chosen by compares: the
// difference is exact, as fmod's is, since it needs no more bits than `a`
// itself. A direction beyond a whole turn, which only a host far from ours
// gives, takes fmod.
float QuarterTurnRest(float a) {
  double rest;
  if (a < 180.0f)
    rest = a - 90.0;
  else if (a < 270.0f)
    rest = a - 180.0;
  else if (a < 360.0f)
    rest = a - 270.0;
  else
    rest = std::fmod(a, 90.0);
  return rest > 0.0 ? static_cast<float>(rest) : 90.0f;
}

// Votes for the chord between two anchors with finite coordinates.
void VoteChord(AxisVote& vote, const tl::RealPoint& from, const tl::RealPoint& to) {
  const tl::RealMathSuite* math = RealMath();
  if (math->EqualPoints(&from, &to)) return;
  const std::int16_t weight = ChordWeight(math->PointDistance(&from, &to));
  float a = math->RadiansToDegrees(math->PointAngle(&from, &to));
  if (!std::isfinite(a)) return;

  // Fold into one quarter turn: directions 90 degrees apart share an axis
  // pair. A negative direction gets a full turn; quarter turns then come off
  // while it exceeds 90, all of them at once, so that a direction a host gives
  // far outside one turn folds in a bounded number of steps, exactly as the
  // one at a time would fold it.
  if (a < 0.0f) a = static_cast<float>(a + 360.0);
  // Still negative: it lay more than a turn below; the remaining turns come off too.
  if (a < 0.0f) a = static_cast<float>(std::fmod(a, 360.0) + 360.0);
  if (a > 90.0f) a = QuarterTurnRest(a);

  for (int i = 0; i < kBinCount; ++i) {
    AxisBin& bin = vote.bins[i];
    if (i == vote.used) {
      bin = {a, 1, weight};
      ++vote.used;
      return;
    }
    // A direction just below 90 belongs with a bin just above 0.
    if (bin.angle <= 5.0f && a + 5.0 > 90.0) a = static_cast<float>(a - 90.0);
    const int difference = static_cast<int>(static_cast<double>(bin.angle) - a);
    if (std::abs(difference) <= 5) {
      bin.angle = static_cast<float>(bin.angle + (a - static_cast<double>(bin.angle)) / (bin.count + 1.0));
      ++bin.count;
      bin.weight = AddWeight(bin.weight, weight);
      return;
    }
  }
}

tl::ResultCode VotePath(AxisVote& vote, tl::ArtHandle path) {
  const tl::PathSuite* paths = Path();
  std::int32_t closed = 0;
  tl::ResultCode result = paths->GetClosed(path, &closed);
  if (result != tl::kNoError) return result;
  std::int16_t count = 0;
  result = paths->GetSegmentCount(path, &count);
  if (result != tl::kNoError) return result;
  if (count < 2) return tl::kNoError;

  tl::SegmentRecord segment;
  result = paths->GetSegments(path, closed ? count - 1 : 0, 1, &segment);
  if (result != tl::kNoError) return result;
  tl::RealPoint previous = segment.anchor;
  // Chords with infinite or NaN ends have no usable direction or length.
  // Each anchor is tested once, when it is read.
  bool previousFinite = IsFinite(previous);
  for (int k = closed ? 0 : 1; k < count; ++k) {
    result = paths->GetSegments(path, static_cast<std::int16_t>(k), 1, &segment);
    if (result != tl::kNoError) return result;
    const bool currentFinite = IsFinite(segment.anchor);
    if (previousFinite && currentFinite) VoteChord(vote, previous, segment.anchor);
    previous = segment.anchor;
    previousFinite = currentFinite;
  }
  return tl::kNoError;
}

}  // namespace

tl::ResultCode EstimateDominantAxis(tl::ArtHandle** paths, std::int32_t count, float& degrees) {
  AxisVote vote{};
  for (std::int32_t i = 0; i < count; ++i) {
    tl::ArtHandle path = (*paths)[i];
    if (path == nullptr) return tl::kNoError;
    const tl::ResultCode result = VotePath(vote, path);
    if (result != tl::kNoError) return result;
  }
  float winner = 0.0f;
  std::int32_t best = 0;
  for (const AxisBin& bin : vote.bins) {
    if (bin.weight > best) {
      winner = bin.angle;
      best = bin.weight;
    }
  }
  degrees = winner;
  return tl::kNoError;
}

}  // namespace tidyline
