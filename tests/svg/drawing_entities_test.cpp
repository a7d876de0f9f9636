// Entities of the document's DTD, expanded where a parser that honours them
// would, and an entity bomb refused.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/svg/drawing_fixture.h"

namespace tl::svg {
namespace {

using namespace drawing_test;

// Drawing programs declare namespaces and other text as entities of the
// document's DTD; they are read wherever a parser that honours them would.
std::string WithEntities(const std::string& declarations, const std::string& body) {
  // The root element's xmlns attributes name &ns_svg; and &ns_xlink;, so every call has to pass
  // kNamespaces among its declarations for the svg namespace to resolve.
  return "<?xml version=\"1.0\"?>\n<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" \"svg11.dtd\" [\n" + declarations +
         "\n]>\n<svg version=\"1.1\" xmlns=\"&ns_svg;\" xmlns:xlink=\"&ns_xlink;\">" + body + "</svg>";
}

// One entity is quoted with double quotes and one with single quotes; a declaration inside a
// comment and a parameter entity sit beside them. The "namespaces" case, with no declarations of
// its own, still reads its path as svg.
const std::string kNamespaces =
    "  <!ENTITY ns_svg \"http://www.w3.org/2000/svg\">\n  <!ENTITY ns_xlink 'http://www.w3.org/1999/xlink'>\n"
    "  <!-- <!ENTITY ns_svg \"http://example.com/not-svg\"> -->\n  <!ENTITY % param \"ignored\">";

// Each case holds one path, and check is that path's data as printed. In "path data", wall refers
// to start, so the nested expansion gives M0 0 L10 1 then L20 0.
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
    // The case's declarations follow the namespace entities, so any entity it uses is declared in
    // the same internal subset.
    const std::string text = WithEntities(kNamespaces + c.declarations, c.body);
    auto drawing = Load(text);
    ASSERT_NE(drawing, nullptr);
    auto paths = Paths(drawing->root());
    ASSERT_EQ(paths.size(), 1u);
    std::string d;
    // The path's segments and closed flag are wrapped as a single Subpath and printed, so the data
    // can be compared as text whichever element or attribute held it.
    ASSERT_TRUE(PrintPathData({Subpath{{paths[0]->segments.begin(), paths[0]->segments.end()}, paths[0]->closed}}, d));
    EXPECT_EQ(d, c.check);
    // Nothing was moved, so the written document must equal the input byte for byte, entity
    // references included; any warning from WriteClean fails the test.
    EXPECT_EQ(WriteClean(*drawing), text) << "untouched bytes stay as they were";
  }
}

TEST(DrawingEntities, IdsAndClassesAreExpanded) {
  // '&name;s' expands to walls. The class value mixes a character reference (a tab) with an
  // entity, so it splits into room and wall.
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
  // The d value starts two subpaths with M, so this node gets two children.
  ASSERT_EQ(compound.children.size(), 2u);
  EXPECT_EQ(drawing->IdOf(compound), "wall-2");
  EXPECT_EQ(drawing->IdOf(compound.children[0]), "");
  struct Named {
    const ArtNode& node;
    std::string_view name;
    bool has;
  };
  // "room wall" is not one class, and the literal "&big;" must not match because it was expanded.
  // The empty name, the compound path's members and the root have no class to match.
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
  // Selection finds the circle by its expanded id, so no name is reported unknown.
  EXPECT_TRUE(drawing->Select(std::vector<std::string>{"wall-1"}).unknown.empty());
  // Straightening changes the circle's geometry, so it is written back as a path.
  for (ArtNode* path : Paths(drawing->root())) Straighten(*path);
  std::vector<Warning> problems;
  drawing->Write(&problems);
  // Only the circle.big rule names an element, and it reaches the circle only through the expanded
  // class big.
  ASSERT_EQ(problems.size(), 1u) << "the rule for circle.big reaches it through its class";
  EXPECT_NE(problems[0].message.find("stylesheet rules for circle"), std::string::npos);
}

TEST(DrawingEntities, AnEntityBombIsRefused) {
  struct Case {
    std::string name;
    std::string declarations;
  };
  std::string laughs = "<!ENTITY l0 'lol'>";
  // Each l_i is ten references to l_(i-1), so l_i expands to 10^i copies of "lol"; l9 alone comes
  // to three billion characters.
  for (int i = 1; i <= 9; ++i) {
    std::string ten;
    for (int k = 0; k < 10; ++k) ten += "&l" + std::to_string(i - 1) + ";";
    laughs += "<!ENTITY l" + std::to_string(i) + " '" + ten + "'>";
  }
  std::string large(100000, 'x');
  std::string manyTimes;
  // One hundred uses of a 100000-character entity expand to ten million characters.
  for (int i = 0; i < 100; ++i) manyTimes += "&big;";
  const Case cases[] = {
      {"a billion laughs", laughs + "<!ENTITY bomb '&l9;'>"},
      {"an entity within itself", "<!ENTITY bomb 'a&bomb;'>"},
      {"one large entity used many times", "<!ENTITY big '" + large + "'><!ENTITY bomb '" + manyTimes + "'>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoadError error;
    // Each bomb is referenced from an id attribute. Read must return null and give an error
    // message that names the entity bomb.
    EXPECT_EQ(Drawing::Read(WithEntities(kNamespaces + c.declarations, "<path id='&bomb;' d='M0 0 L1 1'/>"), &error),
              nullptr);
    EXPECT_NE(error.message.find("entity bomb"), std::string::npos) << error.message;
  }
}

}  // namespace
}  // namespace tl::svg
