// StraightenPath against our host: small hand-drawn paths snapped point for
// point (an open corner, a closed quadrilateral, a run of vertical pairs, the
// edge cases of a pair), the sector boundaries, the host calls of a pass, and a table of near-rectilinear
// shapes checked against what snapping promises.
#include "engine/straighten.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "host/core/trace.h"
#include "host/document/document.h"
#include "host/suites/tables.h"
#include "tests/engine/engine_host.h"

namespace enginetest {
namespace {

using tidyline::StraightenPath;

// Passes the host's segment count as the int16 the engine takes and the closed flag as 1 or 0, so
// tests give only the path and whether to snap.
tl::ResultCode Straighten(tl::ArtHandle path, bool snap = true) {
  return StraightenPath(path, static_cast<std::int16_t>(host::PathSegments(path).size()),
                        host::IsClosed(path) ? 1 : 0, snap);
}

class StraightenTest : public EngineHostTest {};

// One hand-worked example: the input anchors, whether the path is closed, whether snapping is on,
// and the exact anchors expected.
struct SnapCase {
  const char* name;
  std::vector<tl::RealPoint> anchors;
  bool closed;
  bool snap;
  std::vector<tl::RealPoint> expected;
};

// Closed paths start with the closing pair. In the quadrilateral, (1, 11)-(0, 0) is vertical, so
// both x become 0.5. Then (0.5, 0)-(10, 1) is horizontal, giving y 0.5, then come x 10.5 and y
// 11.5. Each pair uses the values earlier pairs wrote.
TEST_F(StraightenTest, SmallPathsSnapPointForPoint) {
  // In the three vertical pairs, the closing pair (0.5, 20)-(0, 0) sets x to 0.25. Then (0.25,
  // 0)-(1, 10) sets 0.625, and (0.625, 10)-(0.25, 20) sets 0.4375, which anchor 0 never sees.
  const SnapCase examples[] = {
      {"open, horizontal then vertical",
       {{0, 0}, {10, 1}, {11, 12}},
       false,
       true,
       {{0, 0.5f}, {10.5f, 0.5f}, {10.5f, 12}}},
      {"closed quadrilateral",
       {{0, 0}, {10, 1}, {11, 12}, {1, 11}},
       true,
       true,
       {{0.5f, 0.5f}, {10.5f, 0.5f}, {10.5f, 11.5f}, {0.5f, 11.5f}}},
      {"closed, three vertical pairs in a row",
       {{0, 0}, {1, 10}, {0.5f, 20}},
       true,
       true,
       {{0.625f, 0}, {0.4375f, 10}, {0.4375f, 20}}},
      {"open, snapping off", {{0, 0}, {10, 1}, {11, 12}}, false, false, {{0, 0}, {10, 1}, {11, 12}}},
      {"closed, two segments: the pair twice", {{0, 0}, {10, 1}}, true, true, {{0, 0.5f}, {10, 0.5f}}},
      {"coincident anchors are not snapped",
       {{0, 0}, {0, 0}, {10, 1}},
       false,
       true,
       {{0, 0}, {0, 0.5f}, {10, 0.5f}}},
      {"45 degrees is left alone", {{0, 0}, {10, 10}}, false, true, {{0, 0}, {10, 10}}},
      {"exact vertical is rewritten as it was", {{5, 0}, {5, 10}}, false, true, {{5, 0}, {5, 10}}},
      {"near the top of the float range the midpoint does not overflow",
       {{-1e38f, 0x1.8p127f}, {1e38f, 0x1.7p127f}},
       false,
       true,
       {{-1e38f, 0x1.78p127f}, {1e38f, 0x1.78p127f}}},
  };
  // In the last example, the float sum of the two y values, 2.9375 × 2^127, exceeds FLT_MAX. The
  // expected 0x1.78p127 is their exact mean, reachable only if the midpoint is not summed in
  // float.
  for (const SnapCase& example : examples) {
    SCOPED_TRACE(example.name);
    host::ResetDocument();
    tl::ArtHandle path = MakePath(example.anchors, example.closed);
    ASSERT_EQ(Straighten(path, example.snap), tl::kNoError);
    EXPECT_EQ(Anchors(path), example.expected);
    // The direction points collapse in every example, snapped or not.
    EXPECT_TRUE(AllCollapsed(path));
  }
}

enum class Expect { kHorizontal, kVertical, kNone };

// PointAtDirection gives a point the host measures at exactly that angle, so each boundary is hit
// as the host sees it. The expected anchors use the same double midpoint as MidpointOf.
TEST_F(StraightenTest, SectorBoundariesBelongToTheHigherSector) {
  const struct {
    float degrees;
    Expect expect;
  } cases[] = {
      {22.4f, Expect::kHorizontal}, {22.5f, Expect::kNone},        {67.4f, Expect::kNone},
      {67.5f, Expect::kVertical},   {112.5f, Expect::kNone},       {157.5f, Expect::kHorizontal},
      {202.5f, Expect::kNone},      {247.5f, Expect::kVertical},   {292.5f, Expect::kNone},
      {337.4f, Expect::kNone},      {337.5f, Expect::kHorizontal},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.degrees) + " degrees");
    host::ResetDocument();
    const tl::RealPoint q = PointAtDirection(c.degrees);
    tl::ArtHandle path = MakePath({{0, 0}, q}, false);
    ASSERT_EQ(Straighten(path), tl::kNoError);
    const std::vector<tl::RealPoint> after = Anchors(path);
    switch (c.expect) {
      case Expect::kHorizontal: {
        // The midpoint of 0 and q.y, computed in double and rounded once.
        const float m = static_cast<float>(q.y / 2.0);
        EXPECT_EQ(after, (std::vector<tl::RealPoint>{{0, m}, {q.x, m}}));
        break;
      }
      case Expect::kVertical: {
        const float m = static_cast<float>(q.x / 2.0);
        EXPECT_EQ(after, (std::vector<tl::RealPoint>{{m, 0}, {m, q.y}}));
        break;
      }
      case Expect::kNone:
        EXPECT_EQ(after, (std::vector<tl::RealPoint>{{0, 0}, q}));
        break;
    }
  }
}

