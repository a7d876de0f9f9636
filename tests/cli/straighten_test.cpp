// Whole runs of the command that succeed: each mode, selection, standard
// output, and what stays untouched.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>

#include "tests/cli/command_test.h"

namespace tidyline_cli_test {
namespace {

constexpr double kPi = 3.14159265358979323846;

// A hand-drawn 40 by 20 rectangle turned by 30 degrees, its corners a little
// off: its own axis is about 30 degrees.
std::string TurnedRectangle() {
  const double turn = 30.0 * kPi / 180.0;
  const double corners[4][2] = {{0, 0}, {40.6, 0.3}, {40.2, 19.5}, {-0.4, 20.4}};
  std::string d;
  for (const auto& c : corners) {
    char text[64];
    std::snprintf(text, sizeof text, "%s%.6f %.6f ", d.empty() ? "M" : "L",
                  c[0] * std::cos(turn) - c[1] * std::sin(turn) + 100,
                  c[0] * std::sin(turn) + c[1] * std::cos(turn) + 50);
    d += text;
  }
  return Svg("<path id=\"p\" d=\"" + d + "Z\"/>");
}

using StraightenTest = CommandTest;

// Each mode, by its name and by its number, reaches the plug-in: the modes are
// told apart by the axis the run tags (the page's, the constrain angle given,
// the drawing's own) and, between hv and collapse, by whether the corner is
// snapped. How each mode snaps and turns is the engine's to test
// (tests/engine/); here one snapped path is read back from the file whole.
TEST_F(StraightenTest, EachModeByNameAndByNumber) {
  struct Case {
    std::string name;
    std::string digit;
    std::string svg;
    std::vector<std::string> extra;
    std::function<void(const std::string& d)> check;  // the path's data after the run
    double axisDegrees;                                // what the tag says, in degrees
    double tolerance;
  };
  const std::vector<Case> cases = {
      {"hv", "1", Svg(R"(<path id="p" d="M0 0 L10 1 L11 12"/>)"), {},
       [](const std::string& d) { EXPECT_EQ(d, "M0 0.5 L10.5 0.5 L10.5 12"); }, 0, 0},
      {"constrain", "2", TurnedRectangle(), {"--constrain-angle", "30"}, [](const std::string&) {}, 30, 1e-3},
      {"dominant", "3", TurnedRectangle(), {}, [](const std::string&) {}, 30, 2},
      {"collapse", "4", Svg(R"(<path id="p" d="M0 0 C3 1 7 1 10 0.5 L12 5"/>)"), {},
       [](const std::string& d) {
         const std::vector<Point> p = Anchors(d);
         ASSERT_EQ(p.size(), 3u);
         EXPECT_EQ(p[1].x, 10);
         EXPECT_EQ(p[1].y, 0.5);  // collapsed, not snapped
         EXPECT_EQ(d.find_first_of("CcSsQqTtAa"), std::string::npos) << d;
       },
       0, 0},
  };
  for (const Case& c : cases) {
    for (const std::string& mode : {c.name, c.digit}) {
      SCOPED_TRACE("--mode " + mode);
      Write("in.svg", c.svg);
      std::vector<std::string> args = {"in.svg", "-o", "out.svg", "--mode", mode};
      args.insert(args.end(), c.extra.begin(), c.extra.end());
      const Result result = Run(args);
      ASSERT_EQ(result.status, 0) << result.err;
      const std::string out = Read("out.svg");
      c.check(AttributeOf(out, "p", "d"));
      const std::string tag = AttributeOf(out, "p", "data-tidyline-axis");
      ASSERT_NE(tag, "<none>");
      EXPECT_NEAR(std::stod(tag) * 180.0 / kPi, c.axisDegrees, c.tolerance) << tag;
    }
  }
}

TEST_F(StraightenTest, SelectingAGroupOrCompoundPathStraightensAllItsPathsAndNothingElse) {
  const std::string svg = Svg(
      "<g id=\"walls\"><path id=\"a\" d=\"M0 0 L10 1\"/><g><path id=\"b\" d=\"M0 0 L1 10\"/></g></g>\n"
      "<path id=\"two\" d=\"M0 0 L10 1 M20 0 L21 10\"/>\n"
      "<path id=\"outside\" d=\"M0 0 L10 1\"/>");
  struct Case {
    std::vector<std::string> select;
    std::vector<std::string> changed;
  };
  const std::vector<Case> cases = {
      {{"walls"}, {"a", "b"}},
      {{"two"}, {"two"}},
      {{"b", "outside"}, {"b", "outside"}},
  };
  for (const Case& c : cases) {
    Write("in.svg", svg);
    std::vector<std::string> args = {"in.svg", "-o", "out.svg", "--mode", "hv"};
    for (const std::string& id : c.select) args.insert(args.end(), {"--select", id});
    const Result result = Run(args);
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string out = Read("out.svg");
    for (const std::string id : {"a", "b", "two", "outside"}) {
      const bool changed = std::find(c.changed.begin(), c.changed.end(), id) != c.changed.end();
      SCOPED_TRACE(id);
      EXPECT_EQ(AttributeOf(out, id, "data-tidyline-axis") != "<none>", changed);
      EXPECT_EQ(AttributeOf(out, id, "d") != AttributeOf(svg, id, "d"), changed);
    }
  }
}

TEST_F(StraightenTest, DashWritesTheDrawingToStandardOutputOnly) {
  Write("in.svg", Svg(R"(<path id="p" d="M0 0 L10 1 L11 12"/>)"));
  ASSERT_EQ(Run({"in.svg", "-o", "file.svg", "--mode", "hv"}).status, 0);
  const Result result = Run({"in.svg", "-o", "-", "--mode", "hv"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, Read("file.svg"));
  EXPECT_EQ(Listing(), (std::vector<std::string>{"file.svg", "in.svg"}));
}

TEST_F(StraightenTest, EverythingButTheStraightenedPathsComesOutByteForByte) {
  const std::string head =
      "<?xml version='1.0' encoding=\"UTF-8\"?>\r\n<!DOCTYPE svg>\r\n"
      "<svg xmlns='http://www.w3.org/2000/svg'   viewBox = '0 0 100 100' >\r\n"
      "  <!-- a comment with <path d=\"M0 0 L10 1\"/> inside -->\r\n"
      "  <style><![CDATA[ path { stroke: #000 } ]]></style>\r\n"
      "  <text x='1' y='2'>Walls &amp; doors &#x263A;</text>\r\n"
      "  <path id='keep' d='m 0,0   l 10,1'  class = \"x\" />\r\n"
      "  <path id=\"wall\" class='inner'\r\n        d = 'M 0,0 L 10,1 L 11,12' ";
  const std::string tail = "/>\r\n</svg>";
  Write("in.svg", head + tail);
  const Result result = Run({"in.svg", "-o", "out.svg", "--mode", "hv", "--select", "wall"});
  ASSERT_EQ(result.status, 0) << result.err;
  std::string expected = head + tail;
  expected.replace(expected.find("M 0,0 L 10,1 L 11,12"), 20, "M0 0.5 L10.5 0.5 L10.5 12");
  expected.insert(expected.find(tail) - 1, " data-tidyline-axis=\"0.0000\"");
  EXPECT_EQ(Read("out.svg"), expected);
}

TEST_F(StraightenTest, ATransformedCurveCollapsesToStraightLinesInItsOwnCoordinates) {
  Write("in.svg", Svg(R"x(<g transform="rotate(1.5 400 300)"><circle id="c" cx="450" cy="110" r="18"/></g>)x"));
  const Result result = Run({"in.svg", "-o", "out.svg", "--mode", "collapse"});
  ASSERT_EQ(result.status, 0) << result.err;
  const std::string d = AttributeOf(Read("out.svg"), "c", "d");
  EXPECT_EQ(d.find('C'), std::string::npos) << d;
  EXPECT_EQ(Anchors(d).size(), 4u) << d;
}

TEST_F(StraightenTest, UntilSquareEndsTheNoisyEdgeExactlySquare) {
  const std::string svg = Svg(R"(<path id="edge" d="M0 0 L3 0.4 L6 -0.3 L10 0.2"/>)");
  Write("in.svg", svg);

  // One pass leaves the first segment about 5 degrees off.
  ASSERT_EQ(Run({"in.svg", "-o", "once.svg", "--mode", "hv"}).status, 0);
  const std::vector<Point> once = Anchors(AttributeOf(Read("once.svg"), "edge", "d"));
  ASSERT_EQ(once.size(), 4u);
  EXPECT_NEAR(std::atan2(std::fabs(once[1].y - once[0].y), once[1].x - once[0].x) * 180 / kPi, 4.76, 0.05);

  const Result result = Run({"in.svg", "-o", "out.svg", "--mode", "hv", "--until-square"});
  ASSERT_EQ(result.status, 0) << result.err;
  const std::vector<Point> square = Anchors(AttributeOf(Read("out.svg"), "edge", "d"));
  ASSERT_EQ(square.size(), 4u);
  for (const Point& p : square) EXPECT_EQ(p.y, square[0].y);
  EXPECT_EQ(square[0].x, 0);
  EXPECT_EQ(square[3].x, 10);
  // Two passes move anchors, the third finds nothing left to move.
  EXPECT_NE(result.err.find("square after 3 passes"), std::string::npos) << result.err;

  const Result capped = Run({"in.svg", "-o", "capped.svg", "--mode", "hv", "--until-square", "--max-passes", "2"});
  EXPECT_EQ(capped.status, 0);
  EXPECT_NE(capped.err.find("stopped after 2 passes"), std::string::npos) << capped.err;
}

TEST_F(StraightenTest, UntilSquareInATurnedFrameStopsWhenOnlyRoundingMoves) {
  // Closed staircases of noisy steps spread over thousands of units. In
  // dominant mode every pass estimates the axis afresh and turns each path
  // into its frame and back; there, rounding alone moves anchors by more
  // than the tolerance on every pass.
  std::uint32_t seed = 12345;
  auto random = [&seed] {
    seed = (seed * 1103515245u + 12345u) % 2147483648u;
    return seed / 2147483648.0;
  };
  std::string body;
  for (int path = 0; path < 10; ++path) {
    double x = random() * 9000;
    double y = random() * 9000;
    char text[64];
    std::snprintf(text, sizeof text, "M%.3f %.3f", x, y);
    std::string d = text;
    for (int step = 0; step < 100; ++step) {
      if (step % 2 == 0) {
        x += 1 + random() * 19;
        y += random() - 0.5;
      } else {
        y += 1 + random() * 19;
        x += random() - 0.5;
      }
      std::snprintf(text, sizeof text, " L%.3f %.3f", x, y);
      d += text;
    }
    body += "<path d=\"" + d + " Z\"/>\n";
  }
  Write("in.svg", Svg(body));
  const Result result = Run({"in.svg", "-o", "out.svg", "--mode", "dominant", "--until-square", "--max-passes", "40"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_NE(result.err.find("square after"), std::string::npos) << result.err;
}

TEST_F(StraightenTest, InPlaceReplacesTheInput) {
  Write("in.svg", Svg(R"(<path id="p" d="M0 0 L10 1 L11 12"/>)"));
  const Result result = Run({"in.svg", "--in-place", "--mode", "hv"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(AttributeOf(Read("in.svg"), "p", "d"), "M0 0.5 L10.5 0.5 L10.5 12");
  EXPECT_EQ(Listing(), std::vector<std::string>{"in.svg"});
}

TEST_F(StraightenTest, APathTooLongForTheHostStaysWholeWhenNotSelected) {
  std::string d = "M0 0";
  for (int i = 1; i <= 33000; ++i) d += " L" + std::to_string(i) + " " + std::to_string(i % 3);
  Write("in.svg", Svg("<path id=\"long\" d=\"" + d + "\"/><path id=\"short\" d=\"M0 0 L10 1\"/>"));
  const Result result = Run({"in.svg", "-o", "out.svg", "--mode", "hv", "--select", "short"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(AttributeOf(Read("out.svg"), "long", "d"), d);
}

}  // namespace
}  // namespace tidyline_cli_test
