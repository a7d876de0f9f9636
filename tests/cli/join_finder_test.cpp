// Finding where lines meet before the run: the rounding of the file's own
// numbers, and joins counted once per anchor that meets another.
#include "command/join_finder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace tl::cli {
namespace {

TEST(FileRoundingTest, IsThreeQuartersOfTheLastDecimalOfTheGeometry) {
  struct Case {
    std::string svg;
    double rounding;
  };
  const Case cases[] = {
      {R"(<svg><line x1="1.25" y1="3" x2="7.125" y2="2"/></svg>)", 0.75e-3},
      {R"(<svg><path d='M0,0 L1.5,2.25'/></svg>)", 0.75e-2},  // single quotes
      {R"(<svg><path d="M0 0 L1e-3 2"/></svg>)", 0.75e-3},     // an exponent counts its places
      {R"(<svg><path d="M0 0 L.25.5"/></svg>)", 0.75e-2},      // numbers that start with their point
      {R"(<svg><polygon points="1,2 3,4"/></svg>)", 0.75},       // whole numbers: half a gap of one stays open
      // Numbers outside the geometry do not count, nor names that only end like it.
      {R"(<svg><rect stroke-width="0.123456" data-x="0.1234567" x="1.5" y="2" width="3" height="4"/></svg>)", 0.075},
      {R"(<svg><text>1.23456</text></svg>)", 0},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(FileRounding(c.svg), c.rounding) << c.svg;
}

Polyline Open(std::vector<PagePoint> points, bool movable = true) { return {std::move(points), false, movable}; }

TEST(FindJoinsTest, CopiesStackedOnOneSpotAreOneJoinEach) {
  std::vector<Polyline> lines;
  for (int i = 0; i < 50; ++i) lines.push_back(Open({{0, 0}, {10, 0.5}}));
  const std::vector<Join> joins = FindJoins(lines, 0, 0);
  // 49 at each end: every copy's anchor joins one of the first's spot.
  EXPECT_EQ(joins.size(), 98u);
  for (const Join& j : joins) EXPECT_FALSE(j.t_junction);
}

TEST(FindJoinsTest, AnEndOnASegmentIsATJunctionAndALineThatCannotMoveMustTouch) {
  const std::vector<Polyline> lines = {
      Open({{0, 0}, {100, 0}}),                  // the wall
      Open({{50, 0.4}, {50, 30}}),               // misses the wall by 0.4
      Open({{20, 0.4}, {20, 30}}, false),        // the same miss, not selected
      Open({{70, 0}, {70, -30}}, false),         // touches it, not selected
  };
  auto count = [&](double tolerance) {
    std::size_t t = 0;
    for (const Join& j : FindJoins(lines, tolerance, 0)) t += j.t_junction ? 1 : 0;
    return t;
  };
  EXPECT_EQ(count(0), 1u);    // only the touching one
  EXPECT_EQ(count(0.5), 2u);  // and the selected near miss; the unselected one cannot come to meet
}

// A point as a file with three decimals holds it, read as 32-bit coordinates.
PagePoint Printed(PagePoint p) {
  auto one = [](double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", v);
    return static_cast<double>(static_cast<float>(std::strtod(text, nullptr)));
  };
  return {one(p.x), one(p.y)};
}

double OffLine(PagePoint p, PagePoint a, PagePoint b) {
  return std::fabs((p.x - a.x) * (b.y - a.y) - (p.y - a.y) * (b.x - a.x)) / std::hypot(b.x - a.x, b.y - a.y);
}

// An end that lay on a wall, and the wall's two ends, each written with the
// file's three decimals: across a wall turned by 50 degrees the end is left
// 1.2 units of the last decimal off the wall's line, more than two distinct
// points may be apart and still be one spot (0.75), less than the rounding of
// three points allows there (1.41 at 45 degrees). Beyond that, across a
// wall whose ends share a coordinate, and that near a wall's end, a gap stays
// a gap.
TEST(FindJoinsTest, AnEndOnAWallStaysOnItWhenTheFileRoundedAllThreePoints) {
  const double turn = 50 * 3.14159265358979323846 / 180;
  const PagePoint from{5.49951, 5.40049};
  const PagePoint to{from.x + 80 * std::cos(turn), from.y + 80 * std::sin(turn)};
  const PagePoint on{from.x + 24 * std::cos(turn), from.y + 24 * std::sin(turn)};
  struct Case {
    const char* what;
    PagePoint a, b, end;
    bool t_junction;
  };
  const Case cases[] = {
      {"rounded from a point on the wall", Printed(from), Printed(to), Printed(on), true},
      {"sqrt(2) units off a wall at 45 degrees", {0, 0}, {10, 10}, {4.999, 5.001}, true},
      {"2.1 units off a wall at 45 degrees", {0, 0}, {10, 10}, {4.998, 5.001}, false},
      // As near one of the wall's ends, it may as well have been that end.
      {"1.06 units off a wall at 45 degrees, 1.08 from its end", {0, 0}, {10, 10}, {9.9991, 10.0006}, false},
      {"one unit off a wall whose ends share y", {0, 3}, {10, 3}, {5, 3.001}, false},
      {"one unit off a wall whose ends share x", {3, 0}, {3, 10}, {3.001, 5}, false},
  };
  const double rounding = 0.75e-3;  // three decimals
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const PagePoint stem_end{c.end.x - 7, c.end.y + 9};
    const std::vector<Polyline> lines = {Open({c.a, c.b}), Open({c.end, stem_end})};
    const std::vector<Join> joins = FindJoins(lines, 0, rounding);
    ASSERT_EQ(joins.size(), c.t_junction ? 1u : 0u);
    if (c.t_junction) {
      EXPECT_TRUE(joins[0].t_junction);
    }
  }
  // The fault: the printed end is farther off the printed wall than one spot.
  EXPECT_GT(OffLine(Printed(on), Printed(from), Printed(to)), 1.1e-3);
}

// An end on a wall is found on the segment it lies on, whichever of a
// line's segments that is: the one closing a closed line, one after an
// anchor that is not finite (which the finder skips), or the first of two
// copies of one wall (the second, drawn the other way, adds nothing).
TEST(FindJoinsTest, AnEndIsFoundOnTheSegmentItLiesOnWhereverThatIsInItsLine) {
  const double nan = std::nan("");
  struct Case {
    const char* what;
    std::vector<Polyline> walls;  // the end's line comes after them
    PagePoint end;
    AnchorRef on;  // the first anchor of the segment the end lies on
  };
  const Case cases[] = {
      {"the closing segment of a closed line",
       {{{{0, 0}, {100, 0}, {100, 100}, {0, 100}}, true, true}},
       {0, 50},
       {0, 3}},
      {"the segment after a line's first anchor, which is not finite",
       {Open({{nan, nan}, {0, 0}, {100, 0}})},
       {50, 0},
       {0, 1}},
      {"the segment after a gap of anchors that are not finite",
       {Open({{0, 0}, {100, 0}, {nan, 7}, {200, 0}, {300, 0}})},
       {250, 0},
       {0, 3}},
      {"the closing segment of a closed line after a line of one finite anchor",
       {Open({{-50, -50}, {nan, nan}}), {{{0, 0}, {100, 0}, {0, 100}}, true, true}},
       {0, 50},
       {1, 2}},
      {"a wall drawn twice, the other way the second time",
       {Open({{0, 0}, {100, 0}}), Open({{100, 0}, {0, 0}})},
       {50, 0},
       {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Polyline> lines = c.walls;
    lines.push_back(Open({c.end, {c.end.x - 30, c.end.y + 40}}));
    std::size_t t_junctions = 0;
    for (const Join& j : FindJoins(lines, 0, 0)) {
      if (!j.t_junction) continue;
      ++t_junctions;
      EXPECT_EQ(j.a, (AnchorRef{lines.size() - 1, 0}));
      EXPECT_EQ(j.b, c.on);
    }
    EXPECT_EQ(t_junctions, 1u);
  }
}

}  // namespace
}  // namespace tl::cli