// Horizontal covers within 22.5 degrees of 0, 180 and 360, and vertical within 22.5 of 90 and 270;
// each lower boundary belongs to the sector above. The cases also end the band above 337.5 before
// 382.5, and let the band below 22.5 include -67.49999 but not -67.5.
TEST(SnapAxisTest, SectorsOfFortyFiveDegreesCentredOnTheAxes) {
  using tidyline::SnapAxis;
  using tidyline::SnapAxisOf;
  constexpr SnapAxis h = SnapAxis::kHorizontal, v = SnapAxis::kVertical, none = SnapAxis::kNone;
  const struct {
    float degrees;
    SnapAxis axis;
  } cases[] = {{0.0f, h},   {22.499998f, h}, {22.5f, none},  {67.49999f, none}, {67.5f, v}, {180.0f, h},
               {270.0f, v}, {337.49997f, none}, {337.5f, h}, {359.99997f, h},   {360.0f, h},
               // What a misbehaving host might answer: no axis, and no
               // out-of-range conversion on the way.
               {-67.4f, h}, {-67.49999f, h}, {-67.5f, none}, {382.4f, h}, {382.5f, none}, {1e20f, none}, {-1e20f, none},
               {std::numeric_limits<float>::infinity(), none}, {-std::numeric_limits<float>::infinity(), none},
               {std::numeric_limits<float>::quiet_NaN(), none}};
  for (const auto& c : cases) EXPECT_EQ(SnapAxisOf(c.degrees), c.axis) << c.degrees;

  // Each boundary belongs to the sector above it, the float just below to the one beneath.
  const struct {
    float boundary;
    SnapAxis below, above;
  } boundaries[] = {{22.5f, h, none},    {67.5f, none, v},  {112.5f, v, none}, {157.5f, none, h},
                    {202.5f, h, none},   {247.5f, none, v}, {292.5f, v, none}, {337.5f, none, h},
                    {382.5f, h, none}};
  for (const auto& b : boundaries) {
    // nextafter toward minus or plus infinity gives the adjacent float, so 22.5 is checked against
    // 22.499998 below it and the next float above it.
    const float justBelow = std::nextafter(b.boundary, -std::numeric_limits<float>::infinity());
    const float justAbove = std::nextafter(b.boundary, std::numeric_limits<float>::infinity());
    EXPECT_EQ(SnapAxisOf(justBelow), b.below) << justBelow;
    EXPECT_EQ(SnapAxisOf(b.boundary), b.above) << b.boundary;
    EXPECT_EQ(SnapAxisOf(justAbove), b.above) << justAbove;
  }
}

