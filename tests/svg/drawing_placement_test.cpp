// Where the art lies on the page: work in document coordinates mapped back
// through transform attributes, CSS transforms and nested and stretched
// viewports.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/svg/drawing_fixture.h"

namespace tl::svg {
namespace {

using namespace drawing_test;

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
