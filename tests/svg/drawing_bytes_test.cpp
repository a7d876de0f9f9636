// The drawing written back: unchanged bytes where nothing moved, only the
// changed paths rewritten and tagged, the output's sink, attribute references
// and repeats, and the rounding forgiven between a point read and written.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/svg/drawing_fixture.h"

namespace tl::svg {
namespace {

using namespace drawing_test;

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

}  // namespace
}  // namespace tl::svg
