// The transform attribute: each function, lists, and errors.
#include "svg/transform.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tl::svg {
namespace {

// Affine lists a..f, mapping (x, y) to (a·x + c·y + e, b·x + d·y + f). This is read from the
// translate and rotate expectations below. {} is the default Affine, which the empty and blank
// texts must yield.
struct TransformCase {
  const char* text;
  Affine expected;
};

TEST(ParseTransform, EachFunctionAndList) {
  // The reference values are computed in radians from degree angles.
  const double t30 = std::tan(30 * M_PI / 180);
  const double c30 = std::cos(30 * M_PI / 180), s30 = std::sin(30 * M_PI / 180);
  const TransformCase cases[] = {
      {"", {}},
      {"  ", {}},
      {"matrix(1 2 3 4 5 6)", {1, 2, 3, 4, 5, 6}},
      {"matrix(1,2,3,4,5,6)", {1, 2, 3, 4, 5, 6}},
      {"translate(10)", {1, 0, 0, 1, 10, 0}},
      {"translate(10 -20)", {1, 0, 0, 1, 10, -20}},
      {"translate (10,-20)", {1, 0, 0, 1, 10, -20}},
      {"scale(2)", {2, 0, 0, 2, 0, 0}},
      {"scale(2 3)", {2, 0, 0, 3, 0, 0}},
      {"rotate(30)", {c30, s30, -s30, c30, 0, 0}},
      // A quarter turn is exact.
      {"rotate(90)", {0, 1, -1, 0, 0, 0}},
      {"rotate(-90)", {0, -1, 1, 0, 0, 0}},
      {"rotate(450)", {0, 1, -1, 0, 0, 0}},
      // About a centre: the centre stays where it is.
      {"rotate(90 10 20)", {0, 1, -1, 0, 30, 10}},
      {"skewX(30)", {1, 0, t30, 1, 0, 0}},
      {"skewY(30)", {1, t30, 0, 1, 0, 0}},
      // The rightmost acts first: scale, then translate.
      {"translate(10) scale(2)", {2, 0, 0, 2, 10, 0}},
      {"translate(10),scale(2)", {2, 0, 0, 2, 10, 0}},
      {"translate(10) , scale(2)", {2, 0, 0, 2, 10, 0}},
      {"translate(10)scale(2)", {2, 0, 0, 2, 10, 0}},
      {"scale(2) translate(10)", {2, 0, 0, 2, 20, 0}},
      {"\ttranslate(1e1 .5e1)\n", {1, 0, 0, 1, 10, 5}},
  };
  for (const TransformCase& c : cases) {
    Affine m;
    ParseError error;
    // The error's offset and expected text are streamed so that a refused case shows where parsing
    // stopped.
    ASSERT_TRUE(ParseTransform(c.text, m, error)) << c.text << ": " << error.offset << " " << error.expected;
    EXPECT_NEAR(m.a, c.expected.a, 1e-12) << c.text;
    EXPECT_NEAR(m.b, c.expected.b, 1e-12) << c.text;
    EXPECT_NEAR(m.c, c.expected.c, 1e-12) << c.text;
    EXPECT_NEAR(m.d, c.expected.d, 1e-12) << c.text;
    EXPECT_NEAR(m.e, c.expected.e, 1e-12) << c.text;
    EXPECT_NEAR(m.f, c.expected.f, 1e-12) << c.text;
  }
}

// offset is where in text the parse stopped. expected is matched as a substring of the error's
// description.
struct ErrorCase {
  const char* text;
  std::size_t offset;
  const char* expected;
};

// Some errors point at the token, and some at the function start. For example, "translate(" fails
// at 10, the end of the text. "translate 1" fails at 10, the 1 where '(' belongs. "translate(1 2
// 3)" fails at 14, the third number, since translate takes at most two. A wrong argument count for
// scale, rotate or matrix is reported at 0, the start of the function.
TEST(ParseTransform, ErrorsSayWhereAndWhat) {
  const ErrorCase cases[] = {
      {"translate(", 10, "a number"},
      {"translate(1", 11, "')'"},
      {"translate 1", 10, "'('"},
      {"shift(1)", 0, "a transform function"},
      {"translate(1) foo(2)", 13, "a transform function"},
      {"scale()", 0, "1 or 2 numbers"},
      {"rotate(1 2)", 0, "an angle and a centre"},
      {"matrix(1 2 3)", 0, "6 numbers"},
      {"translate(1 2 3)", 14, "')'"},
      {"skewX(1 2)", 8, "')'"},
      {"translate(1,)", 12, "a number"},
      {"translate(1,,2)", 12, "a number"},
      {"translate(x)", 10, "a number"},
      {"translate(1),", 13, "a transform function"},
      {"scale(1e39)", 6, "32-bit float"},
  };
  for (const ErrorCase& c : cases) {
    // Every field starts at 7, so the check below catches a failed parse that still wrote its
    // result.
    Affine m{7, 7, 7, 7, 7, 7};
    ParseError error;
    ASSERT_FALSE(ParseTransform(c.text, m, error)) << c.text;
    EXPECT_EQ(error.offset, c.offset) << c.text;
    EXPECT_NE(error.expected.find(c.expected), std::string::npos) << c.text << ": " << error.expected;
    EXPECT_EQ(m.a, 7) << "a failed read leaves the result alone: " << c.text;
  }
}

// The CSS property means the same maps in its own syntax: units on angles
// and lengths, commas between arguments, whitespace between functions.
TEST(ParseCssTransform, EachUnitAndFunction) {
  // The rad case is 30° in radians, while 0.25turn and 100grad are both quarter turns. In
  // skew(30deg, 10deg), the first angle sets c and the second sets b.
  const double c30 = std::cos(30 * M_PI / 180), s30 = std::sin(30 * M_PI / 180);
  const double t30 = std::tan(30 * M_PI / 180), t10 = std::tan(10 * M_PI / 180);
  const TransformCase cases[] = {
      {"none", {}},
      {"rotate(30deg)", {c30, s30, -s30, c30, 0, 0}},
      {"rotate(0.5235987755982988rad)", {c30, s30, -s30, c30, 0, 0}},
      {"rotate(0.25turn)", {0, 1, -1, 0, 0, 0}},
      {"rotate(100grad)", {0, 1, -1, 0, 0, 0}},
      {"rotate(0)", {}},
      {"translate(10px, -20px)", {1, 0, 0, 1, 10, -20}},
      {"translate(10px)", {1, 0, 0, 1, 10, 0}},
      {"translate(0, 5px)", {1, 0, 0, 1, 0, 5}},
      {"translateX(3px) translateY(4px)", {1, 0, 0, 1, 3, 4}},
      {"scale(2, 3)", {2, 0, 0, 3, 0, 0}},
      {"scaleX(2)", {2, 0, 0, 1, 0, 0}},
      {"scaleY(2)", {1, 0, 0, 2, 0, 0}},
      {"skew(30deg, 10deg)", {1, t10, t30, 1, 0, 0}},
      {"skewX(30deg)", {1, 0, t30, 1, 0, 0}},
      {"matrix(1, 2, 3, 4, 5, 6)", {1, 2, 3, 4, 5, 6}},
      {" translate(10px) scale(2) ", {2, 0, 0, 2, 10, 0}},
  };
  for (const TransformCase& c : cases) {
    Affine m;
    ParseError error;
    ASSERT_TRUE(ParseCssTransform(c.text, m, error)) << c.text << ": " << error.offset << " " << error.expected;
    EXPECT_NEAR(m.a, c.expected.a, 1e-7) << c.text;
    EXPECT_NEAR(m.b, c.expected.b, 1e-7) << c.text;
    EXPECT_NEAR(m.c, c.expected.c, 1e-7) << c.text;
    EXPECT_NEAR(m.d, c.expected.d, 1e-7) << c.text;
    EXPECT_NEAR(m.e, c.expected.e, 1e-12) << c.text;
    EXPECT_NEAR(m.f, c.expected.f, 1e-12) << c.text;
  }
}

// Offsets come after any skipped whitespace. In "rotate(30)", 9 is the ')' where a unit should
// start. In "matrix(1 0 0 1 0 0)", 9 is the second number, which needed a comma before it. In
// "translate(10px),scale(2)", 15 is the comma between the functions, which CSS does not allow.
TEST(ParseCssTransform, AttributeSyntaxAndOtherUnitsAreRefused) {
  const ErrorCase cases[] = {
      {"rotate(30)", 9, "an angle unit"},
      {"rotate(30px)", 9, "an angle unit"},
      {"translate(10)", 12, "a length in px"},
      {"translate(10px 20px)", 15, "',' or ')'"},
      {"translate(1em)", 11, "a length in px"},
      {"scale(2px)", 7, "without a unit"},
      {"matrix(1 0 0 1 0 0)", 9, "',' or ')'"},
      {"translate(10px),scale(2)", 15, "a CSS transform function"},
      {"", 0, "a CSS transform function or none"},
      {"none scale(2)", 5, "nothing after none"},
  };
  for (const ErrorCase& c : cases) {
    Affine m{7, 7, 7, 7, 7, 7};
    ParseError error;
    ASSERT_FALSE(ParseCssTransform(c.text, m, error)) << c.text;
    EXPECT_EQ(error.offset, c.offset) << c.text;
    EXPECT_NE(error.expected.find(c.expected), std::string::npos) << c.text << ": " << error.expected;
    EXPECT_EQ(m.a, 7) << c.text;
  }
}

TEST(Affine, InverseUndoesTheMapAndRefusesSingularOnes) {
  // The checks are a composed map and one with translations of 1e6. Applying the inverse after the
  // map must restore the point to within 1e-9.
  for (const char* text : {"rotate(30 5 7) scale(2 0.5) skewX(10) translate(3 4)", "matrix(0 1 -1 0 1e6 -1e6)"}) {
    Affine m;
    ParseError error;
    ASSERT_TRUE(ParseTransform(text, m, error));
    auto inverse = m.Inverse();
    ASSERT_TRUE(inverse.has_value()) << text;
    Point2 p{12.5, -3.25};
    Point2 q = inverse->Apply(m.Apply(p));
    EXPECT_NEAR(q.x, p.x, 1e-9) << text;
    EXPECT_NEAR(q.y, p.y, 1e-9) << text;
  }
  // Here a·d − b·c is 0 for the first three. skewX(90) has 1·1 − 0·tan 90° = 1, and the last has
  // 1e-30·1e30 = 1, so Inverse refuses those two on more than a zero determinant.
  for (const char* text : {"scale(0)", "scale(1 0)", "matrix(1 2 2 4 0 0)", "skewX(90)", "matrix(1e-30 0 0 1e30 0 0)"}) {
    Affine m;
    ParseError error;
    ASSERT_TRUE(ParseTransform(text, m, error)) << text;
    EXPECT_FALSE(m.Inverse().has_value()) << text;
  }
}

}  // namespace
}  // namespace tl::svg