// Indices passed to the reads and writes of the pass, from the call log.
struct PathTraffic {
  // Each read or write call adds the first segment index it named. oneRecordPerCall turns false if
  // any call moved more than one record.
  std::vector<int> reads;
  std::vector<int> writes;
  bool oneRecordPerCall = true;
};

PathTraffic TrafficOf() {
  PathTraffic traffic;
  for (const host::CallRecord& call : host::CallLog()) {
    if (call.suite != host::Suite::kPath || (call.slot != 2 && call.slot != 3)) continue;
    // Arguments: path, first index, count, records.
    const std::size_t a = call.args.find(", ") + 2;
    const std::size_t b = call.args.find(", ", a);
    const int first = std::stoi(call.args.substr(a, b - a));
    const int count = std::stoi(call.args.substr(b + 2));
    if (count != 1) traffic.oneRecordPerCall = false;
    (call.slot == 2 ? traffic.reads : traffic.writes).push_back(first);
  }
  return traffic;
}

// Closed, the pass reads the last segment first for the closing pair and reads it again at the
// end. Each pair writes the later segment, then the earlier one. Snapping off leaves the traffic
// unchanged and only drops the angle calls to zero.
TEST_F(StraightenTest, ClosedPassReadsEachSegmentOnceMoreThanOpenAndWritesEachTwice) {
  const std::vector<tl::RealPoint> pentagon{{0, 0}, {10, 1}, {12, 9}, {5, 14}, {-2, 8}};
  for (const bool snap : {true, false}) {
    SCOPED_TRACE(snap ? "snapping" : "collapsing only");
    // Instruments switch on after the path is built, so the log holds only the pass.
    host::ResetInstruments();
    host::ResetDocument();
    tl::ArtHandle path = MakePath(pentagon, true);
    host::SwitchInstrumentsOn();
    ASSERT_EQ(Straighten(path, snap), tl::kNoError);
    PathTraffic traffic = TrafficOf();
    EXPECT_TRUE(traffic.oneRecordPerCall);
    EXPECT_EQ(traffic.reads, (std::vector<int>{4, 0, 1, 2, 3, 4}));               // n + 1 reads
    EXPECT_EQ(traffic.writes, (std::vector<int>{0, 4, 1, 0, 2, 1, 3, 2, 4, 3}));  // 2n, current first
    EXPECT_LE(host::CallCount(host::Suite::kRealMath, 19), snap ? 5 : 0);         // one angle per pair at most

    host::ResetInstruments();
    host::ResetDocument();
    path = MakePath(pentagon, false);
    host::SwitchInstrumentsOn();
    ASSERT_EQ(Straighten(path, snap), tl::kNoError);
    traffic = TrafficOf();
    EXPECT_TRUE(traffic.oneRecordPerCall);
    EXPECT_EQ(traffic.reads, (std::vector<int>{0, 1, 2, 3, 4}));            // n reads
    EXPECT_EQ(traffic.writes, (std::vector<int>{1, 0, 2, 1, 3, 2, 4, 3}));  // 2(n - 1)
  }
}

// Writes for the open pairs go 1, 0, then 2, 1, so the third write is segment 2's at t = 2. The
// first pair has already set y 0.5 on segments 0 and 1, and segment 1's second write never
// happens.
TEST_F(StraightenTest, HostErrorEndsThePassWithItsCodeAndKeepsWhatWasWritten) {
  const tl::ResultCode code = tl::FourChar("Bad!");
  tl::ArtHandle path = MakePath({{0, 0}, {10, 1}, {11, 12}, {30, 13}}, false);
  host::FailCall(host::Suite::kPath, 3, 3, code);  // the write of segment 2 at t = 2
  EXPECT_EQ(Straighten(path), code);
  const auto segments = host::PathSegments(path);
  EXPECT_EQ(segments[0].anchor, (tl::RealPoint{0, 0.5f}));  // written at t = 1
  EXPECT_EQ(segments[1].anchor, (tl::RealPoint{10, 0.5f}));
  EXPECT_EQ(segments[2].anchor, (tl::RealPoint{11, 12}));  // its write failed
  // (27, 15) is the curved direction point of anchor (30, 13), still not collapsed.
  EXPECT_EQ(segments[3].in, (tl::RealPoint{27, 15}));      // never reached: still curved
  EXPECT_EQ(host::CallCount(host::Suite::kPath, 3), 3);    // nothing after the failure
}

