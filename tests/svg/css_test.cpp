// The CSS the reader needs: a style attribute's declarations, and which
// elements a stylesheet's rules could reach.
#include "svg/css.h"

#include <gtest/gtest.h>

#include <string>

namespace tl::svg {
namespace {

TEST(StyleAttribute, TheDeclarationsThatPlaceAndShowArt) {
  // Semicolons inside quotes and inside url() do not end a declaration. The upper-case name and
  // the spaces around it still read as transform, and !important is dropped from the value.
  const StyleProperties p = ReadStyleAttribute(
      "font-family:'a;b'; TRANSFORM : rotate(30deg) translate(1px, 2px) ;display:none !important;"
      "transform-origin: 0 0; fill: url(data:x;y)");
  ASSERT_TRUE(p.transform);
  EXPECT_EQ(*p.transform, "rotate(30deg) translate(1px, 2px)");
  ASSERT_TRUE(p.display);
  EXPECT_EQ(*p.display, "none");
  ASSERT_TRUE(p.transform_origin);
  EXPECT_EQ(*p.transform_origin, "0 0");
  // No transform-box declaration is given, so it stays empty.
  EXPECT_FALSE(p.transform_box);
  // A later declaration wins.
  EXPECT_EQ(*ReadStyleAttribute("display:none;display:inline").display, "inline");
  EXPECT_FALSE(ReadStyleAttribute("fill:red").transform);
}

// Which element each rule's subject could reach: type, id and classes kept,
// anything narrower dropped so that the rule reaches more, never fewer.
TEST(Stylesheet, SubjectsOfRulesByTypeAndOfTransformingRules) {
  Stylesheet sheet;
  // Nothing in the comment becomes a rule, a rule inside @media still counts, and @font-face adds
  // nothing. The namespace prefix and :hover are dropped, which leaves line.
  ReadStylesheet(
      "/* rect { transform: none } */ g > circle.big, svg|line:hover { fill: red }\n"
      "@media print { polygon[points] { stroke: black } }\n"
      "@font-face { font-family: x; src: url(x) }\n"
      "#door { transform: rotate(3deg) } .a.b { transform-origin: center }",
      sheet);
  ASSERT_EQ(sheet.typed.size(), 3u);
  EXPECT_EQ(sheet.typed[0].type, "circle");
  EXPECT_EQ(sheet.typed[1].type, "line");
  EXPECT_EQ(sheet.typed[2].type, "polygon");
  // The id rule that sets transform is kept as transforming, and the two-class rule that sets
  // transform-origin is kept as centring.
  ASSERT_EQ(sheet.transforming.size(), 1u);
  ASSERT_EQ(sheet.centring.size(), 1u);

  struct Case {
    const CompoundSelector& subject;
    std::string type, id, classes;
    bool reaches;
  } cases[] = {
      {sheet.typed[0], "circle", "", "x big", true},
      {sheet.typed[0], "circle", "", "bigger", false},
      {sheet.typed[0], "ellipse", "", "big", false},
      {sheet.typed[1], "line", "l", "", true},
      {sheet.transforming[0], "g", "door", "", true},
      {sheet.transforming[0], "g", "doors", "", false},
      {sheet.centring[0], "path", "", "b  a", true},
      {sheet.centring[0], "path", "", "a", false},
  };
  // Classes match as whole words in any order: bigger is not big, b  a has both, and a alone lacks
  // b.
  for (const Case& c : cases) {
    EXPECT_EQ(MayMatch(c.subject, c.type, c.id, c.classes), c.reaches) << c.type << " #" << c.id << " ." << c.classes;
  }
}

TEST(TransformOrigin, OnlyZerosAndTheTopLeftKeepTheOrigin) {
  // Zeros, px zeros, and the left and top keywords in either order keep the origin at zero.
  for (const char* origin : {"0 0", "0px 0px", "0%", "left top", "top left 0", " 0 "})
    EXPECT_TRUE(TransformOriginAtZero(origin)) << origin;
  // A centre, a percentage other than zero, a nonzero length, right, four values and a zero in em
  // each count as moving it.
  for (const char* origin : {"center", "50% 50%", "1px 0", "right", "0 0 0 0", "0em"})
    EXPECT_FALSE(TransformOriginAtZero(origin)) << origin;
}

}  // namespace
}  // namespace tl::svg
