// Basic shapes read as paths, and written back as the same shape or as a
// <path> with their other attributes, saying what no longer reaches them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/svg/drawing_fixture.h"

namespace tl::svg {
namespace {

using namespace drawing_test;

TEST(DrawingShapes, AChangedShapeBecomesAPathWithItsOtherAttributes) {
  std::string text = Wrap(
      "<rect id=\"r\" class=\"room\" x=\"0\" y=\"0\" width=\"10\" height=\"10\" rx=\"1\" style=\"fill:red\"/>"
      "<ellipse rx=\"2\" ry=\"1\" fill='blue'><title>kitchen</title></ellipse>");
  auto drawing = Load(text);
  auto paths = Paths(drawing->root());
  ASSERT_EQ(paths.size(), 2u);
  Straighten(*paths[0]);
  Straighten(*paths[1]);
  std::string out = WriteClean(*drawing);
  EXPECT_EQ(out, Wrap("<path id=\"r\" class=\"room\" d=\"M1 0 L9 0 L10 1 L10 9 L9 10 L1 10 L0 9 L0 1 Z\" "
                      "style=\"fill:red\"/>"
                      "<path d=\"M2 0 L0 1 L-2 0 L0 -1 Z\" fill='blue'><title>kitchen</title></path>"));
  // And it reads back as the same art.
  auto again = Load(out);
  auto back = Paths(again->root());
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0]->segments.size(), 8u);
  EXPECT_EQ(back[0]->element(), "path");
  EXPECT_EQ(back[1]->segments.size(), 4u);
}

TEST(DrawingShapes, EveryShapeReadsAsAPathAndUnchangedShapesStay) {
  std::string text = Wrap(
      "<rect width='10' height='5'/><circle r='3'/><ellipse rx='3' ry='2'/><line x2='4'/>"
      "<polyline points='0 0 1 1'/><polygon points='0 0 1 1 1 0'/>");
  auto drawing = Load(text);
  auto paths = Paths(drawing->root());
  ASSERT_EQ(paths.size(), 6u);
  const char* names[] = {"rect", "circle", "ellipse", "line", "polyline", "polygon"};
  const std::size_t anchors[] = {4, 4, 4, 2, 2, 3};
  for (std::size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(paths[i]->element(), names[i]);
    EXPECT_EQ(paths[i]->segments.size(), anchors[i]) << names[i];
  }
  for (ArtNode* p : paths) drawing->SetTag(*p, "0");
  // Tagged but not moved: the shapes come back byte for byte.
  EXPECT_EQ(WriteClean(*drawing), text);
}

TEST(DrawingShapes, PrefixedSvgKeepsItsPrefix) {
  std::string text =
      "<s:svg xmlns:s=\"http://www.w3.org/2000/svg\"><s:g><s:rect width=\"10\"\n height=\"10\">"
      "</s:rect></s:g></s:svg>";
  auto drawing = Load(text);
  auto paths = Paths(drawing->root());
  ASSERT_EQ(paths.size(), 1u);
  Move(*paths[0], 1, 10, 1);  // no longer a rectangle
  drawing->SetTag(*paths[0], "0");
  // The tag goes where the last (removed) geometry attribute ended.
  EXPECT_EQ(WriteClean(*drawing),
            "<s:svg xmlns:s=\"http://www.w3.org/2000/svg\"><s:g><s:path d=\"M0 0 L10 1 L10 10 L0 10 Z\" "
            "data-tidyline-axis=\"0\"></s:path></s:g></s:svg>");
}

// The writer finds where an element's name ends in the file's bytes: at
// whatever space the start tag has there, or its end.
TEST(DrawingShapes, AShapeNamedBeforeAnySpaceBecomesAPath) {
  for (const char* space : {" ", "\t", "\n", "\r\n", "\n\t "}) {
    SCOPED_TRACE(testing::PrintToString(space));
    const std::string s = space;
    std::string text = Wrap("<rect" + s + "width='10'" + s + "height='10'></rect>");
    auto drawing = Load(text);
    auto paths = Paths(drawing->root());
    ASSERT_EQ(paths.size(), 1u);
    Move(*paths[0], 1, 10, 1);  // no longer a rectangle
    EXPECT_EQ(WriteClean(*drawing), Wrap("<path" + s + "d=\"M0 0 L10 1 L10 10 L0 10 Z\"></path>"));
  }
}

