// A fixture that puts the engine in front of our host: the suites it calls are
// held in the plug-in's pointer slots, over a fresh document, with the
// instruments reset and a PluginGlobals block in place.
#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "host/core/trace.h"
#include "core/globals.h"
#include "tidyline/geometry.h"
#include "tidyline/handles.h"
#include "tidyline/segment.h"

namespace enginetest {

inline constexpr std::uint32_t kFlagWord = 0xC0FFEE17u;

/// A segment at (x, y) whose direction points stand off the anchor, so that a
/// collapse shows.
tl::SegmentRecord CurvedSegment(float x, float y, std::uint32_t flags = kFlagWord);

/// A path under the root from these anchors, curved, selected when asked.
tl::ArtHandle MakePath(std::initializer_list<tl::RealPoint> anchors, bool closed, bool selected = true);
tl::ArtHandle MakePath(const std::vector<tl::RealPoint>& anchors, bool closed, bool selected = true);

std::vector<tl::RealPoint> Anchors(tl::ArtHandle path);

/// Fails (with the index) unless every record of `path` has both direction
/// points on its anchor and still carries `flags`.
::testing::AssertionResult AllCollapsed(tl::ArtHandle path, std::uint32_t flags = kFlagWord);

/// A point q such that the host measures the direction from the origin to q
/// as exactly `degrees` (a negative measure counted from 360, as the snapping
/// pass does), about `length` from the origin: the first hit among the floats
/// around the ideal point. Not every float is the host's measure of some
/// direction; when `degrees` is not, that fails the test if `exact`, else the
/// ideal point is returned.
tl::RealPoint PointAtDirection(float degrees, double length = 1000.0, bool exact = true);

/// The host preference "constrain/angle" that mode 2 reads.
void SetConstrainAngle(double degrees);

class EngineHostTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  /// The last mode the shell would hand the run.
  tidyline::SnapMode lastMode_ = tidyline::kModeHorizontalVertical;
};

/// Rows of the call log as "Suite[slot]" strings, for readable comparisons.
std::vector<std::string> CallNames();

}  // namespace enginetest

namespace tl {
inline bool operator==(const RealPoint& a, const RealPoint& b) { return a.x == b.x && a.y == b.y; }
inline void PrintTo(const RealPoint& p, std::ostream* out) { *out << '(' << p.x << ", " << p.y << ')'; }
}  // namespace tl