// ---- Near-rectilinear shapes -------------------------------------------------
// Every pair runs within a few degrees of an axis, and horizontal and vertical
// pairs alternate, so each anchor gets its y from one pair and its x from the
// other. Then every pair must end exactly on its axis, at the midpoint of its
// two anchors, and a second pass must change nothing.

struct Shape {
  const char* name;
  bool closed;
  std::vector<tl::RealPoint> anchors;
};

// Each shape alternates horizontal and vertical pairs, closed ones across the wrap as well. The
// shapes vary in scale, sign, side length, starting direction and winding.
const Shape kShapes[] = {
    {"wobbly rectangle", true, {{0, 0}, {100, 3}, {98, 53}, {-2, 50}}},
    {"staircase", false, {{0, 0}, {20, 1}, {21, 20}, {40, 22}, {41, 41}, {60, 40}}},
    {"staircase starting upward", false, {{0, 0}, {1, 30}, {40, 31}, {41, 70}}},
    {"L shape", true, {{0, 0}, {60, 2}, {61, 20}, {20, 19}, {22, 80}, {-1, 81}}},
    {"plus sign",
     true,
     {{10, 0},
      {20, 1},
      {21, 10},
      {30, 9},
      {31, 21},
      {20, 20},
      {21, 30},
      {9, 31},
      {10, 20},
      {0, 21},
      {-1, 9},
      {11, 10}}},
    {"far from the origin",
     true,
     {{1e6f, 2e6f}, {1e6f + 100, 2e6f + 2}, {1e6f + 101, 2e6f + 60}, {1e6f - 1, 2e6f + 59}}},
    {"small and negative",
     true,
     {{-0.002f, -0.001f}, {-0.0010f, -0.00098f}, {-0.00101f, 0.0005f}, {-0.00199f, 0.00052f}}},
    {"clockwise", true, {{0, 0}, {-1, -40}, {30, -42}, {31, 1}}},
};

enum class Axis { kHorizontal, kVertical };

// Uses a strict >, so a pair at exactly 45 degrees would count as vertical here; the shapes stay
// well clear of that.
Axis AxisOf(const tl::RealPoint& a, const tl::RealPoint& b) {
  return std::abs(b.x - a.x) > std::abs(b.y - a.y) ? Axis::kHorizontal : Axis::kVertical;
}

// Sums in double, then halves and rounds to float once, so coordinates near the float limit cannot
// overflow.
float MidpointOf(float a, float b) { return static_cast<float>((static_cast<double>(a) + b) / 2.0); }

// Works from the original anchors only. With alternating axes, each coordinate is set by at most
// one pair, so the order in which the engine visits pairs cannot change the answer.
std::vector<tl::RealPoint> ExpectedRectilinear(const Shape& shape) {
  const std::vector<tl::RealPoint>& in = shape.anchors;
  std::vector<tl::RealPoint> out = in;
  const std::size_t n = in.size();
  // Open paths have n - 1 pairs; closed ones add the pair from the last anchor back to the first.
  const std::size_t pairs = shape.closed ? n : n - 1;
  for (std::size_t i = 0; i < pairs; ++i) {
    const std::size_t j = (i + 1) % n;
    if (AxisOf(in[i], in[j]) == Axis::kHorizontal)
      out[i].y = out[j].y = MidpointOf(in[i].y, in[j].y);
    else
      out[i].x = out[j].x = MidpointOf(in[i].x, in[j].x);
  }
  return out;
}

