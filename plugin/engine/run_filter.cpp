#include "engine/run_filter.h"

#include <cmath>
#include <initializer_list>
#include <limits>

#include "core/strings.h"
#include "core/suites.h"
#include "engine/dominant_axis.h"
#include "engine/finite.h"
#include "engine/rotate.h"
#include "engine/straighten.h"
#include "tidyline/art.h"
#include "tidyline/plugin_names.h"

namespace tidyline {

namespace {

inline constexpr char kConstrainAnglePreference[] = "constrain/angle";

// The mode of this invocation. A message that carries no parameters block
// runs in the last mode.
SnapMode ModeOf(const tl::HostMessage* message, SnapMode lastMode) {
  if (message->parameters != nullptr && *message->parameters != nullptr)
    return *static_cast<const SnapMode*>(*message->parameters);
  return lastMode;
}

// Sets the axis tag: the angle in radians, as the host formats it.
tl::ResultCode TagPath(tl::ArtHandle path, float degrees) {
  char text[tl::kUserTextSize] = {};
  User()->NumberToText(RealMath()->DegreesToRadians(degrees), 4, reinterpret_cast<unsigned char*>(text));
  ToNulTerminated(text);
  return Tag()->SetTag(path, tl::kAxisTagName, tl::kAxisTagType, text);
}

tl::ResultCode AxisAngle(SnapMode mode, tl::ArtHandle** paths, std::int32_t count, float* degrees) {
  *degrees = 0.0f;
  if (mode == kModeDominantAxis) {
    // When the estimation fails the page's axes serve.
    EstimateDominantAxis(paths, count, *degrees);
  } else if (mode == kModeConstrainAngle) {
    double angle = 0.0;
    const tl::ResultCode result = Preference()->GetReal(nullptr, kConstrainAnglePreference, &angle);
    if (result != tl::kNoError) return result;
    // A damaged preference must not turn the paths into NaN: an angle that is
    // not a finite 32-bit float leaves the page's axes.
    if (std::isfinite(angle) && std::abs(angle) <= std::numeric_limits<float>::max())
      *degrees = static_cast<float>(angle);
  }
  return tl::kNoError;
}

// Union of the bounds of all gathered art.
tl::ResultCode SelectionBounds(tl::ArtHandle** paths, std::int32_t count, tl::RealRect* all) {
  tl::RealRect bounds{};
  for (std::int32_t i = 0; i < count; ++i) {
    const tl::ResultCode result = Art()->GetBounds((*paths)[i], i == 0 ? all : &bounds);
    if (result != tl::kNoError) return result;
    if (i > 0) RealMath()->UnionRect(all, &bounds, all);
  }
  return tl::kNoError;
}

tl::RealPoint CentreOf(const tl::RealRect& rect) {
  return {static_cast<float>((static_cast<double>(rect.x1) + rect.x2) / 2.0),
          static_cast<float>((static_cast<double>(rect.y1) + rect.y2) / 2.0)};
}

// Largest coordinate a selection may reach and still be turned into the axis
// frame and back: every turned point, every point snapped in that frame and
// every point turned back then stays well inside the float range (at most
// five times this far from the origin).
constexpr float kTurnableExtent = std::numeric_limits<float>::max() / 8.0f;

// A selection reaching beyond kTurnableExtent, or with no finite point to
// centre on (its bounds are then empty), has no axis frame that floats can
// hold.
bool HasAxisFrame(const tl::RealRect& all) {
  for (const float v : {all.x1, all.y1, all.x2, all.y2})
    if (!(std::abs(v) <= kTurnableExtent)) return false;
  return true;
}

tl::ResultCode StraightenSelection(SnapMode mode, tl::ArtHandle** paths, std::int32_t count) {
  tl::RealRect all{};
  tl::ResultCode result = SelectionBounds(paths, count, &all);
  if (result != tl::kNoError) return result;
  tl::RealPoint pivot = CentreOf(all);
  float angle = 0.0f;
  result = AxisAngle(mode, paths, count, &angle);
  if (result != tl::kNoError) return result;
  // Out of reach of the float range the page's axes serve, about a finite pivot.
  if (!HasAxisFrame(all)) {
    angle = 0.0f;
    if (!IsFinite(pivot)) pivot = {0.0f, 0.0f};
  }

  const bool turned = mode == kModeConstrainAngle || mode == kModeDominantAxis;
  const bool snap = mode != kModeCollapseOnly;
  for (std::int32_t i = 0; i < count; ++i) {
    const tl::ArtHandle path = (*paths)[i];
    if (path == nullptr) break;
    std::int32_t closed = 0;
    result = Path()->GetClosed(path, &closed);
    if (result != tl::kNoError) return result;
    std::int16_t segments = 0;
    result = Path()->GetSegmentCount(path, &segments);
    if (result != tl::kNoError) return result;
    if (segments < 2) continue;

    if (turned) {
      result = RotateArtAboutPivot(path, -angle, &pivot);
      if (result != tl::kNoError) return result;
    }
    result = StraightenPath(path, segments, closed, snap);
    if (result != tl::kNoError) return result;
    if (turned) {
      result = RotateArtAboutPivot(path, angle, &pivot);
      if (result != tl::kNoError) return result;
    }
    result = TagPath(path, turned ? angle : 0.0f);
    if (result != tl::kNoError) return result;
  }
  return tl::kNoError;
}

}  // namespace

tl::ResultCode GatherSelectedPaths(tl::ArtHandle*** paths, std::int32_t* count) {
  *paths = nullptr;
  const tl::MatchSpec specs[2] = {{tl::kPathArt, 0, tl::kArtSelected, tl::kArtSelected},
                                  {tl::kPathLikeArt, 0, tl::kArtSelected, tl::kArtSelected}};
  tl::ArtHandle** matches = nullptr;
  std::int32_t found = 0;
  const tl::ResultCode result = MatchingArt()->GetMatchingArt(specs, 2, &matches, &found);
  if (result != tl::kNoError) {
    // A host may hand back a list even with its failure; it is ours all the same.
    if (matches != nullptr) MdMemory()->DisposeHandle(reinterpret_cast<tl::MemoryHandle>(matches));
    return result;
  }
  if (found <= 0 || matches == nullptr || *matches == nullptr) {
    if (matches != nullptr) MdMemory()->DisposeHandle(reinterpret_cast<tl::MemoryHandle>(matches));
    return tl::kNoSelection;
  }
  *paths = matches;
  *count = found;
  return tl::kNoError;
}

tl::ResultCode SelectionCentre(tl::ArtHandle** paths, std::int32_t count, tl::RealPoint* pivot) {
  tl::RealRect all{};
  const tl::ResultCode result = SelectionBounds(paths, count, &all);
  if (result != tl::kNoError) return result;
  *pivot = CentreOf(all);
  return tl::kNoError;
}

tl::ResultCode RunFilter(const tl::HostMessage* message, SnapMode& lastMode) {
  tl::ArtHandle** paths = nullptr;
  std::int32_t count = 0;
  tl::ResultCode result = GatherSelectedPaths(&paths, &count);
  if (result != tl::kNoError) return result;
  const SnapMode mode = ModeOf(message, lastMode);
  lastMode = mode;
  result = StraightenSelection(mode, paths, count);
  MdMemory()->DisposeHandle(reinterpret_cast<tl::MemoryHandle>(paths));
  return result;
}

}  // namespace tidyline
