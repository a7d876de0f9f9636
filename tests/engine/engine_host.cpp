/*
 * Shared helpers and a fixture for the engine tests, built on the in-process host. They make paths
 * of curved segments at the document root, find points whose direction as the host measures it is
 * an exact angle, check that handles were collapsed, and name the logged calls. The fixture fills
 * the engine's suite slot table with the host tables before each test and clears it afterwards.
 * Because of this, a test may point one slot at its own table for that test alone.
 */
#include "tests/engine/engine_host.h"

#include <cmath>
#include <cstring>

#include "host/core/reset.h"
#include "host/document/document.h"
#include "host/suites/md_memory.h"
#include "host/suites/preference.h"
#include "host/suites/tables.h"
#include "core/suites.h"

namespace enginetest {

// Starts from the ideal point at length and angle, computed in double. It then searches up to 64
// float steps each way in x and y for the first point whose angle, through the host's PointAngle
// and RadiansToDegrees, equals degrees exactly. If none matches, it returns the ideal point, and
// it records a test failure only when exact is asked for.
tl::RealPoint PointAtDirection(float degrees, double length, bool exact) {
  const tl::RealMathSuite& math = host::kRealMathTable;
  const double radians = degrees * std::acos(-1.0) / 180.0;
  const tl::RealPoint origin{0, 0};
  const tl::RealPoint ideal{static_cast<float>(length * std::cos(radians)),
                            static_cast<float>(length * std::sin(radians))};
  // The step lambda moves v by |ulps| adjacent floats; the ±1e30f targets only set the direction
  // of each step.
  auto step = [](float v, int ulps) {
    for (; ulps > 0; --ulps) v = std::nextafter(v, 1e30f);
    for (; ulps < 0; ++ulps) v = std::nextafter(v, -1e30f);
    return v;
  };
  for (int i = -64; i <= 64; ++i) {
    for (int j = -64; j <= 64; ++j) {
      const tl::RealPoint q{step(ideal.x, i), step(ideal.y, j)};
      float d = math.RadiansToDegrees(math.PointAngle(&origin, &q));
      // Negative answers are shifted by 360 in double and rounded once to float, so a wanted 270
      // matches a measured -90.
      if (d < 0.0f) d = static_cast<float>(d + 360.0);
      if (d == degrees) return q;
    }
  }
  if (exact) ADD_FAILURE() << "no point found at exactly " << degrees << " degrees";
  return ideal;
}

void SetConstrainAngle(double degrees) { host::SetHostPreference(host::kConstrainAngleKey, degrees); }

// The two direction points sit off the anchor by (-3, +2) and (+3, -2), so every made segment is
// curved and a later collapse is visible to AllCollapsed.
tl::SegmentRecord CurvedSegment(float x, float y, std::uint32_t flags) {
  return tl::SegmentRecord{{x, y}, {x - 3.0f, y + 2.0f}, {x + 3.0f, y - 2.0f}, flags};
}

tl::ArtHandle MakePath(const std::vector<tl::RealPoint>& anchors, bool closed, bool selected) {
  std::vector<tl::SegmentRecord> segments;
  for (const tl::RealPoint& p : anchors) segments.push_back(CurvedSegment(p.x, p.y));
  tl::ArtHandle path = host::AddPath(host::DocumentRoot(), segments, closed);
  host::SetSelected(path, selected);
  return path;
}

tl::ArtHandle MakePath(std::initializer_list<tl::RealPoint> anchors, bool closed, bool selected) {
  return MakePath(std::vector<tl::RealPoint>(anchors), closed, selected);
}

std::vector<tl::RealPoint> Anchors(tl::ArtHandle path) {
  std::vector<tl::RealPoint> anchors;
  for (const tl::SegmentRecord& segment : host::PathSegments(path)) anchors.push_back(segment.anchor);
  return anchors;
}

::testing::AssertionResult AllCollapsed(tl::ArtHandle path, std::uint32_t flags) {
  // Both direction points must equal the anchor bit for bit, and the flag word must be unchanged.
  // The first segment that breaks either rule is named in the failure.
  const auto segments = host::PathSegments(path);
  for (std::size_t k = 0; k < segments.size(); ++k) {
    const tl::SegmentRecord& s = segments[k];
    const bool same = std::memcmp(&s.in, &s.anchor, sizeof s.anchor) == 0 &&
                      std::memcmp(&s.out, &s.anchor, sizeof s.anchor) == 0;
    if (!same)
      return ::testing::AssertionFailure() << "segment " << k << " keeps a direction point off its anchor";
    if (s.flags != flags)
      return ::testing::AssertionFailure()
             << "segment " << k << " flag word changed to " << std::hex << s.flags;
  }
  return ::testing::AssertionSuccess();
}

// Every slot is cleared before the eight host tables are installed, so any row not listed here
// stays null and cannot keep a table from an earlier test.
void EngineHostTest::SetUp() {
  host::ResetHost();
  using namespace tidyline;
  for (const void*& slot : gSuiteSlots) slot = nullptr;
  gSuiteSlots[kRowMdMemory] = &host::kMdMemoryTable;
  gSuiteSlots[kRowRealMath] = &host::kRealMathTable;
  gSuiteSlots[kRowArt] = &host::kArtTable;
  gSuiteSlots[kRowUser] = &host::kUserTable;
  gSuiteSlots[kRowMatchingArt] = &host::kMatchingArtTable;
  gSuiteSlots[kRowPath] = &host::kPathTable;
  gSuiteSlots[kRowPreference] = &host::kPreferenceTable;
  gSuiteSlots[kRowTag] = &host::kTagTable;
  lastMode_ = kModeHorizontalVertical;
}

void EngineHostTest::TearDown() {
  using namespace tidyline;
  // The slots are cleared before the host is reset, so no slot still points at a table that a test
  // made for itself, such as a local copy that has gone out of scope.
  for (const void*& slot : gSuiteSlots) slot = nullptr;
  host::ResetHost();
}

// Each logged call becomes "SuiteName[slot]", kept in the order of the log.
std::vector<std::string> CallNames() {
  std::vector<std::string> names;
  for (const host::CallRecord& call : host::CallLog())
    names.push_back(std::string(host::SuiteName(call.suite)) + "[" + std::to_string(call.slot) + "]");
  return names;
}

}  // namespace enginetest
