// Finding where lines meet before the run: the rounding of the file's own
// numbers, and joins counted once per anchor that meets another.
#include "command/join_finder.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace tl::cli