// A shape whose result is still that shape keeps its element, so that
// stylesheets and animations that name it still reach it.
TEST(DrawingShapes, AShapeThatIsStillThatShapeKeepsItsElement) {
  struct Case {
    std::string name;
    std::string shape;
    std::vector<std::pair<std::size_t, RealPoint>> moves;  // anchor, new place
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"line", "<line x1='0' y1='0' x2='10' y2='1' stroke='black'/>", {{0, {0, 0.5f}}, {1, {10, 0.5f}}},
       "<line x1='0' y1='0.5' x2='10' y2='0.5' stroke='black'/>"},
      {"line with absent coordinates", "<line x2='10' y2='1'/>", {{0, {0, 0.5f}}, {1, {10, 0.5f}}},
       "<line x2='10' y2='0.5' y1=\"0.5\"/>"},
      {"polyline", "<polyline points='0 0, 10 1, 11 12'/>", {{0, {0, 0.5f}}, {1, {10.5f, 0.5f}}},
       "<polyline points='0,0.5 10.5,0.5 11,12'/>"},
      {"polygon", "<polygon points='0,0 10,1 11,12'><title>t</title></polygon>", {{0, {0, 0.5f}}, {1, {10, 0.5f}}},
       "<polygon points='0,0.5 10,0.5 11,12'><title>t</title></polygon>"},
      {"rect, one edge moved; unmoved lengths keep their units", "<rect x='1' y='2' width='1in' height='5'/>",
       {{2, {97, 7.5f}}, {3, {1, 7.5f}}}, "<rect x='1' y='2' width='1in' height='5.5'/>"},
      {"rect moved whole", "<rect width='10' height='5'/>",
       {{0, {0.25f, 0.25f}}, {1, {10.25f, 0.25f}}, {2, {10.25f, 5.25f}}, {3, {0.25f, 5.25f}}},
       "<rect width='10' height='5' x=\"0.25\" y=\"0.25\"/>"},
      // Rounding across an edge (a unit in the last place) leaves a rect a
      // rect, written with exact axis-aligned values.
      {"rect, an edge moved with rounding across the top", "<rect x='10' y='10' width='50' height='30'/>",
       {{1, {65, std::nextafter(10.0f, 11.0f)}}, {2, {65, 40}}}, "<rect x='10' y='10' width='55' height='30'/>"},
      {"rect, an edge moved a rounding off its axis", "<rect x='10' y='10' width='50' height='30'/>",
       {{1, {65, 10}}, {2, {std::nextafter(65.0f, 66.0f), 40}}}, "<rect x='10' y='10' width='55' height='30'/>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto drawing = Load(Wrap(c.shape));
    auto paths = Paths(drawing->root());
    ASSERT_EQ(paths.size(), 1u);
    for (const auto& [index, to] : c.moves) Move(*paths[0], index, to.x, to.y);
    EXPECT_EQ(WriteClean(*drawing), Wrap(c.expected));
  }
}

// Turned into a <path>, a shape loses the stylesheet rules that name its
// element and the animations of its geometry: the writer says so.
TEST(DrawingShapes, AShapeThatBecomesAPathWarnsOfWhatNoLongerReachesIt) {
  const std::string text = Wrap(
      "<style>g > circle.big { fill: red } line { stroke: black }</style>"
      "<circle id='styled' class='big x' r='3'/><circle id='other' r='3'/>"
      "<ellipse id='animated' rx='3' ry='2'><animate attributeName='rx' to='5' dur='1s'/></ellipse>"
      "<ellipse id='by-href' rx='3' ry='2'/><set href='#by-href' attributeName='ry' to='1'/>"
      "<ellipse id='fill-only' rx='3' ry='2'><animate attributeName='fill' to='red' dur='1s'/></ellipse>");
  auto drawing = Load(text);
  for (ArtNode* path : Paths(drawing->root())) Straighten(*path);
  std::vector<Warning> problems;
  const std::string out = drawing->Write(&problems);
  EXPECT_EQ(out.find("<circle"), std::string::npos);
  std::vector<std::string> said;
  for (const Warning& w : problems) said.push_back(w.element + " " + w.message);
  ASSERT_EQ(said.size(), 3u) << testing::PrintToString(said);
  EXPECT_NE(said[0].find("<circle id=\"styled\"> became a <path>"), std::string::npos) << said[0];
  EXPECT_NE(said[0].find("stylesheet rules for circle"), std::string::npos) << said[0];
  EXPECT_NE(said[1].find("<ellipse id=\"animated\"> became a <path>"), std::string::npos) << said[1];
  EXPECT_NE(said[1].find("animation of its geometry"), std::string::npos) << said[1];
  EXPECT_NE(said[2].find("<ellipse id=\"by-href\">"), std::string::npos) << said[2];
}

}  // namespace
}  // namespace tl::svg
