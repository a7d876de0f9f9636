// Bounds of the drawn curve through the Art suite, and the rectangle union.
#include "host/document/bounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>
#include <random>
#include <vector>

#include "host/document/document.h"
#include "host/suites/tables.h"

namespace tl {
// Compares all four sides exactly. 0 and -0 compare equal here and a NaN side never does, so the
// signed-zero test checks signbit on its own.
inline bool operator==(const RealRect& a, const RealRect& b) {
  return a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2;
}
// Lets gtest print a failing rectangle as (x1, y1, x2, y2).
inline void PrintTo(const RealRect& r, std::ostream* out) {
  *out << "(" << r.x1 << ", " << r.y1 << ", " << r.x2 << ", " << r.y2 << ")";
}
}  // namespace tl

namespace {

class BoundsTest : public ::testing::Test {
 protected:
  // Resetting before and after each test keeps art and handles from one test out of the next.
  void SetUp() override { host::ResetDocument(); }
  void TearDown() override { host::ResetDocument(); }
};

// Reads the bounds through the Art suite table and records a failure for any code other than
// kNoError. It still returns the rectangle, so the caller's comparison also runs.
tl::RealRect Bounds(tl::ArtHandle art) {
  tl::RealRect rect{};
  EXPECT_EQ(host::kArtTable.GetBounds(art, &rect), tl::kNoError);
  return rect;
}

// A segment from its anchor, its in handle and its out handle, with the last field zero.
tl::SegmentRecord Segment(tl::RealPoint anchor, tl::RealPoint in, tl::RealPoint out) {
  return {anchor, in, out, 0};
}
// Both handles sit on the anchor, so every segment that meets a corner is a straight line.
tl::SegmentRecord Corner(float x, float y) { return {{x, y}, {x, y}, {x, y}, 0}; }

TEST_F(BoundsTest, NamedShapes) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // In the hump case the cubic runs (0,0), (0,100), (100,100), (100,0), and at t = 1/2 its y is
  // 3/8·100 + 3/8·100 = 75. The closed and open cases share their segments. Only closing adds the
  // curve from (100,0) back to (0,0) through handles at y = -100, which dips to -75; open, the one
  // drawn segment is flat at y = 0.
  const struct {
    const char* name;
    std::vector<tl::SegmentRecord> segments;
    bool closed;
    tl::RealRect expected;
  } cases[] = {
      {"straight polyline", {Corner(3, -1), Corner(10, 4), Corner(-2, 7)}, false, {-2, -1, 10, 7}},
      {"a hump peaks at 75, not at its handles' 100",
       {Segment({0, 0}, {0, 0}, {0, 100}), Segment({100, 0}, {100, 100}, {100, 0})},
       false,
       {0, 0, 100, 75}},
      {"the closing segment of a closed path is drawn",
       {Segment({0, 0}, {0, -100}, {0, 0}), Segment({100, 0}, {100, 0}, {100, -100})},
       true,
       {0, -75, 100, 0}},
      {"the same segments open",
       {Segment({0, 0}, {0, -100}, {0, 0}), Segment({100, 0}, {100, 0}, {100, -100})},
       false,
       {0, 0, 100, 0}},
      {"a lone anchor", {Corner(4, 5)}, false, {4, 5, 4, 5}},
      {"handles of a lone open anchor are not drawn",
       {Segment({4, 5}, {-50, 5}, {50, 5})},
       false,
       {4, 5, 4, 5}},
      {"a segment with a NaN handle counts by its anchors",
       {Segment({0, 0}, {0, 0}, {nan, 100}), Segment({100, 10}, {100, 100}, {100, 10})},
       false,
       {0, 0, 100, 10}},
      {"an anchor that is not a number is not drawn",
       {Corner(1, 1), Corner(nan, 3), Corner(5, -2)},
       false,
       {1, -2, 5, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from an empty document, so the path is the root's only child.
    host::ResetDocument();
    EXPECT_EQ(Bounds(host::AddPath(host::DocumentRoot(), c.segments, c.closed)), c.expected);
  }
}

TEST_F(BoundsTest, OfEqualCoordinatesZeroAndMinusZeroTheFirstAnchorsSignIsKept) {
  // With every anchor finite the box is taken in floats; with one that is
  // not, anchor by anchor: both keep the same sign.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    const char* name;
    std::vector<tl::SegmentRecord> segments;
    bool negative;
  } cases[] = {
      {"-0 first", {Corner(-0.0f, -0.0f), Corner(0.0f, 0.0f)}, true},
      {"0 first", {Corner(0.0f, 0.0f), Corner(-0.0f, -0.0f)}, false},
      {"-0 first, a NaN anchor between", {Corner(-0.0f, -0.0f), Corner(nan, nan), Corner(0.0f, 0.0f)}, true},
      {"0 first, a NaN anchor between", {Corner(0.0f, 0.0f), Corner(nan, nan), Corner(-0.0f, -0.0f)}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    host::ResetDocument();
    const tl::RealRect r = Bounds(host::AddPath(host::DocumentRoot(), c.segments, false));
    // EXPECT_EQ passes for either zero, so signbit is what tells the cases apart.
    for (const float side : {r.x1, r.y1, r.x2, r.y2}) {
      EXPECT_EQ(side, 0.0f);
      EXPECT_EQ(std::signbit(side), c.negative);
    }
  }
}

TEST_F(BoundsTest, ArtWithNothingDrawnHasTheEmptyRectangle) {
  tl::ArtHandle root = host::DocumentRoot();
  // An empty path, an empty group and art of type 4 have nothing drawn, and each answers with the
  // rectangle IsEmptyRect recognizes.
  EXPECT_TRUE(host::IsEmptyRect(Bounds(host::AddPath(root))));
  EXPECT_TRUE(host::IsEmptyRect(Bounds(host::AddGroup(root))));
  EXPECT_TRUE(host::IsEmptyRect(Bounds(host::AddArt(root, 4))));
}

TEST_F(BoundsTest, ContainersCoverTheirChildren) {
  tl::ArtHandle group = host::AddGroup(host::DocumentRoot());
  host::AddPath(group, std::vector{Corner(0, 0), Corner(10, 10)});
  tl::ArtHandle compound = host::AddCompoundPath(group);
  host::AddPath(compound, std::vector{Corner(-5, 2), Corner(1, 30)});
  host::AddPath(compound);
  host::AddArt(group, 4);
  // The empty path and the type-4 art add nothing. The group is the union of (0,0,10,10) and the
  // compound's (-5,2,1,30), which gives (-5,0,10,30).
  EXPECT_EQ(Bounds(group), (tl::RealRect{-5, 0, 10, 30}));
  EXPECT_EQ(Bounds(compound), (tl::RealRect{-5, 2, 1, 30}));
}

// Against dense sampling of random cubics: the bounds hold every sampled
// point of the curve, and no side lies farther out than the sampling can miss.
TEST_F(BoundsTest, RandomCubicsAreBoundedTightly) {
  // A fixed seed draws the same 200 cubics on every run.
  std::mt19937 random(20240611);
  std::uniform_real_distribution<float> coordinate(-500.0f, 500.0f);
  for (int trial = 0; trial < 200; ++trial) {
    host::ResetDocument();
    const tl::RealPoint p0{coordinate(random), coordinate(random)},
        p1{coordinate(random), coordinate(random)};
    const tl::RealPoint p2{coordinate(random), coordinate(random)},
        p3{coordinate(random), coordinate(random)};
    // One open cubic: p0 is the first anchor with p1 as its out handle, and p3 is the second
    // anchor with p2 as its in handle.
    const tl::RealRect rect =
        Bounds(host::AddPath(host::DocumentRoot(), std::vector{Segment(p0, p0, p1), Segment(p3, p2, p3)}));
    double minX = 1e9, minY = 1e9, maxX = -1e9, maxY = -1e9;
    constexpr int kSamples = 20000;
    for (int i = 0; i <= kSamples; ++i) {
      // Evaluates the cubic in Bernstein form in doubles at 20001 evenly spaced t, from 0 through
      // 1.
      const double t = static_cast<double>(i) / kSamples, s = 1 - t;
      const double x = s * s * s * p0.x + 3 * s * s * t * p1.x + 3 * s * t * t * p2.x + t * t * t * p3.x;
      const double y = s * s * s * p0.y + 3 * s * s * t * p1.y + 3 * s * t * t * p2.y + t * t * t * p3.y;
      minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
    // Sampling every 1/20000 misses at most a few thousandths near an extreme.
    const double slack = 1e-3, rounding = 1e-4;
    // These four checks require that every sample lies inside the bounds, with a 1e-4 allowance
    // for float rounding. The next four require that no side lies more than 1e-3 beyond the
    // outermost sample.
    EXPECT_LE(rect.x1, minX + rounding) << "trial " << trial;
    EXPECT_LE(rect.y1, minY + rounding) << "trial " << trial;
    EXPECT_GE(rect.x2, maxX - rounding) << "trial " << trial;
    EXPECT_GE(rect.y2, maxY - rounding) << "trial " << trial;
    EXPECT_GE(rect.x1, minX - slack) << "trial " << trial;
    EXPECT_GE(rect.y1, minY - slack) << "trial " << trial;
    EXPECT_LE(rect.x2, maxX + slack) << "trial " << trial;
    EXPECT_LE(rect.y2, maxY + slack) << "trial " << trial;
  }
}

TEST(RectUnionTest, CornersInEitherOrderEmptyAndNaN) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    tl::RealRect a, b, expected;
  } cases[] = {
      {{0, 0, 1, 1}, {2, 3, 4, 5}, {0, 0, 4, 5}},      {{1, 1, 0, 0}, {4, 5, 2, 3}, {0, 0, 4, 5}},
      {host::EmptyRect(), {1, 2, 3, 4}, {1, 2, 3, 4}}, {{3, 4, 1, 2}, host::EmptyRect(), {1, 2, 3, 4}},
      {{nan, 0, 1, 1}, {2, 3, 4, 5}, {1, 0, 4, 5}},    {{0, 0, nan, 1}, {2, 3, 4, nan}, {0, 0, 4, 3}},
  };
  // Corners in either order give the same normalized union, and an empty rectangle leaves the
  // other unchanged. A NaN side is skipped: for (nan,0,1,1) with (2,3,4,5), x ranges over 1, 2 and
  // 4, giving 1 to 4.
  for (const auto& c : cases) {
    tl::RealRect result{};
    host::kRealMathTable.UnionRect(&c.a, &c.b, &result);
    EXPECT_EQ(result, c.expected);
  }
  const tl::RealRect empty = host::EmptyRect();
  tl::RealRect result{};
  // The union of two empty rectangles is still empty.
  host::kRealMathTable.UnionRect(&empty, &empty, &result);
  EXPECT_TRUE(host::IsEmptyRect(result));
  // The result may be the first rectangle.
  tl::RealRect running{0, 0, 1, 1};
  const tl::RealRect more{-1, 5, 0, 6};
  // running is both the first input and the result. The union (-1,0,1,6) shows both inputs are
  // read before the result is written.
  host::kRealMathTable.UnionRect(&running, &more, &running);
  EXPECT_EQ(running, (tl::RealRect{-1, 0, 1, 6}));
}

}  // namespace
