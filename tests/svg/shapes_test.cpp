// Basic shapes as paths, and lengths.
#include "svg/shapes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

namespace tl::svg {
namespace {

// The result of one call to Build. On kPath, text holds the printed path data. On any other
// status, text holds the message ShapeToSubpaths wrote, so one field serves both kinds of case.
struct Shape {
  ShapeStatus status;
  std::string text;  // path data, or the message
};

// Runs a shape through ShapeToSubpaths and, when it draws, prints it, so that cases compare short
// strings rather than segment records. The map takes std::less<> so that find accepts the
// string_view name without building a std::string.
Shape Build(std::string_view element, std::map<std::string, std::string, std::less<>> attributes) {
  AttributeLookup lookup = [&](std::string_view name) -> std::optional<std::string> {
    auto it = attributes.find(name);
    // An absent attribute is nullopt. That is distinct from an attribute given with an empty
    // value.
    if (it == attributes.end()) return std::nullopt;
    return it->second;
  };
  std::vector<Subpath> out;
  std::string message;
  ShapeStatus status = ShapeToSubpaths(element, lookup, out, message);
  // For kNothing and kError there is no path to print, so the message is handed back for the
  // caller to match.
  if (status != ShapeStatus::kPath) return {status, message};
  // This uses EXPECT rather than ASSERT because gtest's ASSERT macros need a function returning
  // void, and Build returns a Shape.
  EXPECT_EQ(out.size(), 1u);
  std::string d;
  EXPECT_TRUE(PrintPathData(out, d));
  return {status, d};
}

// Worked case: x=1, y=2, width=10, height=5 gives corners (1,2), (11,2), (11,7) and (1,7),
// clockwise from the top left. Units convert at 96 per inch, so 12pt is 12·96/72 = 16. An rx of 0
// leaves the corners square. A line with no attributes still draws from 0 0 to 0 0. Commas and
// spaces mix freely in points, and a single point gives a lone move.
TEST(Shapes, StraightShapes) {
  struct Case {
    const char* element;
    std::map<std::string, std::string, std::less<>> attributes;
    const char* d;
  } cases[] = {
      {"rect", {{"x", "1"}, {"y", "2"}, {"width", "10"}, {"height", "5"}}, "M1 2 L11 2 L11 7 L1 7 Z"},
      {"rect", {{"width", "10"}, {"height", "5"}}, "M0 0 L10 0 L10 5 L0 5 Z"},
      {"rect", {{"width", "1in"}, {"height", "12pt"}}, "M0 0 L96 0 L96 16 L0 16 Z"},
      {"rect", {{"width", "10"}, {"height", "5"}, {"rx", "0"}}, "M0 0 L10 0 L10 5 L0 5 Z"},
      {"line", {{"x1", "1"}, {"y1", "2"}, {"x2", "3"}, {"y2", "4"}}, "M1 2 L3 4"},
      {"line", {}, "M0 0 L0 0"},
      {"polyline", {{"points", "0,0 10,1 11,12"}}, "M0 0 L10 1 L11 12"},
      {"polyline", {{"points", " 0 0,10 1 , 11 12 "}}, "M0 0 L10 1 L11 12"},
      {"polygon", {{"points", "0,0 10,1 11,12 1,11"}}, "M0 0 L10 1 L11 12 L1 11 Z"},
      // A polygon that repeats its first point closes on it once.
      {"polygon", {{"points", "0,0 10,1 11,12 0,0"}}, "M0 0 L10 1 L11 12 Z"},
      {"polyline", {{"points", "5 5"}}, "M5 5"},
  };
  for (const auto& c : cases) {
    Shape shape = Build(c.element, c.attributes);
    // The text is streamed so that a failing status shows the message.
    EXPECT_EQ(shape.status, ShapeStatus::kPath) << c.element << ": " << shape.text;
    EXPECT_EQ(shape.text, c.d) << c.element;
  }
}

// Each quarter is one cubic whose handles lie k·r from their anchor along the tangent, the usual
// constant for a cubic quarter circle. With cx=10, cy=20 and r=100, the first anchor is (110, 20)
// and the next is (10, 120), so the quarters run towards growing y.
TEST(Shapes, RoundShapesAreFourQuarterCubics) {
  const float k = 0.55228475f;
  std::vector<Subpath> out;
  std::string message;
  AttributeLookup circle = [](std::string_view name) -> std::optional<std::string> {
    if (name == "cx") return "10";
    if (name == "cy") return "20";
    if (name == "r") return "100";
    return std::nullopt;
  };
  ASSERT_EQ(ShapeToSubpaths("circle", circle, out, message), ShapeStatus::kPath);
  ASSERT_EQ(out.size(), 1u);
  const auto& s = out[0].segments;
  ASSERT_EQ(s.size(), 4u);
  EXPECT_TRUE(out[0].closed);
  EXPECT_EQ(s[0].anchor.x, 110);
  EXPECT_EQ(s[0].anchor.y, 20);
  EXPECT_EQ(s[1].anchor.x, 10);
  EXPECT_EQ(s[1].anchor.y, 120);
  // The out handle of (110, 20) goes straight down the tangent: 20 + 100·k ≈ 75.23.
  EXPECT_FLOAT_EQ(s[0].out.y, 20 + 100 * k);
  EXPECT_FLOAT_EQ(s[1].in.x, 10 + 100 * k);
  // The closing quarter comes back into the first anchor.
  EXPECT_FLOAT_EQ(s[0].in.y, 20 - 100 * k);

  // A missing cx counts as 0, so giving it as "0" prints the same path.
  EXPECT_EQ(Build("ellipse", {{"rx", "4"}, {"ry", "2"}}).text,
            Build("ellipse", {{"rx", "4"}, {"ry", "2"}, {"cx", "0"}}).text);
  // ry auto takes rx: an ellipse with one radius is a circle.
  EXPECT_EQ(Build("ellipse", {{"rx", "5"}}).text, Build("circle", {{"r", "5"}}).text);
  // An explicit ry="auto" matches leaving ry out.
  EXPECT_EQ(Build("ellipse", {{"rx", "5"}, {"ry", "auto"}}).text, Build("circle", {{"r", "5"}}).text);
}

// With rx=2 on a 20×10 rect, each corner is an arc between two anchors, so the outline has 8
// segments. segments[0] is (2, 0), where the top side leaves the top-left arc, and segments[2] is
// (20, 2), below the top-right arc.
TEST(Shapes, RoundedRectangles) {
  std::vector<Subpath> out;
  std::string message;
  // The lambda clears out before each call, so out.at(0) is this call's rect. It returns a copy,
  // so a later build cannot change a Subpath already taken.
  auto build = [&](std::map<std::string, std::string, std::less<>> a) {
    AttributeLookup lookup = [&](std::string_view name) -> std::optional<std::string> {
      auto it = a.find(name);
      return it == a.end() ? std::nullopt : std::optional<std::string>(it->second);
    };
    out.clear();
    EXPECT_EQ(ShapeToSubpaths("rect", lookup, out, message), ShapeStatus::kPath);
    return out.at(0);
  };
  Subpath r = build({{"x", "0"}, {"y", "0"}, {"width", "20"}, {"height", "10"}, {"rx", "2"}});
  ASSERT_EQ(r.segments.size(), 8u);
  EXPECT_TRUE(r.closed);
  EXPECT_EQ(r.segments[0].anchor.x, 2);  // ry took rx
  EXPECT_EQ(r.segments[0].anchor.y, 0);
  EXPECT_EQ(r.segments[2].anchor.x, 20);
  EXPECT_EQ(r.segments[2].anchor.y, 2);
  // Radii clamp to half the size: the straight sides vanish, no anchor is
  // repeated.
  Subpath pill = build({{"width", "20"}, {"height", "10"}, {"rx", "50"}, {"ry", "50"}});
  ASSERT_EQ(pill.segments.size(), 4u);
  EXPECT_EQ(pill.segments[0].anchor.x, 10);
  // rx takes ry=5, which is half the height. The vertical sides vanish while the 20-wide top and
  // bottom keep theirs, giving 6 anchors.
  Subpath capsule = build({{"width", "20"}, {"height", "10"}, {"ry", "5"}});
  EXPECT_EQ(capsule.segments.size(), 6u);
}

// Offsets count from the start of points. In "0 0 10", offset 6 is the end of the text, where the
// third point's y is missing. In "0 0 10 x", offset 7 is the x. In ",0 0", offset 0 is the leading
// comma. The last case overflows because x + width = 6e38, which is beyond the float maximum of
// about 3.4e38.
TEST(Shapes, NothingToDrawAndErrors) {
  struct Case {
    const char* element;
    std::map<std::string, std::string, std::less<>> attributes;
    ShapeStatus status;
    // The message is matched as a substring of the returned text, so a case can give only the
    // telling part of a longer message.
    const char* message;
  } cases[] = {
      {"rect", {{"width", "0"}, {"height", "5"}}, ShapeStatus::kNothing, ""},
      {"rect", {{"width", "10"}}, ShapeStatus::kNothing, ""},
      {"circle", {{"r", "0"}}, ShapeStatus::kNothing, ""},
      {"ellipse", {{"rx", "auto"}}, ShapeStatus::kNothing, ""},
      {"polygon", {}, ShapeStatus::kNothing, ""},
      {"polygon", {{"points", "  "}}, ShapeStatus::kNothing, ""},
      {"rect", {{"width", "-1"}, {"height", "5"}}, ShapeStatus::kError, "width is negative"},
      {"rect", {{"width", "10"}, {"height", "5"}, {"rx", "-1"}}, ShapeStatus::kError, "rx is negative"},
      {"circle", {{"r", "-2"}}, ShapeStatus::kError, "r is negative"},
      {"rect", {{"width", "50%"}, {"height", "5"}}, ShapeStatus::kError, "width \"50%\" is not a length"},
      {"circle", {{"r", "2em"}}, ShapeStatus::kError, "is not a length"},
      {"polyline", {{"points", "0 0 10"}}, ShapeStatus::kError, "expected a number at offset 6"},
      {"polyline", {{"points", "0 0 10 x"}}, ShapeStatus::kError, "expected a number at offset 7"},
      {"polyline", {{"points", "0 0,"}}, ShapeStatus::kError, "expected a number at offset 4"},
      {"polyline", {{"points", ",0 0"}}, ShapeStatus::kError, "expected a number at offset 0"},
      {"rect", {{"x", "3e38"}, {"width", "3e38"}, {"height", "1"}}, ShapeStatus::kError, "range of 32-bit floats"},
  };
  for (const auto& c : cases) {
    Shape shape = Build(c.element, c.attributes);
    EXPECT_EQ(shape.status, c.status) << c.element << " " << shape.text;
    EXPECT_NE(shape.text.find(c.message), std::string::npos) << shape.text;
  }
}

// A shape printed as path data reads back as the very same segments, curves
// and odd sizes included.
TEST(Shapes, PrintedShapesReadBackExactly) {
  // The decimals here have no exact float form, and the lengths use mm, in, cm and pt, so the
  // printed numbers must carry enough digits to land on the same floats.
  const std::pair<const char*, std::map<std::string, std::string, std::less<>>> shapes[] = {
      {"circle", {{"cx", "10.1"}, {"cy", "-3.7"}, {"r", "7.3"}}},
      {"ellipse", {{"cx", "1e3"}, {"cy", "0.1"}, {"rx", "33.3"}, {"ry", "0.7"}}},
      {"rect", {{"x", "0.3"}, {"y", "0.7"}, {"width", "10.1"}, {"height", "5.9"}, {"rx", "1.3"}}},
      {"rect", {{"width", "3mm"}, {"height", "1in"}, {"rx", "1cm"}, {"ry", "2pt"}}},
      {"polygon", {{"points", "0.1,0.2 10.3,1.7 20.9,-3.1"}}},
      {"line", {{"x1", "1.1"}, {"y1", "2.2"}, {"x2", "3.3"}, {"y2", "4.4"}}},
  };
  for (const auto& [element, attributes] : shapes) {
    AttributeLookup lookup = [&](std::string_view name) -> std::optional<std::string> {
      auto it = attributes.find(name);
      return it == attributes.end() ? std::nullopt : std::optional<std::string>(it->second);
    };
    std::vector<Subpath> shape;
    std::string message;
    ASSERT_EQ(ShapeToSubpaths(element, lookup, shape, message), ShapeStatus::kPath) << element;
    std::string d;
    ASSERT_TRUE(PrintPathData(shape, d));
    std::vector<Subpath> back;
    ParseError error;
    // The path data is parsed back into subpaths to compare with the originals.
    ASSERT_TRUE(ParsePathData(d, back, error)) << d;
    ASSERT_EQ(back.size(), 1u);
    ASSERT_EQ(back[0].closed, shape[0].closed) << element;
    ASSERT_EQ(back[0].segments.size(), shape[0].segments.size()) << element << ": " << d;
    // memcmp compares the records bit for bit, so it passes only if every printed number reads
    // back as exactly the stored float, not merely a close one.
    EXPECT_EQ(std::memcmp(back[0].segments.data(), shape[0].segments.data(),
                          shape[0].segments.size() * sizeof(SegmentRecord)),
              0)
        << element << ": " << d;
  }
}

// Every absolute unit converts to user units at 96 per inch. For example, 2.54cm, 25.4mm and 72pt
// are each one inch, and 1pc is 16. Whitespace may surround the length but may not separate the
// number from its unit. Units are case-sensitive, relative and percentage units are refused, and
// 1e39 exceeds the float range.
TEST(ParseLength, UserUnitsAndAbsoluteUnits) {
  const std::pair<const char*, double> good[] = {
      {"5", 5}, {" 5 ", 5}, {"5px", 5}, {"1in", 96}, {"2.54cm", 96}, {"25.4mm", 96}, {"72pt", 96}, {"1pc", 16}, {"-3", -3}};
  for (auto [text, value] : good) {
    double out = 0;
    EXPECT_TRUE(ParseLength(text, out)) << text;
    EXPECT_NEAR(out, value, 1e-4) << text;
  }
  for (const char* text : {"", "px", "5 px", "5%", "5em", "5ex", "5PX", "five", "1e39"}) {
    double out = 0;
    EXPECT_FALSE(ParseLength(text, out)) << text;
  }
}

}  // namespace
}  // namespace tl::svg
