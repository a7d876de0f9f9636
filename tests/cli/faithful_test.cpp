// Files from other programs, handled faithfully by whole runs: what the run
// did not move comes out as it went in, a tilt under a transform is
// straightened on the page, shapes keep their element, and hidden layers are
// counted. How the SVG layer reads entities, CSS transforms and viewports is
// tests/svg/drawing_entities_test.cpp's and drawing_placement_test.cpp's.
#include <cmath>

#include "tests/cli/command_test.h"

namespace tidyline_cli_test {
namespace {

constexpr double kPi = 3.14159265358979323846;

using FaithfulTest = CommandTest;

// Turned modes turn each path into the axis frame and back, and every mode
// maps each element to the page and back. Where nothing snaps, or a snap
// moves a point no farther than the rounding of its numbers, that rounding
// must not reach the file.
TEST_F(FaithfulTest, WhatNoSnapMovedComesOutByteForByte) {
  struct Case {
    std::string name;
    std::string body;
    std::vector<std::string> args;
  };
  const std::vector<Case> cases = {
      {"edges far from the 30 degree axes", R"(<rect id="r" x="10" y="10" width="50" height="30"/>)",
       {"--mode", "constrain", "--constrain-angle", "30"}},
      {"already square on a dominant quarter turn", R"(<path id="p" d="M0 0 L100 0 L100 50 L0 50 Z"/>)",
       {"--mode", "dominant"}},
      {"a quarter-turn constrain angle", R"(<path id="p" d="M0 0 L100 0 L100 50 L0 50 Z"/>)",
       {"--mode", "constrain", "--constrain-angle", "90"}},
      {"decimals far from the origin",
       R"x(<g transform="translate(0.1 0.2)"><polyline id="q" points="1000.1,2000.3 1028.3,2053.3 1063.6,2034.5"/></g>)x",
       {"--mode", "constrain", "--constrain-angle", "17"}},
      {"relative data whose sums close a segment a unit in the last place off its axis",
       R"(<path id="p" d="M96.98 25.54L98 26.56h2.78l1.03-1.02z"/>)", {"--mode", "hv"}},
      {"a small rect under a quarter turn with noise in its matrix",
       R"x(<rect id="r" x="22.991" y="17.229" transform="matrix(-2.547107e-06 -1 1 -2.547107e-06 4.4024 41.9021)" )x"
       R"x(width="0.322" height="3.041"/>)x",
       {"--mode", "hv"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string svg = Svg(c.body);
    Write("in.svg", svg);
    std::vector<std::string> args = {"in.svg", "-o", "out.svg"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Result result = Run(args);
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(Read("out.svg"), svg);
  }
}

// The same noise in the matrix tilts a long rect's edges far beyond the
// rounding of its numbers (2.5e-6 of 24.7 units, 17 units in the last place
// of its coordinates): that is a real tilt, and it is straightened.
TEST_F(FaithfulTest, ATiltBeyondRoundingIsStillStraightened) {
  Write("in.svg", Svg(R"(<rect id="r" x="4.494" y="-1.589" width="15.686" height="24.674" )"
                      R"x(transform="matrix(-2.547107e-06 -1 1 -2.547107e-06 1.5889 23.0847)"/>)x"));
  const Result result = Run({"in.svg", "-o", "out.svg", "--mode", "hv"});
  ASSERT_EQ(result.status, 0) << result.err;
  const std::vector<Point> p = Anchors(AttributeOf(Read("out.svg"), "r", "d"));
  ASSERT_EQ(p.size(), 4u) << Read("out.svg");
  // In its own coordinates the straightened rect leans by the matrix's tilt.
  EXPECT_NEAR(p[1].y - p[0].y, 15.686 * 2.547107e-06, 1e-5);
}

// A pair near the 30 degree axis snaps; the anchor after it, on a segment far
// from both axes, is not moved and keeps its own text.
TEST_F(FaithfulTest, AnUnmovedAnchorKeepsItsTextBesideASnap) {
  Write("in.svg", Svg(R"(<path id="p" d="M0 0 L86.6 50.5 L90.123 150.456"/>)"));
  const Result result = Run({"in.svg", "-o", "out.svg", "--mode", "constrain", "--constrain-angle", "30"});
  ASSERT_EQ(result.status, 0) << result.err;
  const std::string d = AttributeOf(Read("out.svg"), "p", "d");
  const std::vector<Point> p = Anchors(d);
  ASSERT_EQ(p.size(), 3u) << d;
  EXPECT_NEAR(std::atan2(p[1].y - p[0].y, p[1].x - p[0].x) * 180 / kPi, 30.0, 1e-4);
  EXPECT_NE(d.find(" L90.123 150.456"), std::string::npos) << d;
}

// In a path that really moved, an end a snap moved by no more than rounding
// still goes where the snap put it: the pair it belongs to ends exactly on
// its axis, both ends with the same text.
TEST_F(FaithfulTest, ASnappedPairStaysOnItsAxisWhereOneEndMovedByRounding) {
  Write("in.svg", Svg(R"x(<g transform="translate(0.5 0)"><path id="p" d="M0 575.838 L38 575.8382 L38.5 600 L0 600"/></g>)x"));
  const Result result = Run({"in.svg", "-o", "out.svg", "--mode", "hv"});
  ASSERT_EQ(result.status, 0) << result.err;
  const std::string d = AttributeOf(Read("out.svg"), "p", "d");
  const std::vector<Point> p = Anchors(d);
  ASSERT_EQ(p.size(), 4u) << d;
  EXPECT_EQ(p[0].y, p[1].y) << d;
  EXPECT_NE(p[1].x, 38.0) << d;  // the vertical pair after it moved it for real
}

// Stylesheets and animations that name a shape's element still reach it
// where it is still that shape; where it cannot be, the user is told.
TEST_F(FaithfulTest, ShapesKeepTheirElementAndWhatReachesIt) {
  Write("in.svg", Svg("<style>circle{fill:red} line{stroke:black}</style>\n"
                      "<line id=\"l\" x1=\"0\" y1=\"0\" x2=\"50\" y2=\"3\"/>\n"
                      "<rect id=\"r\" x=\"10\" y=\"10\" width=\"50\" height=\"30\" transform=\"rotate(2)\">"
                      "<animate attributeName=\"width\" to=\"60\" dur=\"2s\"/></rect>\n"
                      "<circle id=\"c\" cx=\"50\" cy=\"50\" r=\"10\"/>"));
  const Result result = Run({"in.svg", "-o", "out.svg", "--mode", "hv"});
  ASSERT_EQ(result.status, 0) << result.err;
  const std::string out = Read("out.svg");
  EXPECT_NE(out.find("<line id=\"l\" x1=\"0\" y1=\"1.5\" x2=\"50\" y2=\"1.5\" data-tidyline-axis"), std::string::npos)
      << out;
  // Square on the page: in its own, turned coordinates no longer a rect.
  EXPECT_NE(out.find("<path id=\"r\""), std::string::npos) << out;
  EXPECT_NE(out.find("<path id=\"c\" d=\"M60 50 L50 60 L40 50 L50 40 Z\""), std::string::npos) << out;
  EXPECT_NE(result.err.find("<circle id=\"c\">: became a <path>"), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("<rect id=\"r\">: became a <path>"), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("animation of its geometry"), std::string::npos) << result.err;

  // Without the turn the rect is square already: it stays as it is, its
  // animation with it.
  const std::string rect = "<rect id=\"r\" x=\"10\" y=\"10\" width=\"50\" height=\"30\">"
                           "<animate attributeName=\"width\" to=\"60\" dur=\"2s\"/></rect>";
  Write("in.svg", Svg(rect + "<path d=\"M0 0 L100 3\"/>"));
  const Result square = Run({"in.svg", "-o", "out.svg", "--mode", "hv"});
  ASSERT_EQ(square.status, 0) << square.err;
  EXPECT_EQ(square.err, "");
  EXPECT_NE(Read("out.svg").find(rect), std::string::npos) << Read("out.svg");
}

// What the command adds to the drawing's own selection rules (owned by
// tests/svg/drawing_art_test.cpp): the report counts the hidden and locked
// elements left out, and --select reaches them.
TEST_F(FaithfulTest, HiddenAndLockedLayersAreLeftOutAndCounted) {
  const std::string hidden = R"(<g id="sketch" style="display:none"><path id="h" d="M0 0 L10 1"/></g>)";
  const std::string locked = R"(<g id="base" sodipodi:insensitive="true"><path id="k" d="M0 20 L10 21"/></g>)";
  const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" "
                          "xmlns:sodipodi=\"http://sodipodi.sourceforge.net/DTD/sodipodi-0.dtd\">\n" +
                          hidden + "\n" + locked + "\n<path id=\"v\" d=\"M0 40 L10 41\"/>\n</svg>\n";
  Write("in.svg", svg);
  const Result result = Run({"in.svg", "-o", "out.svg", "--mode", "hv", "--report"});
  ASSERT_EQ(result.status, 0) << result.err;
  const std::string out = Read("out.svg");
  EXPECT_NE(out.find(hidden), std::string::npos);
  EXPECT_NE(out.find(locked), std::string::npos);
  EXPECT_NE(AttributeOf(out, "v", "d"), "M0 40 L10 41");
  EXPECT_NE(result.out.find("2 elements hidden or in a locked layer left out of the selection"), std::string::npos)
      << result.out;

  const Result named = Run({"in.svg", "-o", "out.svg", "--mode", "hv", "--select", "sketch", "--select", "k"});
  ASSERT_EQ(named.status, 0) << named.err;
  EXPECT_EQ(AttributeOf(Read("out.svg"), "h", "d"), "M0 0.5 L10 0.5");
  EXPECT_EQ(AttributeOf(Read("out.svg"), "k", "d"), "M0 20.5 L10 20.5");
}

}  // namespace
}  // namespace tidyline_cli_test