TEST_F(StraightenTest, NearRectilinearShapesEndExactlyOnTheirAxesAboutTheirMidpoints) {
  for (const Shape& shape : kShapes) {
    SCOPED_TRACE(shape.name);
    // The alternation check compares consecutive pairs. For a closed path its bound reaches n, so
    // the comparisons across the wrap are included: i runs from 0 to 3 for four anchors.
    const std::size_t n = shape.anchors.size();
    // The fixture must alternate axes, or the expectation below does not hold.
    for (std::size_t i = 0; i + 2 < n + (shape.closed ? 2 : 0); ++i)
      ASSERT_NE(AxisOf(shape.anchors[i % n], shape.anchors[(i + 1) % n]),
                AxisOf(shape.anchors[(i + 1) % n], shape.anchors[(i + 2) % n]));

    host::ResetDocument();
    tl::ArtHandle path = MakePath(shape.anchors, shape.closed);
    ASSERT_EQ(Straighten(path), tl::kNoError);
    const std::vector<tl::RealPoint> once = Anchors(path);
    EXPECT_EQ(once, ExpectedRectilinear(shape));
    EXPECT_TRUE(AllCollapsed(path));

    // After one pass, both ends of each pair share the snapped coordinate, so its midpoint is
    // itself and a second pass must write the same values.
    ASSERT_EQ(Straighten(path), tl::kNoError);
    EXPECT_EQ(Anchors(path), once) << "a second pass moved an anchor";
  }
}

TEST_F(StraightenTest, WithSnappingOffOnlyTheDirectionPointsMove) {
  for (const Shape& shape : kShapes) {
    SCOPED_TRACE(shape.name);
    host::ResetDocument();
    tl::ArtHandle path = MakePath(shape.anchors, shape.closed);
    ASSERT_EQ(Straighten(path, false), tl::kNoError);
    EXPECT_EQ(Anchors(path), shape.anchors);
    EXPECT_TRUE(AllCollapsed(path));
  }
}

// ---- Damaged coordinates -------------------------------------------------------

bool SameBits(const tl::RealPoint& a, const tl::RealPoint& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// A pair with a non-finite coordinate at either end is skipped. In the open case only (0, 0)-(10,
// 1) and (50, 8)-(60, 9) qualify, giving y 0.5 and 8.5. The closed case skips the closing pair and
// the one after it, then sets x 10.5 and y 11.5.
TEST_F(StraightenTest, PairsWithAnEndThatIsNotFiniteAreSkippedAndNothingBecomesNaN) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    const char* name;
    bool closed;
    std::vector<tl::RealPoint> anchors;
    std::vector<tl::RealPoint> expected;
  } cases[] = {
      {"open",
       false,
       {{0, 0}, {10, 1}, {nan, 5}, {30, 6}, {inf, 7}, {50, 8}, {60, 9}},
       {{0, 0.5f}, {10, 0.5f}, {nan, 5}, {30, 6}, {inf, 7}, {50, 8.5f}, {60, 8.5f}}},
      {"closed, damage in the closing pair",
       true,
       {{0, -inf}, {10, 1}, {11, 12}, {0, 11}},
       {{0, -inf}, {10.5f, 1}, {10.5f, 11.5f}, {0, 11.5f}}},
      {"NaN in y, and two damaged anchors in a row",
       false,
       {{0, 0}, {1, nan}, {-inf, inf}, {3, 20}, {4, 40}},
       {{0, 0}, {1, nan}, {-inf, inf}, {3.5f, 20}, {3.5f, 40}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    host::ResetDocument();
    tl::ArtHandle path = MakePath(c.anchors, c.closed);
    ASSERT_EQ(Straighten(path), tl::kNoError);
    const std::vector<tl::RealPoint> after = Anchors(path);
    ASSERT_EQ(after.size(), c.expected.size());
    // Compared bitwise, because NaN never equals itself under ==.
    for (std::size_t k = 0; k < after.size(); ++k)
      EXPECT_TRUE(SameBits(after[k], c.expected[k]))
          << "anchor " << k << " is (" << after[k].x << ", " << after[k].y << ")";
    // Even damaged anchors get both direction points collapsed onto them bit for bit.
    for (const tl::SegmentRecord& s : host::PathSegments(path)) {
      EXPECT_TRUE(SameBits(s.in, s.anchor));
      EXPECT_TRUE(SameBits(s.out, s.anchor));
    }
  }
}

}  // namespace
}  // namespace enginetest
