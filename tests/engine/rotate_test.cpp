// RotateArtAboutPivot against our host: placement of every point, the round
// trip through a frame, and the walk through containers.
#include "engine/rotate.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "host/core/trace.h"
#include "host/document/document.h"
#include "tests/engine/engine_host.h"

namespace enginetest {
namespace {

using tidyline::RotateArtAboutPivot;

// Adds nothing to EngineHostTest. Tests that count host calls switch the instruments on only after
// building their paths, so the counts cover the rotation alone.
class RotateTest : public EngineHostTest {};

// Single-precision error of points of this size after one or two turns.
float Tolerance(const tl::RealPoint& p, const tl::RealPoint& pivot) {
  // Scales FLT_EPSILON by the magnitudes involved, plus 1 so that points near the origin keep an
  // absolute floor. For (10, 10) about (10, 0) it is 8 × FLT_EPSILON × 31, about 3e-5.
  return 8 * FLT_EPSILON * (std::abs(p.x) + std::abs(p.y) + std::abs(pivot.x) + std::abs(pivot.y) + 1.0f);
}

::testing::AssertionResult Near(const tl::RealPoint& actual, const tl::RealPoint& expected,
                                const tl::RealPoint& pivot) {
  // The bound comes from the expected point and the pivot, never from the actual result, so a
  // wildly wrong result cannot widen its own tolerance.
  const float tolerance = Tolerance(expected, pivot);
  if (std::abs(actual.x - expected.x) <= tolerance && std::abs(actual.y - expected.y) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ") is not within "
                                       << tolerance << " of (" << expected.x << ", " << expected.y << ")";
}

// Each offset from the pivot, (x, y), becomes (-y, x). Anchor (20, 0) has offset (10, 0), which
// becomes (0, 10) and lands at (10, 10). The second anchor (10, 5) has offset (0, 5) and lands at
// (5, 0).
TEST_F(RotateTest, QuarterTurnAboutAPivotMovesAnchorAndDirectionPoints) {
  tl::ArtHandle path =
      host::AddPath(host::DocumentRoot(), std::vector{CurvedSegment(20, 0), CurvedSegment(10, 5)});
  const tl::RealPoint pivot{10, 0};
  ASSERT_EQ(RotateArtAboutPivot(path, 90.0f, &pivot), tl::kNoError);
  const auto s = host::PathSegments(path);
  EXPECT_TRUE(Near(s[0].anchor, {10, 10}, pivot));
  EXPECT_TRUE(Near(s[0].in, {8, 7}, pivot));     // (17, 2) turned
  EXPECT_TRUE(Near(s[0].out, {12, 13}, pivot));  // (23, -2) turned
  EXPECT_TRUE(Near(s[1].anchor, {5, 0}, pivot));
  // The rotation rewrites points only; the flag word of each record comes back unchanged.
  EXPECT_EQ(s[0].flags, kFlagWord);
  EXPECT_EQ(s[1].flags, kFlagWord);
}

// A zero angle is not short-circuited. Each of the three segments is still read once and written
// once, and its anchor and both direction points each go through the host's matrix, giving 3 × 3 =
// 9 calls.
TEST_F(RotateTest, ZeroTurnStillReadsAndWritesEverySegment) {
  tl::ArtHandle path = MakePath({{1.5f, -2}, {300, 40}, {-7, 12.25f}}, true);
  // The records are copied into a vector before the run, so the comparison afterwards is against
  // the old values.
  const std::vector<tl::SegmentRecord> before(host::PathSegments(path).begin(),
                                              host::PathSegments(path).end());
  const tl::RealPoint pivot{146.5f, 19};
  host::SwitchInstrumentsOn();
  ASSERT_EQ(RotateArtAboutPivot(path, 0.0f, &pivot), tl::kNoError);
  EXPECT_EQ(host::CallCount(host::Suite::kPath, 2), 3);
  EXPECT_EQ(host::CallCount(host::Suite::kPath, 3), 3);
  EXPECT_EQ(host::CallCount(host::Suite::kRealMath, 48), 9);  // every point through the host's matrix
  const auto after = host::PathSegments(path);
  for (std::size_t k = 0; k < before.size(); ++k) {
    EXPECT_TRUE(Near(after[k].anchor, before[k].anchor, pivot));
    EXPECT_TRUE(Near(after[k].in, before[k].in, pivot));
    EXPECT_TRUE(Near(after[k].out, before[k].out, pivot));
  }
}

// Three shapes of very different scale are each turned by every angle and back, 27 runs with a
// fresh document each. The pivot sits off the first anchor, so no point is its own centre.
TEST_F(RotateTest, TurningThereAndBackReturnsEveryPoint) {
  const std::vector<std::vector<tl::RealPoint>> shapes{
      {{0, 0}, {100, 3}, {98, 53}, {-2, 50}},
      {{1e5f, -3e5f}, {1.0002e5f, -2.9e5f}, {0.9e5f, -2.95e5f}},
      {{0.001f, 0.002f}, {-0.003f, 0.0005f}},
  };
  const float angles[] = {0.859f, 17.0f, 30.0f, 45.0f, 90.0f, 135.5f, -60.0f, 179.9f, 359.0f};
  for (const auto& shape : shapes) {
    for (float angle : angles) {
      SCOPED_TRACE("angle " + std::to_string(angle) + ", first anchor x " + std::to_string(shape[0].x));
      host::ResetDocument();
      tl::ArtHandle path = MakePath(shape, true);
      const std::vector<tl::SegmentRecord> before(host::PathSegments(path).begin(),
                                                  host::PathSegments(path).end());
      const tl::RealPoint pivot{shape[0].x + 7.5f, shape[0].y - 3.25f};
      // Turns by -angle first and then by angle, so every point should return to where it was,
      // within two turns' rounding.
      ASSERT_EQ(RotateArtAboutPivot(path, -angle, &pivot), tl::kNoError);
      ASSERT_EQ(RotateArtAboutPivot(path, angle, &pivot), tl::kNoError);
      const auto after = host::PathSegments(path);
      for (std::size_t k = 0; k < before.size(); ++k) {
        EXPECT_TRUE(Near(after[k].anchor, before[k].anchor, pivot)) << "segment " << k;
        EXPECT_TRUE(Near(after[k].in, before[k].in, pivot)) << "segment " << k;
        EXPECT_TRUE(Near(after[k].out, before[k].out, pivot)) << "segment " << k;
        EXPECT_EQ(after[k].flags, kFlagWord);
      }
    }
  }
}

// Builds group > {a, compound > {b, inner > {c}}, path-like art, art of type 4, an empty group,
// d}, with one more path outside at the root, then turns the group a quarter about the origin.
TEST_F(RotateTest, ContainersAreDescendedDepthFirstAndOtherArtIsLeftAlone) {
  tl::ArtHandle root = host::DocumentRoot();
  tl::ArtHandle group = host::AddGroup(root);
  tl::ArtHandle a = host::AddPath(group, std::vector{CurvedSegment(10, 0), CurvedSegment(20, 0)});
  tl::ArtHandle compound = host::AddCompoundPath(group);
  tl::ArtHandle b = host::AddPath(compound, std::vector{CurvedSegment(30, 0)});
  tl::ArtHandle inner = host::AddGroup(compound);
  tl::ArtHandle c = host::AddPath(inner, std::vector{CurvedSegment(40, 0)});
  tl::ArtHandle pathLike = host::AddArt(group, tl::kPathLikeArt);
  host::SetPathSegments(pathLike, std::vector{CurvedSegment(50, 0)});
  tl::ArtHandle text = host::AddArt(group, 4);
  tl::ArtHandle empty = host::AddGroup(group);
  tl::ArtHandle d = host::AddPath(group, std::vector{CurvedSegment(60, 0)});
  tl::ArtHandle outside = host::AddPath(root, std::vector{CurvedSegment(70, 0)});

  host::SwitchInstrumentsOn();
  const tl::RealPoint pivot{0, 0};
  ASSERT_EQ(RotateArtAboutPivot(group, 90.0f, &pivot), tl::kNoError);

  // Collects, in call order, the art handles that the Art suite's slot 6 calls received as their
  // first argument, by matching the printed pointer at the start of the argument text.
  std::vector<tl::ArtHandle> visited;
  for (const host::CallRecord& call : host::CallLog()) {
    if (call.suite != host::Suite::kArt || call.slot != 6) continue;
    for (tl::ArtHandle art : {group, a, compound, b, inner, c, pathLike, text, empty, d, outside}) {
      std::ostringstream text_of;
      text_of << static_cast<const void*>(art);
      // rfind at position 0 is a prefix test. The trailing comma keeps one handle's text from
      // matching a longer one that starts the same way.
      if (call.args.rfind(text_of.str() + ",", 0) == 0) visited.push_back(art);
    }
  }
  // Pre-order, depth first: each container comes before its contents, every kind of art inside the
  // group is visited, and the path outside it is not.
  EXPECT_EQ(visited, (std::vector<tl::ArtHandle>{group, a, compound, b, inner, c, pathLike, text, empty, d}));

  // Each single anchor (x, 0) turned a quarter about the origin lands on (0, x), however deeply
  // its path is nested.
  for (auto [path, x] : {std::pair{b, 30.0f}, {c, 40.0f}, {d, 60.0f}})
    EXPECT_TRUE(Near(host::PathSegments(path)[0].anchor, {0, x}, pivot));
  EXPECT_TRUE(Near(host::PathSegments(a)[1].anchor, {0, 20}, pivot));
  // Path-like art is visited but not turned: its anchor and its direction point (47, 2) keep their
  // exact values.
  EXPECT_EQ(host::PathSegments(pathLike)[0].anchor, (tl::RealPoint{50, 0}));
  EXPECT_EQ(host::PathSegments(pathLike)[0].in, (tl::RealPoint{47, 2}));
  EXPECT_EQ(host::PathSegments(outside)[0].anchor, (tl::RealPoint{70, 0}));
}

// The failure is set on the third write, which belongs to segment 2. Segments 0 and 1 are already
// turned and stay so, while segments 2 and 3 keep their old anchors.
TEST_F(RotateTest, AFailedWriteLeavesEarlierSegmentsTurnedAndLaterOnesAlone) {
  const tl::ResultCode code = tl::FourChar("Wrt!");
  tl::ArtHandle path = MakePath({{10, 0}, {20, 0}, {30, 0}, {40, 0}}, false);
  host::FailCall(host::Suite::kPath, 3, 3, code);
  const tl::RealPoint pivot{0, 0};
  EXPECT_EQ(RotateArtAboutPivot(path, 90.0f, &pivot), code);
  const std::vector<tl::RealPoint> after = Anchors(path);
  EXPECT_TRUE(Near(after[0], {0, 10}, pivot));
  EXPECT_TRUE(Near(after[1], {0, 20}, pivot));
  EXPECT_EQ(after[2], (tl::RealPoint{30, 0}));
  EXPECT_EQ(after[3], (tl::RealPoint{40, 0}));
  // Only three reads happen: after the failed write, segment 3 is never read.
  EXPECT_EQ(host::CallCount(host::Suite::kPath, 2), 3) << "the walk went on after the failure";
}

TEST_F(RotateTest, PointsWithoutAFiniteTurnedPositionStayWhereTheyAre) {
  // An infinite or NaN coordinate would leak into the other one (infinity
  // times a zero matrix entry is NaN); a point the turn would carry past the
  // float range would become infinite; a pivot that is not finite turns
  // nothing. Each such point keeps its exact bits; the finite ones turn.
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float max = std::numeric_limits<float>::max();
  struct Case {
    const char* name;
    tl::SegmentRecord segment;
    tl::RealPoint pivot;
    bool anchorTurns;
  };
  // In the far-out case, (2e38, 2e38) turned 45 degrees gives about (0, 2.83e38), and (3e38, 1e38)
  // gives about (1.41e38, 2.83e38), all below FLT_MAX. For (max, max) the turned y would be max ×
  // √2, which is infinite.
  const Case cases[] = {
      {"infinite anchor", {{inf, 5}, {7, 5}, {9, 5}, kFlagWord}, {0, 0}, false},
      {"NaN anchor", {{nan, 1}, {nan, 3}, {2, nan}, kFlagWord}, {0, 0}, false},
      {"anchor turned past the float range", {{max, max}, {1, 0}, {0, 1}, kFlagWord}, {0, 0}, false},
      {"pivot that is not finite", {{10, 0}, {11, 1}, {9, -1}, kFlagWord}, {nan, 0}, false},
      {"finite anchor, damaged direction points", {{10, 0}, {-inf, 0}, {nan, nan}, kFlagWord}, {0, 0}, true},
      // Turned, every coordinate is finite though together they sum past the float range.
      {"far out, every point turns", {{2e38f, 2e38f}, {3e38f, 1e38f}, {1e38f, 3e38f}, kFlagWord}, {0, 0}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host::ResetDocument();
    const tl::ArtHandle path = host::AddPath(host::DocumentRoot(), std::vector{c.segment});
    ASSERT_EQ(RotateArtAboutPivot(path, 45.0f, &c.pivot), tl::kNoError);
    const tl::SegmentRecord after = host::PathSegments(path)[0];
    const bool turnable = std::isfinite(c.pivot.x) && std::isfinite(c.pivot.y);
    const tl::RealPoint was[3] = {c.segment.anchor, c.segment.in, c.segment.out};
    const tl::RealPoint is[3] = {after.anchor, after.in, after.out};
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(i == 0 ? "anchor" : i == 1 ? "in" : "out");
      const bool finite = std::isfinite(was[i].x) && std::isfinite(was[i].y);
      // A point must move only when the pivot is finite, the point itself is finite and, for the
      // anchor, the case says it turns.
      if (!finite || !turnable || (i == 0 && !c.anchorTurns)) {
        // memcmp compares bits, so an untouched NaN matches itself where == would fail.
        EXPECT_EQ(std::memcmp(&is[i], &was[i], sizeof was[i]), 0) << "(" << is[i].x << ", " << is[i].y << ")";
      } else {
        EXPECT_TRUE(std::isfinite(is[i].x) && std::isfinite(is[i].y));
        EXPECT_NE(std::memcmp(&is[i], &was[i], sizeof was[i]), 0) << "a finite point was not turned";
      }
    }
    EXPECT_EQ(after.flags, kFlagWord);
  }
}

}  // namespace
}  // namespace enginetest
