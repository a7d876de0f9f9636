// The document: art read from the elements, and bytes written back with
// only the changed paths touched.
#include "svg/drawing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>

namespace tl::svg {
namespace {

std::unique_ptr<Drawing> Load(const std::string& text) {
  LoadError error;
  auto drawing = Drawing::Read(text, &error);
  EXPECT_NE(drawing, nullptr) << error.where.line << ":" << error.where.column << " " << error.message;
  return drawing;
}

std::string Wrap(const std::string& body) {
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\">" + body + "</svg>";
}

// Every path node, in document order.
std::vector<ArtNode*> Paths(ArtNode& node) {
  std::vector<ArtNode*> out;
  if (node.kind == ArtKind::kPath) out.push_back(&node);
  for (ArtNode& child : node.children) {
    auto more = Paths(child);
    out.insert(out.end(), more.begin(), more.end());
  }
  return out;
}

// Collapses every direction point onto its anchor, as the run does.
void Straighten(ArtNode& path) {
  for (SegmentRecord& s : path.segments) s.in = s.out = s.anchor;
}

// Moves anchor `index` with its direction points.
void Move(ArtNode& path, std::size_t index, float x, float y) {
  if (index >= path.segments.size()) throw std::out_of_range("no such anchor");
  SegmentRecord& s = path.segments[index];
  s.anchor = s.in = s.out = {x, y};
}

std::string WriteClean(const Drawing& drawing) {
  std::vector<Warning> problems;
  std::string out = drawing.Write(&problems);
  for (const Warning& w : problems) ADD_FAILURE() << w.element << ": " << w.message;
  return out;
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// A document with markup of every kind that a writer could disturb.
const std::string kRich =
    "\xEF\xBB\xBF<?xml version='1.0' encoding=\"UTF-8\" standalone='no'?>\r\n"
    "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" \"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\" [\r\n"
    "  <!ENTITY ns_x \"http://example.com/x\">\r\n"
    "]>\r\n"
    "<!-- drawn by hand -->\r\n"
    "<svg   xmlns='http://www.w3.org/2000/svg'\r\n     xmlns:x=\"&ns_x;\" viewBox=\"0 0 100 100\" >\r\n"
    "  <?editor keep this?>\r\n"
    "  <style type=\"text/css\"><![CDATA[ path > .a { fill: none } ]]></style>\r\n"
    "  <title>Caf\xC3\xA9 &amp; bar &#x263A;</title>\r\n"
    "  <x:data x:v='1'>  odd\t spacing  </x:data>\r\n"
    "  <g id='walls' class=\"a&amp;b\"\tstyle = 'stroke:#000'>\r\n"
    "    <path id=\"w1\" d=\"M 0,0 L 10,1\" />\r\n"
    "    <path\r\n      id='w2'\r\n      d='m 20 20 l 0.5 10'/>\r\n"
    "  </g>\r\n"
    "  <text x=\"1\" y=\"2\">a &lt; b</text>\r\n"
    "</svg>\r\n"
    "<!-- after -->\r\n";

TEST(DrawingBytes, UnchangedDocumentComesBackByteForByte) {
  auto drawing = Load(kRich);
  ASSERT_NE(drawing, nullptr);
  EXPECT_EQ(Paths(drawing->root()).size(), 2u);
  EXPECT_EQ(WriteClean(*drawing), kRich);
}

TEST(DrawingBytes, OnlyTheMovedPathChangesAndTakesTheTag) {
  auto drawing = Load(kRich);
  ASSERT_NE(drawing, nullptr);
  auto paths = Paths(drawing->root());
  ASSERT_EQ(paths.size(), 2u);
  // w1 is snapped; w2 is only tagged (already straight: no point moved), so
  // it keeps its bytes.
  paths[0]->segments[0].anchor.y = 0.5f;
  paths[0]->segments[1].anchor.y = 0.5f;
  Straighten(*paths[0]);
  drawing->SetTag(*paths[0], "0");
  drawing->SetTag(*paths[1], "0");
  std::string expected = Replace(kRich, "d=\"M 0,0 L 10,1\" />", "d=\"M0 0.5 L10 0.5\" data-tidyline-axis=\"0\" />");
  EXPECT_EQ(WriteClean(*drawing), expected);
}

// The output reaches its sink in blocks. A sink that refuses one, as a full
// disk does, ends the writing there, as a failure; one that takes them all
// gets what Write returns.
TEST(DrawingBytes, ASinkThatRefusesABlockEndsTheWritingAsAFailure) {
  std::string body;
  for (int i = 0; i < 8000; ++i) body += "<path id='p" + std::to_string(i) + "' d='M0 0 L1 1'/>\n";
  auto drawing = Load(Wrap(body));
  ASSERT_NE(drawing, nullptr);
  for (ArtNode* path : Paths(drawing->root())) Move(*path, 1, 2, 1);
  const std::string whole = drawing->Write(nullptr);
  for (const int refused : {0, 1, 2, -1}) {  // -1: none
    std::string taken;
    int calls = 0;
    const bool written = drawing->WriteTo(
        [&](std::string_view piece) {
          if (calls++ == refused) return false;
          taken += piece;
          return true;
        },
        nullptr);
    if (refused < 0) {
      EXPECT_TRUE(written);
      EXPECT_EQ(taken, whole);
      EXPECT_GT(calls, 3);
    } else {
      EXPECT_FALSE(written) << refused;
      EXPECT_EQ(calls, refused + 1) << "a call after the refusal";
      EXPECT_EQ(whole.compare(0, taken.size(), taken), 0) << refused;
    }
  }
}

// A run tags its paths alike and keeps the text once; a path given another
// text keeps its own, and a compound path's element carries each distinct
// text of its members.
TEST(DrawingBytes, EachPathKeepsTheTagItWasGiven) {
  struct Case {
    std::string name;
    std::vector<std::string> tags;  // given in turn to the drawing's paths, by number
    std::vector<std::size_t> paths;
    std::string expected_tags;  // of the two elements, as written
  };
  const std::string text = Wrap("<path d='M0 0 L10 1'/><path d='M0 5 L10 6 M0 8 L10 9'/>");
  const std::vector<Case> cases = {
      {"alike", {"0", "0", "0"}, {0, 1, 2}, "0|0"},
      {"one path given another", {"0", "0.5", "0"}, {0, 1, 2}, "0|0.5 0"},
      {"the first path given another", {"0.5", "0", "0"}, {0, 1, 2}, "0.5|0"},
      {"given twice, the last counts", {"0", "0.5", "0", "0.25"}, {0, 1, 2, 0}, "0.25|0.5 0"},
      {"none for one member", {"0", "", "0"}, {0, 1, 2}, "0|0"},
      {"none at all", {"", "", ""}, {0, 1, 2}, "|"},
      {"a NUL ends a tag", {std::string("0\0x", 3), "0", "0"}, {0, 1, 2}, "0|0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto drawing = Load(text);
    auto paths = Paths(drawing->root());
    ASSERT_EQ(paths.size(), 3u);
    for (ArtNode* path : paths) Straighten(*path);
    for (std::size_t i = 0; i < c.tags.size(); ++i) drawing->SetTag(*paths[c.paths[i]], c.tags[i]);
    Move(*paths[0], 1, 10, 0);
    Move(*paths[1], 1, 10, 5);
    const std::string written = WriteClean(*drawing);
    std::string tags;
    for (std::size_t at = 0, element = 0; element < 2; ++element) {
      const std::size_t close = written.find("/>", written.find("<path", at));
      const std::size_t tag = written.find("data-tidyline-axis=\"", at);
      if (element > 0) tags += '|';
      if (tag < close) tags += written.substr(tag + 20, written.find('"', tag + 20) - tag - 20);
      at = close;
    }
    EXPECT_EQ(tags, c.expected_tags) << written;
  }
}

TEST(DrawingBytes, AnExistingTagAttributeIsReplacedInItsOwnQuotes) {
  std::string text = Wrap("<path d='M0 0 L10 1' data-tidyline-axis='0.1' fill='none'/>");
  auto drawing = Load(text);
  ArtNode& path = *Paths(drawing->root())[0];
  Move(path, 1, 10, 0);
  drawing->SetTag(path, "0.5236");
  EXPECT_EQ(WriteClean(*drawing), Replace(Replace(text, "'0.1'", "'0.5236'"), "M0 0 L10 1", "M0 0 L10 0"));
}

TEST(DrawingBytes, CharacterReferencesInAttributesAreRead) {
  std::string text = Wrap("<path id=\"a&amp;b\" d=\"M0&#x20;0&#10;L10&#9;1\"/>");
  auto drawing = Load(text);
  auto paths = Paths(drawing->root());
  ASSERT_EQ(paths.size(), 1u);
  EXPECT_EQ(drawing->IdOf(*paths[0]), "a&b");
  EXPECT_EQ(paths[0]->segments.size(), 2u);
  EXPECT_EQ(drawing->Select(std::vector<std::string>{"a&b"}).unknown.size(), 0u);
}

// The parser keeps an attribute given twice; of the two, the path is read
// from the first and the first is written, so the second stays as it was.
TEST(DrawingBytes, OfAnAttributeGivenTwiceTheFirstIsReadAndWritten) {
  const std::string text =
      Wrap("<path id='p' d='M0 0 L10 1' id='q' d='M0 0 L5 5' transform='translate(1 0)' transform='scale(2)'/>");
  auto drawing = Load(text);
  ASSERT_NE(drawing, nullptr);
  auto paths = Paths(drawing->root());
  ASSERT_EQ(paths.size(), 1u);
  EXPECT_EQ(drawing->IdOf(*paths[0]), "p");
  ASSERT_EQ(paths[0]->segments.size(), 2u);
  EXPECT_EQ(paths[0]->segments[1].anchor.x, 11.0f);
  EXPECT_EQ(paths[0]->segments[1].anchor.y, 1.0f);
  Move(*paths[0], 1, 11, 0);
  EXPECT_EQ(WriteClean(*drawing), Replace(text, "d='M0 0 L10 1'", "d='M0 0 L10 0'"));
}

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

TEST(DrawingArt, GroupsCompoundPathsAndWhatIsNotArt) {
  std::string text = Wrap(
      "<defs><path id='def' d='M0 0 L1 1'/></defs>"
      "<clipPath><rect width='1' height='1'/></clipPath>"
      "<g id='layer'><path xmlns='urn:x' d='M0 0 L1 1'/><path id='donut' d='M0 0 L10 0 L10 10 Z M2 2 L8 2 L8 8 Z'/>"
      "<a><circle r='1'/></a></g>"
      "<text id='label'>x</text>"
      "<foreignObject><div xmlns='http://www.w3.org/1999/xhtml'><path d='M0 0 L1 1'/></div></foreignObject>"
      "<other:path xmlns:other='urn:x' d='M0 0 L1 1'/>"
      "<path d=''/><path/>");
  auto drawing = Load(text);
  ArtNode& root = drawing->root();
  EXPECT_EQ(root.kind, ArtKind::kGroup);
  ASSERT_EQ(root.children.size(), 1u);
  ArtNode& layer = root.children[0];
  EXPECT_EQ(layer.kind, ArtKind::kGroup);
  EXPECT_EQ(drawing->IdOf(layer), "layer");
  ASSERT_EQ(layer.children.size(), 2u);
  ArtNode& donut = layer.children[0];
  EXPECT_EQ(donut.kind, ArtKind::kCompoundPath);
  EXPECT_EQ(drawing->IdOf(donut), "donut");
  ASSERT_EQ(donut.children.size(), 2u);
  EXPECT_EQ(donut.children[1].segments[0].anchor.x, 2);
  EXPECT_EQ(layer.children[1].kind, ArtKind::kGroup);  // <a>
  EXPECT_TRUE(drawing->warnings().empty());
}

// A member finds its compound path by where it lies, with no link of its
// own: every path node of a drawing of compound paths side by side, nested
// in groups and beside plain paths, against the tree's own structure.
TEST(DrawingArt, EveryMemberFindsItsCompoundPathAndPlace) {
  const std::string text = Wrap(
      "<path d='M0 0 L1 0 M0 2 L1 2 M0 4 L1 4'/><path d='M0 0 L1 1'/>"
      "<g><path d='M5 0 L6 0 M5 2 L6 2'/><g><path d='M9 0 L9 1 M8 0 L8 1'/></g></g>"
      "<rect width='1' height='1'/><path d='M3 3 L4 4 M3 5 L4 5'/>");
  auto drawing = Load(text);
  ASSERT_NE(drawing, nullptr);
  std::size_t members = 0;
  auto check = [&](const ArtNode& node, const ArtNode* owner, auto& self) -> void {
    for (std::size_t i = 0; i < node.children.size(); ++i) {
      const ArtNode& child = node.children[i];
      if (child.kind == ArtKind::kPath && node.kind == ArtKind::kCompoundPath) {
        ++members;
        EXPECT_EQ(&drawing->OwnerOf(child), owner);
        EXPECT_EQ(drawing->SubpathNumber(child), i + 1);
      } else if (child.kind == ArtKind::kPath) {
        EXPECT_EQ(&drawing->OwnerOf(child), &child);
        EXPECT_EQ(drawing->SubpathNumber(child), 0u);
      }
      self(child, &child, self);
    }
  };
  check(drawing->root(), nullptr, check);
  EXPECT_EQ(members, 9u);
  ArtNode stranger;
  stranger.member = true;
  EXPECT_THROW(drawing->OwnerOf(stranger), std::logic_error) << "a member of another drawing";
}

TEST(DrawingArt, ChangingOneSubpathRewritesTheCompoundPath) {
  std::string text = Wrap("<path d='M0 0 L10 1 M0 5 l10 1'/>");
  auto drawing = Load(text);
  ArtNode& compound = drawing->root().children.at(0);
  Move(compound.children[1], 0, 0, 5.5f);
  Move(compound.children[1], 1, 10, 5.5f);
  EXPECT_EQ(WriteClean(*drawing), Wrap("<path d='M0 0 L10 1 M0 5.5 L10 5.5'/>"));
}

TEST(DrawingSelection, ByIdWithGroupsAndCompoundPaths) {
  std::string text = Wrap(
      "<g id='a'><path id='p1' d='M0 0 L1 1'/><g id='b'><path id='p2' d='M0 0 L1 1'/></g></g>"
      "<path id='c' d='M0 0 L1 1 M2 2 L3 3'/><path id='p3' d='M0 0 L1 1'/><text id='t'>x</text>");
  auto drawing = Load(text);
  // By default every path is selected.
  EXPECT_EQ(drawing->SelectedPathCount(), 5u);

  auto report = drawing->Select(std::vector<std::string>{"b", "c"});
  EXPECT_TRUE(report.unknown.empty());
  EXPECT_TRUE(report.not_art.empty());
  EXPECT_EQ(drawing->SelectedPathCount(), 3u);  // p2 and both subpaths of c
  auto paths = Paths(drawing->root());
  EXPECT_FALSE(paths[0]->selected);  // p1
  EXPECT_TRUE(paths[1]->selected);   // p2
  EXPECT_TRUE(paths[2]->selected && paths[3]->selected);
  EXPECT_FALSE(paths[4]->selected);  // p3

  drawing->SelectAll();
  EXPECT_EQ(drawing->SelectedPathCount(), 5u);

  report = drawing->Select(std::vector<std::string>{"a", "t", "nope"});
  EXPECT_EQ(drawing->SelectedPathCount(), 2u);
  EXPECT_EQ(report.not_art, std::vector<std::string>{"t"});
  EXPECT_EQ(report.unknown, std::vector<std::string>{"nope"});

  drawing->Select(std::vector<std::string>{"t"});
  EXPECT_EQ(drawing->SelectedPathCount(), 0u);
}

TEST(DrawingTransforms, WorkHappensInDocumentCoordinatesAndMapsBack) {
  std::string text = Wrap(
      "<g transform='translate(100 0)'><path transform='scale(2)' d='M0 0 L10 1'/></g>");
  auto drawing = Load(text);
  auto paths = Paths(drawing->root());
  ASSERT_EQ(paths.size(), 1u);
  const auto& s = paths[0]->segments;
  EXPECT_EQ(s[0].anchor.x, 100);
  EXPECT_EQ(s[1].anchor.x, 120);
  EXPECT_EQ(s[1].anchor.y, 2);
  // Snap horizontally at y = 1 in the document: y = 0.5 in the path's space.
  paths[0]->segments[0].anchor.y = 1;
  paths[0]->segments[1].anchor.y = 1;
  Straighten(*paths[0]);
  EXPECT_EQ(WriteClean(*drawing),
            Wrap("<g transform='translate(100 0)'><path transform='scale(2)' d='M0 0.5 L10 0.5'/></g>"));
}

TEST(DrawingTransforms, PointsThatDidNotMoveKeepTheirExactCoordinates) {
  // A turn by an odd angle cannot map most floats back exactly; the anchor
  // that did not move must still come back as written.
  std::string text = Wrap("<path transform='rotate(33.3 7 9) skewX(3)' d='M0.1 0.2 L10.3 1.7 L20.9 -3.1'/>");
  auto drawing = Load(text);
  auto paths = Paths(drawing->root());
  ArtNode& p = *paths[0];
  Move(p, 2, p.segments[2].anchor.x + 1, p.segments[2].anchor.y);
  std::string out = WriteClean(*drawing);
  EXPECT_NE(out.find("d='M0.1 0.2 L10.3 1.7 L"), std::string::npos) << out;
  // The moved one reads back at the document position it was given.
  auto again = Load(out);
  const SegmentRecord& moved = Paths(again->root())[0]->segments[2];
  EXPECT_NEAR(moved.anchor.x, p.segments[2].anchor.x, 1e-4);
  EXPECT_NEAR(moved.anchor.y, p.segments[2].anchor.y, 1e-4);
}

// Moving every point in the document and writing it back puts each point,
// read again through the element's transforms, where it was moved to.
TEST(DrawingTransforms, ChangesMapBackThroughEveryKindOfTransform) {
  const char* transforms[] = {
      "translate(3.3 -7)", "scale(2.5 0.4)", "rotate(30)", "rotate(-47 10 20)", "skewX(20)", "skewY(-15)",
      "matrix(0.8 0.6 -0.6 0.8 12 -4)", "scale(-1 1) translate(-50)", "rotate(90) scale(1e-3)",
  };
  for (const char* transform : transforms) {
    std::string text = Wrap(std::string("<g transform='rotate(3) translate(1 2)'><path transform='") + transform +
                            "' d='M0.1 0.2 L10.3 1.7 C12 5 14 -2 20.9 -3.1 Z'/></g>");
    auto drawing = Load(text);
    auto paths = Paths(drawing->root());
    ASSERT_EQ(paths.size(), 1u) << transform;
    ArtNode& moved = *paths[0];
    for (SegmentRecord& s : moved.segments) {
      for (RealPoint* p : {&s.anchor, &s.in, &s.out}) {
        p->x += 0.75f;
        p->y -= 0.5f;
      }
    }
    auto again = Load(WriteClean(*drawing));
    auto back = Paths(again->root());
    ASSERT_EQ(back.size(), 1u) << transform;
    ASSERT_EQ(back[0]->segments.size(), moved.segments.size()) << transform;
    for (std::size_t i = 0; i < moved.segments.size(); ++i) {
      const SegmentRecord& want = moved.segments[i];
      const SegmentRecord& got = back[0]->segments[i];
      const float tolerance = 1e-4f * (1 + std::fabs(want.anchor.x) + std::fabs(want.anchor.y));
      EXPECT_NEAR(got.anchor.x, want.anchor.x, tolerance) << transform;
      EXPECT_NEAR(got.anchor.y, want.anchor.y, tolerance) << transform;
      EXPECT_NEAR(got.in.x, want.in.x, tolerance) << transform;
      EXPECT_NEAR(got.out.y, want.out.y, tolerance) << transform;
    }
  }
}

TEST(DrawingWarnings, UnreadableElementsAreLeftAloneWithAReason) {
  struct Case {
    const char* body;
    const char* says;
  } cases[] = {
      {"<path id='bad' d='M0 0 L1'/>", "expected a number at offset 7 of the d attribute"},
      // An entity only a DTD could declare is not resolved; the text is read as it stands.
      {"<path d='M0 0 &corner; L1 1'/>", "expected a command letter at offset 5"},
      {"<path transform='scale(0 1)' d='M0 0 L1 1'/>", "singular"},
      {"<g transform='matrix(1 2 2 4 0 0)'><path d='M0 0 L1 1'/></g>", "singular"},
      {"<path transform='scale(2' d='M0 0 L1 1'/>", "expected ')' at offset 7"},
      {"<rect width='3em' height='10'/>", "is not a length"},
      {"<polygon points='0 0 1'/>", "expected a number"},
      {"<path transform='scale(1e30)' d='M1e30 0 L1 1'/>", "range of 32-bit floats"},
      {"<svg viewBox='0 0 10 10' height='2em'><path d='M0 0 L1 1'/></svg>", "its height \"2em\" is not a length"},
  };
  for (const Case& c : cases) {
    std::string text = Wrap(c.body);
    auto drawing = Load(text);
    ASSERT_NE(drawing, nullptr);
    EXPECT_TRUE(Paths(drawing->root()).empty()) << c.body;
    ASSERT_EQ(drawing->warnings().size(), 1u) << c.body;
    const Warning& w = drawing->warnings()[0];
    EXPECT_NE(w.message.find(c.says), std::string::npos) << w.message;
    EXPECT_EQ(w.where.line, 1u);
    EXPECT_GT(w.where.column, 60u);
    drawing->SelectAll();
    EXPECT_EQ(WriteClean(*drawing), text);
  }
}

TEST(DrawingWarnings, CoordinatesThatCannotBeWrittenLeaveTheElementAlone) {
  std::string text = Wrap("<path d='M0 0 L1 1'/>");
  auto drawing = Load(text);
  auto paths = Paths(drawing->root());
  paths[0]->segments[1].anchor.x = INFINITY;
  drawing->SetTag(*paths[0], "0");
  std::vector<Warning> problems;
  EXPECT_EQ(drawing->Write(&problems), text);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].message.find("not finite"), std::string::npos);
}

// A big drawing is made ready in batches on two threads, every other batch
// by the second: every element's new markup must still land in its own
// place, and what cannot be written must be said in the order of the file,
// with the line it is on.
TEST(DrawingWarnings, ManyElementsComeOutInOrder) {
  constexpr int kElements = 5000;  // ten batches of at most 512 elements
  // In the first, fifth, seventh and ninth batches, whichever thread makes
  // them ready; the last batch is short.
  const std::vector<int> unwritable = {300, 2500, 3500, 4500};
  std::string body, expected_body;
  for (int i = 0; i < kElements; ++i) {
    const std::string id = "<path id='p" + std::to_string(i) + "' d='M0 0 L";
    body += id + "1 1'/>\n";
    const bool kept = std::find(unwritable.begin(), unwritable.end(), i) != unwritable.end();
    expected_body += id + (kept ? "1 1" : std::to_string(i) + " 2") + "'/>\n";
  }
  auto drawing = Load(Wrap(body));
  auto paths = Paths(drawing->root());
  ASSERT_EQ(paths.size(), static_cast<std::size_t>(kElements));
  for (std::size_t i = 0; i < paths.size(); ++i) {
    if (std::find(unwritable.begin(), unwritable.end(), static_cast<int>(i)) != unwritable.end()) {
      paths[i]->segments[1].anchor.x = INFINITY;
      continue;
    }
    Move(*paths[i], 1, static_cast<float>(i), 2);
  }
  std::vector<Warning> problems;
  EXPECT_EQ(drawing->Write(&problems), Wrap(expected_body));
  ASSERT_EQ(problems.size(), unwritable.size());
  for (std::size_t k = 0; k < unwritable.size(); ++k) {
    EXPECT_EQ(problems[k].element, "<path id=\"p" + std::to_string(unwritable[k]) + "\">");
    EXPECT_EQ(problems[k].where.line, static_cast<std::uint32_t>(unwritable[k] + 1));
  }
}

// A drawing's segments are filled in from its paths as read, on two threads
// where it has many elements, which share them half and half: a path's must
// be those it has when read alone, wherever the halves meet. Drawings of a
// few long paths, of one, of a long path among short ones, and of many short
// paths, some in compound paths and transformed groups.
TEST(DrawingSegments, PathsFilledOnTwoThreadsAreThoseReadAlone) {
  auto path = [](int index, int segments) {
    std::string d = "M" + std::to_string(index) + " 0";
    for (int k = 1; k < segments; ++k) d += " L" + std::to_string(index + k) + " " + std::to_string(k % 7);
    return "<path d='" + d + "'/>";
  };
  struct Case {
    const char* name;
    std::vector<std::string> elements;
  };
  std::vector<Case> cases = {{"three long paths", {path(0, 9000), path(1, 9000), path(2, 9000)}},
                             {"one long path", {path(0, 40000)}},
                             {"a long path among short ones", {path(0, 3), path(1, 30000), path(2, 3), path(3, 3)}},
                             {"many short paths", {}}};
  for (int i = 0; i < 6000; ++i) {
    std::string element = path(i, 3);
    if (i % 5 == 0) element = "<g transform='rotate(" + std::to_string(i % 90) + ")'>" + element + "</g>";
    if (i % 7 == 0) element = "<path d='M0 0 L1 1 L2 0 M" + std::to_string(i) + " 5 L6 6 L7 5 Z'/>";
    cases.back().elements.push_back(element);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string body;
    for (const std::string& element : c.elements) body += element;
    auto drawing = Load(Wrap(body));
    ASSERT_NE(drawing, nullptr);
    const std::vector<ArtNode*> paths = Paths(drawing->root());
    std::size_t next = 0;
    for (const std::string& element : c.elements) {
      auto alone = Load(Wrap(element));
      ASSERT_NE(alone, nullptr);
      for (const ArtNode* expected : Paths(alone->root())) {
        ASSERT_LT(next, paths.size());
        const ArtNode& got = *paths[next++];
        ASSERT_EQ(got.segments.size(), expected->segments.size()) << element;
        for (std::size_t k = 0; k < got.segments.size(); ++k) {
          EXPECT_TRUE(SameBits(got.segments[k].anchor, expected->segments[k].anchor)) << element << " " << k;
          EXPECT_TRUE(SameBits(got.segments[k].out, expected->segments[k].out)) << element << " " << k;
        }
        EXPECT_EQ(got.closed, expected->closed) << element;
      }
    }
    EXPECT_EQ(next, paths.size());
  }
}

// What cannot be written is named as the reader names what it cannot read:
// the id's references resolved, a long id cut.
// Art nodes keep only their offset; the line and column are found when a
// message needs them, by counting from the start of the file or, once the
// lines are counted, in that count. Both must agree everywhere: on line
// breaks of either kind, blank lines, the last line without a break, and
// past the end.
TEST(DrawingWarnings, LinesCountedOnceAgreeWithCountingFromTheStart) {
  const std::string text =
      "<svg xmlns=\"http://www.w3.org/2000/svg\">\r\n\n  <path d='M0 0 L1 1'/>\n"
      "<g>\r\n\t<rect width='2' height='3'/></g>\n\n<path d='M0 0 L1 1 M5 5 L6 6'/></svg>";
  auto drawing = Load(text);
  ASSERT_NE(drawing, nullptr);
  const auto past_end = static_cast<std::uint32_t>(text.size() + 3);
  std::vector<Location> counted;
  for (std::uint32_t offset = 0; offset <= past_end; ++offset) counted.push_back(drawing->Locate(offset));
  drawing->IndexLines();
  for (std::uint32_t offset = 0; offset <= past_end; ++offset) {
    const Location indexed = drawing->Locate(offset);
    EXPECT_EQ(indexed.line, counted[offset].line) << offset;
    EXPECT_EQ(indexed.column, counted[offset].column) << offset;
  }
  // Art nodes, each where its element starts: the path's '<' is the third
  // character of the third line; a group is placed by itself, and a
  // compound path's members by their element.
  const ArtNode& root = drawing->root();
  ASSERT_EQ(root.children.size(), 3u);
  const Location path = drawing->Locate(root.children[0]);
  EXPECT_EQ(path.line, 3u);
  EXPECT_EQ(path.column, 3u);
  const Location group = drawing->Locate(root.children[1]);
  EXPECT_EQ(group.line, 4u);
  EXPECT_EQ(group.column, 1u);
  ASSERT_EQ(root.children[1].children.size(), 1u);
  EXPECT_EQ(drawing->Locate(root.children[1].children[0]).line, 5u);
  const ArtNode& compound = root.children[2];
  ASSERT_EQ(compound.children.size(), 2u);
  EXPECT_EQ(drawing->Locate(compound.children[1]).line, 7u);
  EXPECT_EQ(drawing->Locate(root).line, 1u);
  EXPECT_EQ(drawing->Locate(Location::kNowhere).line, 0u);
}

TEST(DrawingWarnings, WriteProblemsNameTheElementByItsId) {
  const std::string long_id(70, 'w');
  std::string text = Wrap("<svg:path xmlns:svg='http://www.w3.org/2000/svg' id='a&amp;b' d='M0 0 L1 1'/>"
                          "<path d='M0 0 L1 1' id='" + long_id + "'/><path d='M0 0 L1 1'/>");
  auto drawing = Load(text);
  auto paths = Paths(drawing->root());
  ASSERT_EQ(paths.size(), 3u);
  for (ArtNode* path : paths) path->segments[1].anchor.x = INFINITY;
  std::vector<Warning> problems;
  EXPECT_EQ(drawing->Write(&problems), text);
  ASSERT_EQ(problems.size(), 3u);
  EXPECT_EQ(problems[0].element, "<svg:path id=\"a&b\">");
  EXPECT_EQ(problems[1].element, "<path id=\"" + long_id.substr(0, 60) + "...\">");
  EXPECT_EQ(problems[2].element, "<path>");
}

TEST(DrawingErrors, FilesThatAreNotSvgDocuments) {
  struct Case {
    std::string text;
    std::size_t line;
    const char* says;
  } cases[] = {
      {"<svg xmlns='http://www.w3.org/2000/svg'>\n<g>\n</svg>", 3, "not well-formed XML"},
      {"", 1, "no XML element"},
      {"just text", 1, "no XML element"},
      {"<html><svg/></html>", 1, "root element is <html>"},
      {"<svg xmlns='urn:not-svg'/>", 1, "not an SVG <svg>"},
      {"\xFF\xFE<\0s\0v\0g\0", 1, "UTF-16"},
      {std::string("<svg>\n\0</svg>", 13), 2, "NUL byte"},
      {std::string("\x1F\x8B\x08\0\0\0\0\0", 8), 1, "gzip-compressed (an .svgz)"},
  };
  for (const Case& c : cases) {
    LoadError error;
    EXPECT_EQ(Drawing::Read(c.text, &error), nullptr) << c.text;
    EXPECT_NE(error.message.find(c.says), std::string::npos) << error.message;
    EXPECT_EQ(error.where.line, c.line) << error.message;
  }
}

// Where the element's own coordinates are coarser than the page's (here
// near 1000 against near 0.5), a move on the page smaller than their
// rounding comes back as the very coordinates it was read with: no move, so
// no rewrite and no tag. The map back rounds too: a move just past the
// bound on the page (4 units in the last place of 1000, 2^-12) that lands
// within it in the element's own coordinates is no move either.
TEST(DrawingBytes, AMoveLostInTheMapBackIsNoMove) {
  const std::string text = Wrap("<path transform='translate(-1000 0)' d='M1000.5 0 L1001 0'/>");
  struct Case {
    std::string name;
    float to;  // the first anchor's new x on the page
    bool written;
  };
  const std::vector<Case> cases = {
      {"a unit in the last place on the page", std::nextafter(0.5f, 1.0f), false},
      {"past the bound on the page, within it once mapped back", 0.50025f, false},
      {"past the bound once mapped back", 0.5003f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto drawing = Load(text);
    ArtNode& path = *Paths(drawing->root())[0];
    ASSERT_EQ(path.segments[0].anchor.x, 0.5f);
    Move(path, 0, c.to, 0);
    drawing->SetTag(path, "0");
    EXPECT_EQ(WriteClean(*drawing) != text, c.written);
  }
}

// A point within the rounding of its own numbers (4 units in the last place
// of the element's largest coordinate), or after a turn there and back
// within the turn's rounding, of where it was read keeps its text; a move
// beyond it is written.
TEST(DrawingBytes, RoundingIsForgivenAndNothingMore) {
  const std::string text = Wrap("<path d='M100 50 L0 0'/>");
  struct Case {
    std::string name;
    float extent;  // 0: no turn
    float shift;   // added to the first anchor's x
    bool written;
  };
  const float ulp = std::nextafter(100.0f, 200.0f) - 100.0f;
  const std::vector<Case> cases = {
      {"one unit in the last place without a turn", 0, ulp, false},
      {"the numbers' own rounding, 4 units of the largest", 0, 4 * ulp, false},
      {"5 units without a turn", 0, 5 * ulp, true},
      {"one unit in the last place after a turn", 100, ulp, false},
      {"the turn's whole rounding", 100, 12 * ulp, false},
      {"a snap's move of a thousandth", 100, 1e-3f, true},
      {"a larger extent forgives more", 1e4, 1e-3f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto drawing = Load(text);
    ArtNode& path = *Paths(drawing->root())[0];
    Move(path, 0, 100 + c.shift, 50);
    if (c.extent > 0) path.run = drawing->AddRun({30, c.extent, 1});
    drawing->SetTag(path, "0.5236");
    EXPECT_EQ(WriteClean(*drawing) != text, c.written);
  }
}

// The rounding of many turns (here up to 2^-20 of 1000 units, a thousandth,
// per coordinate) lets a path that only drifted keep its bytes, but never
// hides a snap smaller than that: a pair the run put on its axis stays on it
// in the file, both ends where the run put them.
TEST(DrawingBytes, TurnRoundingNeverUndoesASnap) {
  const std::string text = Wrap("<path d='M0 10 L100 10.0004 L100 60'/>");
  struct Case {
    std::string name;
    std::vector<std::pair<float, float>> now;  // the anchors as the run left them
    std::string d;                             // as written; empty: the bytes as read
  };
  const std::vector<Case> cases = {
      {"drifted as a whole", {{0.0003f, 10.0003f}, {100.0003f, 10.0007f}, {100.0003f, 60.0003f}}, ""},
      {"the first pair snapped by two ten-thousandths",
       {{0, 10.0002f}, {100, 10.0002f}, {100, 60}},
       "M0 10.0002 L100 10.0002 L100 60"},
      {"snapped, the far end drifted", {{0, 10.0002f}, {100, 10.0002f}, {100.0003f, 60.0003f}},
       "M0 10.0002 L100 10.0002 L100 60"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto drawing = Load(text);
    ArtNode& path = *Paths(drawing->root())[0];
    for (std::size_t i = 0; i < c.now.size(); ++i) Move(path, i, c.now[i].first, c.now[i].second);
    path.run = drawing->AddRun({0, 1000, 1});
    drawing->SetTag(path, "0");
    const std::string written = WriteClean(*drawing);
    if (c.d.empty()) {
      EXPECT_EQ(written, text);
    } else {
      EXPECT_EQ(written, Wrap("<path d='" + c.d + "' data-tidyline-axis=\"0\"/>"));
    }
  }
}

// The rounding that keeps an element as read keeps only a whole element:
// beside a subpath that moved for real, one that a snap moved by less than
// that rounding is written where the run put it, exactly on its axis.
TEST(DrawingBytes, InAnElementThatMovedEverySnapIsWritten) {
  auto drawing = Load(Wrap("<path id='p' d='M0 10 L100 10.000002 M0 50 L100 53'/>"));
  const std::vector<ArtNode*> members = Paths(drawing->root());
  ASSERT_EQ(members.size(), 2u);
  const float mid = static_cast<float>((10.0 + static_cast<double>(10.000002f)) / 2.0);
  Move(*members[0], 0, 0, mid);
  Move(*members[0], 1, 100, mid);
  Move(*members[1], 0, 0, 51.5f);
  Move(*members[1], 1, 100, 51.5f);
  const std::string out = WriteClean(*drawing);
  const std::size_t d = out.find(" d='");
  ASSERT_NE(d, std::string::npos) << out;
  std::vector<Subpath> written;
  ParseError error;
  ASSERT_TRUE(ParsePathData(out.substr(d + 4, out.find('\'', d + 4) - d - 4), written, error)) << out;
  ASSERT_EQ(written.size(), 2u) << out;
  EXPECT_EQ(written[0].segments[0].anchor.y, written[0].segments[1].anchor.y) << out;
  EXPECT_EQ(written[1].segments[0].anchor.y, 51.5f) << out;
}

// A segment the run left just beyond 22.5 degrees is a diagonal, which the
// report does not measure; putting its end back by rounding must not bring
// it within 22.5 degrees, where the report would have measured it.
TEST(DrawingBytes, APointPutBackNeverBringsADiagonalWithinSnapRange) {
  const std::string text = Wrap("<path d='M0 0 L100 41.42135 L100 80'/>");  // 22.49999 degrees
  auto drawing = Load(text);
  ArtNode& path = *Paths(drawing->root())[0];
  Move(path, 1, 100, 41.42136f);  // 22.50000 degrees, moved by 1e-5: within the rounding of a turn
  path.run = drawing->AddRun({0, 100, 1});
  drawing->SetTag(path, "0");
  EXPECT_EQ(WriteClean(*drawing), Wrap("<path d='M0 0 L100 41.42136 L100 80' data-tidyline-axis=\"0\"/>"));
}

// Drawing programs declare namespaces and other text as entities of the
// document's DTD; they are read wherever a parser that honours them would.
std::string WithEntities(const std::string& declarations, const std::string& body) {
  return "<?xml version=\"1.0\"?>\n<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" \"svg11.dtd\" [\n" + declarations +
         "\n]>\n<svg version=\"1.1\" xmlns=\"&ns_svg;\" xmlns:xlink=\"&ns_xlink;\">" + body + "</svg>";
}

const std::string kNamespaces =
    "  <!ENTITY ns_svg \"http://www.w3.org/2000/svg\">\n  <!ENTITY ns_xlink 'http://www.w3.org/1999/xlink'>\n"
    "  <!-- <!ENTITY ns_svg \"http://example.com/not-svg\"> -->\n  <!ENTITY % param \"ignored\">";

TEST(DrawingEntities, AreExpandedInNamespacesAndTheAttributesThatPlaceArt) {
  struct Case {
    std::string name;
    std::string declarations;
    std::string body;
    std::string check;  // what the one path reads as
  } cases[] = {
      {"namespaces", "", "<path d='M0 0 L10 1'/>", "M0 0 L10 1"},
      {"path data", "<!ENTITY start 'M0 0'><!ENTITY wall '&start; L10 1'>", "<path d='&wall; L20 0'/>",
       "M0 0 L10 1 L20 0"},
      {"points", "<!ENTITY pts \"0,0 10,1\">", "<polyline points='&pts;'/>", "M0 0 L10 1"},
      {"transform", "<!ENTITY move 'translate(5 0)'>", "<g transform='&move;'><path d='M0 0 L10 1'/></g>",
       "M5 0 L15 1"},
      {"transform in a style", "<!ENTITY turn 'transform: translate(5px, 0px)'>",
       "<path style='&turn;' d='M0 0 L10 1'/>", "M5 0 L15 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text = WithEntities(kNamespaces + c.declarations, c.body);
    auto drawing = Load(text);
    ASSERT_NE(drawing, nullptr);
    auto paths = Paths(drawing->root());
    ASSERT_EQ(paths.size(), 1u);
    std::string d;
    ASSERT_TRUE(PrintPathData({Subpath{{paths[0]->segments.begin(), paths[0]->segments.end()}, paths[0]->closed}}, d));
    EXPECT_EQ(d, c.check);
    EXPECT_EQ(WriteClean(*drawing), text) << "untouched bytes stay as they were";
  }
}

TEST(DrawingEntities, IdsAndClassesAreExpanded) {
  auto drawing = Load(WithEntities(kNamespaces + "<!ENTITY name 'wall'><!ENTITY big 'big'>",
                                   "<style>.big { fill: red } circle.big { stroke: none }</style>"
                                   "<g id='&name;s' class=' room&#9;&name;  '><circle id='&name;-1' class='&big;' r='3'/>"
                                   "<path id='&name;-2' class='x&#x20;y\tz' d='M0 0 L1 1 M2 2 L3 3'/></g>"));
  ASSERT_NE(drawing, nullptr);
  // Every kind of node has its id and classes expanded, but a compound
  // path's members, which have none of their own.
  ASSERT_EQ(drawing->root().children.size(), 1u);
  const ArtNode& group = drawing->root().children[0];
  ASSERT_EQ(group.children.size(), 2u);
  EXPECT_EQ(drawing->IdOf(group), "walls");
  EXPECT_EQ(drawing->IdOf(group.children[0]), "wall-1");
  const ArtNode& compound = group.children[1];
  ASSERT_EQ(compound.children.size(), 2u);
  EXPECT_EQ(drawing->IdOf(compound), "wall-2");
  EXPECT_EQ(drawing->IdOf(compound.children[0]), "");
  struct Named {
    const ArtNode& node;
    std::string_view name;
    bool has;
  };
  for (const Named& c : std::initializer_list<Named>{{group, "room", true},
                                                    {group, "wall", true},
                                                    {group, "wal", false},
                                                    {group, "room wall", false},
                                                    {group.children[0], "big", true},
                                                    {group.children[0], "&big;", false},
                                                    {compound, "x", true},
                                                    {compound, "y", true},
                                                    {compound, "z", true},
                                                    {compound, "", false},
                                                    {compound.children[0], "x", false},
                                                    {drawing->root(), "room", false}}) {
    EXPECT_EQ(drawing->HasClass(c.node, c.name), c.has) << c.name;
  }
  EXPECT_TRUE(drawing->Select(std::vector<std::string>{"wall-1"}).unknown.empty());
  for (ArtNode* path : Paths(drawing->root())) Straighten(*path);
  std::vector<Warning> problems;
  drawing->Write(&problems);
  ASSERT_EQ(problems.size(), 1u) << "the rule for circle.big reaches it through its class";
  EXPECT_NE(problems[0].message.find("stylesheet rules for circle"), std::string::npos);
}

TEST(DrawingEntities, AnEntityBombIsRefused) {
  struct Case {
    std::string name;
    std::string declarations;
  };
  std::string laughs = "<!ENTITY l0 'lol'>";
  for (int i = 1; i <= 9; ++i) {
    std::string ten;
    for (int k = 0; k < 10; ++k) ten += "&l" + std::to_string(i - 1) + ";";
    laughs += "<!ENTITY l" + std::to_string(i) + " '" + ten + "'>";
  }
  std::string large(100000, 'x');
  std::string manyTimes;
  for (int i = 0; i < 100; ++i) manyTimes += "&big;";
  const Case cases[] = {
      {"a billion laughs", laughs + "<!ENTITY bomb '&l9;'>"},
      {"an entity within itself", "<!ENTITY bomb 'a&bomb;'>"},
      {"one large entity used many times", "<!ENTITY big '" + large + "'><!ENTITY bomb '" + manyTimes + "'>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoadError error;
    EXPECT_EQ(Drawing::Read(WithEntities(kNamespaces + c.declarations, "<path id='&bomb;' d='M0 0 L1 1'/>"), &error),
              nullptr);
    EXPECT_NE(error.message.find("entity bomb"), std::string::npos) << error.message;
  }
}

// The first point of the one path under a CSS transform, in document
// coordinates; nothing when the element was left alone (with a warning).
TEST(DrawingCssTransforms, AreAppliedOrTheElementIsLeftAlone) {
  struct Case {
    std::string name;
    std::string body;
    bool read;                 // the path is art
    RealPoint first;           // its first point on the page
    std::string warning = "";  // part of the warning when left alone
  };
  const std::vector<Case> cases = {
      {"style on a group", "<g style='fill:none; transform: rotate(90deg)'><path d='M10 0 L20 1'/></g>", true, {0, 10}},
      {"style overrides the attribute", "<path transform='translate(100 0)' style='transform:translate(5px,0)' d='M0 0 L1 1'/>",
       true, {5, 0}},
      {"origin at zero changes nothing", "<path style='transform:translate(5px,0);transform-origin:0 0' d='M0 0 L1 1'/>",
       true, {5, 0}},
      {"transform-origin elsewhere", "<g style='transform:rotate(30deg);transform-origin:center'><path d='M0 0 L1 1'/></g>",
       false, {}, "transform-origin"},
      {"transform-origin as an attribute", "<path transform='rotate(30)' transform-origin='10 10' d='M0 0 L1 1'/>",
       false, {}, "transform-origin"},
      {"transform-box", "<path style='transform:rotate(30deg); transform-box: fill-box' d='M0 0 L1 1'/>", false, {},
       "transform-box"},
      {"a stylesheet rule", "<style>g.turned { transform: rotate(30deg) }</style><g class='x turned'><path d='M0 0 L1 1'/></g>",
       false, {}, "stylesheet rule may set its transform"},
      {"a stylesheet rule moving the centre of a transform",
       "<style>.c { transform-origin: center }</style><path class='c' transform='rotate(3)' d='M0 0 L1 1'/>", false,
       {}, "may move the centre of its transform"},
      {"a stylesheet rule moving the centre of no transform", "<style>.c { transform-origin: center }</style>"
       "<path class='c' d='M2 3 L1 1'/>", true, {2, 3}},
      {"attribute syntax in a style", "<path style='transform: rotate(30)' d='M0 0 L1 1'/>", false, {},
       "cannot read the transform of its style"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto drawing = Load(Wrap(c.body));
    ASSERT_NE(drawing, nullptr);
    auto paths = Paths(drawing->root());
    ASSERT_EQ(paths.size(), c.read ? 1u : 0u);
    if (c.read) {
      EXPECT_NEAR(paths[0]->segments[0].anchor.x, c.first.x, 1e-5);
      EXPECT_NEAR(paths[0]->segments[0].anchor.y, c.first.y, 1e-5);
      EXPECT_TRUE(drawing->warnings().empty());
    } else {
      ASSERT_EQ(drawing->warnings().size(), 1u);
      EXPECT_NE(drawing->warnings()[0].message.find(c.warning), std::string::npos) << drawing->warnings()[0].message;
    }
  }
}

// What a host's Select All would not select: hidden content and locked
// layers. A selection by id still reaches them.
TEST(DrawingSelection, HiddenAndLockedArtIsLeftOutOfSelectAll) {
  auto drawing = Load(Wrap(
      "<g id='hidden-layer' style='display:none'><g><path id='a' d='M0 0 L1 1'/></g></g>"
      "<path id='b' display='none' d='M0 0 L1 1'/>"
      "<g id='locked' sodipodi:insensitive='true'><path id='c' d='M0 0 L1 1 M5 5 L6 6'/></g>"
      "<g style='display:inline'><path id='d' d='M0 0 L1 1'/></g>"
      "<path id='e' style='display : none !important' d='M0 0 L1 1'/>"));
  ASSERT_NE(drawing, nullptr);
  auto selected = [&] {
    std::string ids;
    for (ArtNode* path : Paths(drawing->root()))
      if (path->selected) ids += drawing->IdOf(*path).empty() ? "-" : drawing->IdOf(*path);
    return ids;
  };
  EXPECT_EQ(selected(), "d");
  EXPECT_EQ(drawing->LeftOutCount(), 4u);
  EXPECT_TRUE(drawing->Select(std::vector<std::string>{"hidden-layer", "b", "c"}).unknown.empty());
  EXPECT_EQ(selected(), "ab--");  // c is a compound path: its members have no id
}

// Inkscape's attributes are read in the namespace their prefix is bound to,
// whatever the prefix: by the element itself, also where the declaration
// follows the attribute that uses it, or by an element around it.
TEST(DrawingSelection, InkscapeAttributesAreReadByTheirNamespace) {
  const std::string ink = "'http://www.inkscape.org/namespaces/inkscape'";
  const std::string layer = " inkscape:groupmode='layer' inkscape:label='walls'";
  const std::string path = "<path d='M0 0 L1 1'/>";
  struct Case {
    std::string name;
    std::string body;
    std::string layers;   // the layers' labels, in order, each followed by ';'
    std::size_t paths;    // how many paths are read
    std::string warning;  // part of the one warning, or empty when none
  };
  const std::vector<Case> cases = {
      {"declared first", "<g xmlns:inkscape=" + ink + layer + ">" + path + "</g>", "walls;", 1, ""},
      {"declared after its use", "<g" + layer + " xmlns:inkscape=" + ink + ">" + path + "</g>", "walls;", 1,
       ""},
      {"declared around it",
       "<g xmlns:i=" + ink + "><g i:label='doors' i:groupmode='layer'>" + path + "</g></g>", "doors;", 1, ""},
      {"bound elsewhere", "<g xmlns:inkscape='http://example.com/not-inkscape'" + layer + ">" + path + "</g>",
       "", 1, ""},
      {"bound again inside",
       "<g xmlns:inkscape=" + ink + "><g xmlns:inkscape='http://example.com/x'" + layer + ">" + path +
           "</g><g" + layer + ">" + path + "</g></g>",
       "walls;", 2, ""},
      {"a label with a reference",
       "<g xmlns:inkscape=" + ink + " inkscape:groupmode='layer' inkscape:label='a &amp; b'>" + path + "</g>",
       "a & b;", 1, ""},
      {"a label without the mode", "<g xmlns:inkscape=" + ink + " inkscape:label='walls'>" + path + "</g>",
       "", 1, ""},
      {"an effect declared after its use",
       "<path inkscape:path-effect='#e' d='M0 0 L1 1' xmlns:inkscape=" + ink + "/>", "", 0,
       "live path effect"},
      {"an effect bound elsewhere",
       "<path xmlns:inkscape='http://example.com/x' inkscape:path-effect='#e' d='M0 0 L1 1'/>", "", 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto drawing = Load(Wrap(c.body));
    ASSERT_NE(drawing, nullptr);
    std::string layers;
    std::vector<const ArtNode*> open = {&drawing->root()};
    while (!open.empty()) {
      const ArtNode* node = open.back();
      open.pop_back();
      if (!node->layer().empty()) layers += std::string(node->layer()) + ";";
      for (auto it = node->children.rbegin(); it != node->children.rend(); ++it) open.push_back(&*it);
    }
    EXPECT_EQ(layers, c.layers);
    EXPECT_EQ(Paths(drawing->root()).size(), c.paths);
    if (c.warning.empty()) {
      EXPECT_TRUE(drawing->warnings().empty());
    } else {
      ASSERT_EQ(drawing->warnings().size(), 1u);
      EXPECT_NE(drawing->warnings()[0].message.find(c.warning), std::string::npos)
          << drawing->warnings()[0].message;
    }
  }
}

// Viewports: a nested <svg> without a size fills the viewport around it, one
// with a size and a viewBox fits it in (meet: scaled evenly and centred), and
// a root viewBox stretched unequally onto the page stretches the drawing's
// coordinates with it, so that angles are those of the page as drawn. A change
// made on the page maps back through the same viewports: every anchor put on
// the first one's height (a horizontal snap on the page) comes back level in
// the path's own units.
TEST(DrawingViewports, NestedAndStretchedViewportsAreMappedBothWays) {
  struct Case {
    std::string name;
    std::string document;
    std::vector<RealPoint> anchors;  // the one path's anchors in document coordinates
    std::string levelled;            // its data once every anchor is at the first one's height
  };
  const std::string ns = "xmlns='http://www.w3.org/2000/svg'";
  const std::vector<Case> cases = {
      {"nested, 100% by default",
       "<svg " + ns + " viewBox='0 0 200 100'><svg viewBox='0 0 20 10'><path d='M1 1 L2 2'/></svg></svg>",
       {{10, 10}, {20, 20}}, "M1 1 L2 1"},
      {"nested with a size: meet scales by 5 and centres horizontally",
       "<svg " + ns + " width='200' height='100'><svg x='10' y='20' width='100' height='50' viewBox='0 0 10 10'>"
       "<path d='M0 0 L10 10'/></svg></svg>",
       {{35, 20}, {85, 70}}, "M0 0 L10 0"},
      {"nested, in percent", "<svg " + ns + " width='400' height='100'><svg x='50%' width='50%' height='100%' "
       "viewBox='0 0 20 10'><path d='M1 1 L2 2'/></svg></svg>", {{210, 10}, {220, 20}}, "M1 1 L2 1"},
      {"nested, without a viewBox", "<svg " + ns + " viewBox='0 0 200 100'><svg x='5' y='7'><path d='M1 1 L2 2'/>"
       "</svg></svg>", {{6, 8}, {7, 9}}, "M1 1 L2 1"},
      {"nested, only placed", "<svg " + ns + " width='100' height='100'><svg x='5'><path d='M0 0 L1 1'/></svg></svg>",
       {{5, 0}, {6, 1}}, "M0 0 L1 0"},
      {"root stretched: y scaled by its share", "<svg " + ns + " width='400' height='100' viewBox='0 0 100 100' "
       "preserveAspectRatio='none'><path d='M1 8 L2 2'/></svg>", {{1, 2}, {2, 0.5f}}, "M1 8 L2 8"},
      {"a shape's percentages, of the viewport around it",
       "<svg " + ns + " viewBox='0 0 200 100'><svg width='50%'><rect x='10%' y='50%' width='1' height='1'/></svg></svg>",
       {{10, 50}, {11, 50}, {11, 51}, {10, 51}}, ""},
      {"root evenly scaled: as read", "<svg " + ns + " width='400' height='400' viewBox='0 0 100 100' "
       "preserveAspectRatio='none'><path d='M1 8 L2 2'/></svg>", {{1, 8}, {2, 2}}, "M1 8 L2 8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto drawing = Load(c.document);
    ASSERT_NE(drawing, nullptr);
    EXPECT_TRUE(drawing->warnings().empty());
    auto paths = Paths(drawing->root());
    ASSERT_EQ(paths.size(), 1u);
    const std::span<const SegmentRecord> segments = paths[0]->segments;
    ASSERT_EQ(segments.size(), c.anchors.size());
    for (std::size_t i = 0; i < segments.size(); ++i) {
      EXPECT_FLOAT_EQ(segments[i].anchor.x, c.anchors[i].x) << i;
      EXPECT_FLOAT_EQ(segments[i].anchor.y, c.anchors[i].y) << i;
    }
    if (c.levelled.empty()) continue;
    for (std::size_t i = 1; i < segments.size(); ++i) Move(*paths[0], i, segments[i].anchor.x, segments[0].anchor.y);
    const std::string out = WriteClean(*drawing);
    EXPECT_NE(out.find("d='" + c.levelled + "'"), std::string::npos) << out;
  }
}

}  // namespace
}  // namespace tl::svg
