// Path data: reading every command form into segments, printing them back.
#include "svg/path_data.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstring>
#include <numbers>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tl::svg {
namespace {

// Reads `text` and prints it back: absolute commands, shortest floats.
std::string Canonical(std::string_view text) {
  std::vector<Subpath> subpaths;
  ParseError error;
  if (!ParsePathData(text, subpaths, error)) {
    return "error at " + std::to_string(error.offset) + ": " + error.expected;
  }
  std::string out;
  EXPECT_TRUE(PrintPathData(subpaths, out));
  return out;
}

struct ReadCase {
  const char* text;
  const char* canonical;
};

// A path data text as a test name: its runs of letters and digits joined by
// '_', with each other character but a space spelled out ("M.5-1" gives
// "M_dot_5_minus_1"); "empty" for no text.
std::string DataName(std::string_view text) {
  static const std::pair<char, const char*> kSpelled[] = {
      {'.', "dot"}, {'-', "minus"}, {'+', "plus"}, {',', "comma"}, {'\t', "tab"}, {'\n', "newline"}};
  std::vector<std::string> words(1);
  for (const char c : text) {
    if (std::isalnum(static_cast<unsigned char>(c))) {
      words.back() += c;
      continue;
    }
    if (!words.back().empty()) words.emplace_back();
    for (const auto& [from, word] : kSpelled)
      if (c == from) words.back() = word, words.emplace_back();
  }
  std::string name;
  for (const std::string& word : words)
    if (!word.empty()) name += (name.empty() ? "" : "_") + word;
  return name.empty() ? "empty" : name;
}

class ReadTable : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadTable, ReadsToTheseSegments) { EXPECT_EQ(Canonical(GetParam().text), GetParam().canonical); }

INSTANTIATE_TEST_SUITE_P(
    Commands, ReadTable,
    ::testing::Values(
        ReadCase{"", ""}, ReadCase{" \t\n", ""},
        ReadCase{"M10 20L30 40", "M10 20 L30 40"},
        ReadCase{"m10 20l5 5", "M10 20 L15 25"},
        // Pairs after a moveto are linetos, relative after 'm'.
        ReadCase{"M1 2 3 4 5 6", "M1 2 L3 4 L5 6"},
        ReadCase{"m1 2 3 4 5 6", "M1 2 L4 6 L9 12"},
        ReadCase{"M1 2H5V7h-1v-2", "M1 2 L5 2 L5 7 L4 7 L4 5"},
        ReadCase{"M1 2 H5 6 7", "M1 2 L5 2 L6 2 L7 2"},
        ReadCase{"M0 0C1 2 3 4 5 6", "M0 0 C1 2 3 4 5 6"},
        ReadCase{"m0 0c1 2 3 4 5 6 1 1 2 2 3 3", "M0 0 C1 2 3 4 5 6 C6 7 7 8 8 9"},
        // S reflects the last cubic's second control point; without one it
        // starts on the current point.
        ReadCase{"M0 0C1 1 2 2 3 3S5 5 6 6", "M0 0 C1 1 2 2 3 3 C4 4 5 5 6 6"},
        ReadCase{"M0 0C1 1 2 2 3 3s2 2 3 3", "M0 0 C1 1 2 2 3 3 C4 4 5 5 6 6"},
        ReadCase{"M0 0L1 1S2 2 3 3", "M0 0 L1 1 C1 1 2 2 3 3"},
        // Quadratics raised to cubics: controls two thirds of the way to Q's.
        ReadCase{"M0 0Q3 3 6 0", "M0 0 C2 2 4 2 6 0"},
        ReadCase{"m0 0q3 3 6 0", "M0 0 C2 2 4 2 6 0"},
        ReadCase{"M0 0Q3 3 6 0T12 0", "M0 0 C2 2 4 2 6 0 C8 -2 10 -2 12 0"},
        ReadCase{"M0 0Q3 3 6 0t6 0", "M0 0 C2 2 4 2 6 0 C8 -2 10 -2 12 0"},
        ReadCase{"M0 0T6 0", "M0 0 C0 0 2 0 6 0"},
        ReadCase{"M0 0C1 1 2 2 3 3T6 0", "M0 0 C1 1 2 2 3 3 C3 3 4 2 6 0"},
        ReadCase{"M0 0L10 0L10 10Z", "M0 0 L10 0 L10 10 Z"},
        ReadCase{"M0 0L10 0L10 10z", "M0 0 L10 0 L10 10 Z"},
        // A last anchor on the first is one corner.
        ReadCase{"M0 0L10 0L10 10L0 0Z", "M0 0 L10 0 L10 10 Z"},
        ReadCase{"M0 0C5 -5 10 -5 10 0L0 0Z", "M0 0 C5 -5 10 -5 10 0 Z"},
        ReadCase{"M0 0L10 0C10 5 5 10 0 0Z", "M0 0 L10 0 C10 5 5 10 0 0 Z"},
        ReadCase{"M0 0C10 0 10 10 0 0Z", "M0 0 C10 0 10 10 0 0 Z"},
        // A run of copies of the first corner is merged whole; a curved loop
        // back to it is kept.
        ReadCase{"m5 5 h101v 0 H5 V5 z", "M5 5 L106 5 L106 5 Z"},
        ReadCase{"M0 0 L10 0 C10 5 0 5 0 0 L0 0 Z", "M0 0 L10 0 C10 5 0 5 0 0 Z"},
        // After a close, 'm' is relative to the closed subpath's start, and
        // drawing without a moveto starts there.
        ReadCase{"M10 10L20 10Zm5 5l1 0", "M10 10 L20 10 Z M15 15 L16 15"},
        ReadCase{"M10 10L20 10ZL30 30", "M10 10 L20 10 Z M10 10 L30 30"},
        ReadCase{"M10 10L20 10Z Z", "M10 10 L20 10 Z"},
        ReadCase{"M0 0 L1 1 M5 5 L6 6", "M0 0 L1 1 M5 5 L6 6"},
        ReadCase{"M0 0 L1 1 m5 5 l1 1", "M0 0 L1 1 M6 6 L7 7"},
        ReadCase{"m5 5", "M5 5"},
        // A straight segment written as a cubic with handles on its anchors
        // prints as a line.
        ReadCase{"M0 0C0 0 10 0 10 0", "M0 0 L10 0"},
        // Arcs: zero radius is a line, coincident ends draw nothing.
        ReadCase{"M0 0A0 5 0 0 1 10 0", "M0 0 L10 0"},
        ReadCase{"M0 0A5 5 0 0 1 0 0", "M0 0"},
        ReadCase{"M0 0A5 5 0 0 1 0 0L1 1", "M0 0 L1 1"}),
    [](const auto& info) { return DataName(info.param.text); });

INSTANTIATE_TEST_SUITE_P(
    Numbers, ReadTable,
    ::testing::Values(ReadCase{"M.5.5.5.5", "M0.5 0.5 L0.5 0.5"},
                      ReadCase{"M1.2.3", "M1.2 0.3"},
                      ReadCase{"M-0 -0", "M-0 -0"},
                      ReadCase{"M1 1 L-0 -0 H-0 C-0 -0 -0 -0 -0 -0", "M1 1 L-0 -0 L-0 -0 L-0 -0"},
                      ReadCase{"M1e-3 2", "M0.001 2"},
                      ReadCase{"M1E2-1e+1", "M100 -10"},
                      ReadCase{"M1.e1 2.", "M10 2"},
                      ReadCase{"M+1 +.5", "M1 0.5"},
                      ReadCase{"M1-2", "M1 -2"},
                      ReadCase{"M0 0l1e1-1e1", "M0 0 L10 -10"},
                      ReadCase{"M 1 , 2 L 3,4 , 5,6", "M1 2 L3 4 L5 6"},
                      ReadCase{"M0.1 0.2", "M0.1 0.2"},
                      ReadCase{"M00012 0007.50", "M12 7.5"},
                      ReadCase{"M1e-50 -1e-50", "M0 -0"},
                      ReadCase{"M16777217 0", "M16777216 0"}),
    [](const auto& info) { return DataName(info.param.text); });

struct ErrorCase {
  const char* text;
  std::size_t offset;
  const char* expected;  // a part of the message
};

class ErrorTable : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(ErrorTable, SaysWhereAndWhat) {
  std::vector<Subpath> subpaths;
  ParseError error;
  ASSERT_FALSE(ParsePathData(GetParam().text, subpaths, error)) << GetParam().text;
  EXPECT_EQ(error.offset, GetParam().offset) << GetParam().text;
  EXPECT_NE(error.expected.find(GetParam().expected), std::string::npos) << error.expected;
}

INSTANTIATE_TEST_SUITE_P(
    Errors, ErrorTable,
    ::testing::Values(ErrorCase{"L1 2", 0, "moveto"}, ErrorCase{"  1 2", 2, "moveto"},
                      ErrorCase{"M1", 2, "a number"}, ErrorCase{"M1 2 L", 6, "a number"},
                      ErrorCase{"M1 2 X3", 5, "a command letter"}, ErrorCase{"M1 2,", 5, "a number"},
                      ErrorCase{"M1 2 Z 3", 7, "a command letter"}, ErrorCase{"M,1 2", 1, "a number"},
                      ErrorCase{"M1 2 L3 4,,5 6", 10, "a number"}, ErrorCase{"M1 2 L3 4 5", 11, "a number"},
                      ErrorCase{"M-", 1, "a number"}, ErrorCase{"M1 2e", 4, "a command letter"},
                      ErrorCase{"M0 0 A1 1 0 2 0 1 1", 12, "a flag"}, ErrorCase{"M0 0 A1 1 0 1", 13, "a flag"},
                      ErrorCase{"M1e39 0", 1, "32-bit float"}, ErrorCase{"M0 0 L-1e400 0", 6, "32-bit float"},
                      ErrorCase{"M0 0 C1 2 3 4 5", 15, "a number"},
                      // Sums of relative steps may leave the range of floats.
                      ErrorCase{"M3e38 0 l3e38 0", 8, "range of 32-bit floats"},
                      ErrorCase{"m3e38 0 1 0 3e38 0", 12, "range of 32-bit floats"}),
    [](const auto& info) { return DataName(info.param.text); });

std::vector<Subpath> Read(std::string_view text) {
  std::vector<Subpath> subpaths;
  ParseError error;
  EXPECT_TRUE(ParsePathData(text, subpaths, error)) << error.offset << " " << error.expected;
  return subpaths;
}

// A direction point on its anchor is the anchor, sign of zero included, so
// that printing it as a line and reading that again changes no bit.
TEST(PathDataRead, HandlesOnTheirAnchorTakeTheAnchorsBits) {
  for (const char* text : {"M0 0 C-0 0 5 -0 5 0", "M0 0 H5 H-0 z", "M0 0 L5 0 L-0 -0 Z"}) {
    auto subpaths = Read(text);
    ASSERT_FALSE(subpaths.empty());
    for (const SegmentRecord& s : subpaths[0].segments) {
      for (RealPoint handle : {s.in, s.out}) {
        if (handle.x == s.anchor.x && handle.y == s.anchor.y) {
          EXPECT_EQ(std::memcmp(&handle, &s.anchor, sizeof handle), 0) << text;
        }
      }
    }
  }
}

TEST(PathDataRead, CarriesSegmentFormHandlesAndClosedFlag) {
  auto subpaths = Read("M0 0 C1 2 3 4 5 6 L7 8 Z M9 9");
  ASSERT_EQ(subpaths.size(), 2u);
  const auto& s = subpaths[0].segments;
  ASSERT_EQ(s.size(), 3u);
  EXPECT_TRUE(subpaths[0].closed);
  EXPECT_FALSE(subpaths[1].closed);
  // anchor 0: in on itself, out = first control point
  EXPECT_EQ(s[0].in.x, 0);
  EXPECT_EQ(s[0].out.x, 1);
  EXPECT_EQ(s[0].out.y, 2);
  // anchor 1: in = second control point, out on itself (a line leaves it)
  EXPECT_EQ(s[1].in.x, 3);
  EXPECT_EQ(s[1].in.y, 4);
  EXPECT_EQ(s[1].out.x, 5);
  EXPECT_EQ(s[1].out.y, 6);
  EXPECT_EQ(s[2].anchor.x, 7);
  EXPECT_EQ(s[2].in.x, 7);
  EXPECT_EQ(s[2].out.y, 8);
  for (const auto& seg : s) EXPECT_EQ(seg.flags, 0u);
}

// A list parsed into again keeps the room of its subpaths, never their
// segments or closed flags: each parse reads as it does into a new list.
TEST(PathDataRead, AListParsedIntoAgainHoldsJustTheLastPath) {
  const char* texts[] = {"M0 0 L1 1 Z M5 5 L6 6 Z M9 9 C1 2 3 4 5 6",
                         "M1 1 L2 2",
                         "M0 0 L4 0 L4 4 Z",
                         "M0 0 L1 1 Z M2 2 L3 3",
                         "M0 0 L1",  // fails
                         "M7 7 L8 8 L9 9 Z",
                         "",
                         "m1 1 l1 0 z m2 2 l1 1"};
  std::vector<Subpath> reused;
  for (const char* text : texts) {
    ParseError error;
    const bool ok = ParsePathData(text, reused, error);
    std::vector<Subpath> fresh;
    ParseError fresh_error;
    ASSERT_EQ(ok, ParsePathData(text, fresh, fresh_error)) << text;
    if (ok) {
      EXPECT_TRUE(SamePoints(reused, fresh)) << text;
    }
  }
}

// The arc's anchors and the middle of each cubic lie on the ellipse; no
// cubic spans more than 90 degrees.
void ExpectOnEllipse(const std::vector<Subpath>& subpaths, double cx, double cy, double rx, double ry,
                     double phi_degrees, std::size_t pieces) {
  ASSERT_EQ(subpaths.size(), 1u);
  const auto& s = subpaths[0].segments;
  ASSERT_EQ(s.size(), pieces + 1);
  const double phi = phi_degrees * std::numbers::pi / 180;
  auto residual = [&](double x, double y) {
    double dx = x - cx, dy = y - cy;
    double u = (std::cos(phi) * dx + std::sin(phi) * dy) / rx;
    double v = (-std::sin(phi) * dx + std::cos(phi) * dy) / ry;
    return std::hypot(u, v) - 1;
  };
  for (std::size_t i = 0; i < s.size(); ++i) EXPECT_NEAR(residual(s[i].anchor.x, s[i].anchor.y), 0, 1e-5);
  for (std::size_t i = 0; i + 1 < s.size(); ++i) {
    // Bézier at t = 1/2
    double x = (s[i].anchor.x + 3.0 * s[i].out.x + 3.0 * s[i + 1].in.x + s[i + 1].anchor.x) / 8;
    double y = (s[i].anchor.y + 3.0 * s[i].out.y + 3.0 * s[i + 1].in.y + s[i + 1].anchor.y) / 8;
    EXPECT_NEAR(residual(x, y), 0, 1e-3);
  }
}

TEST(PathDataArc, PiecesLieOnTheEllipseItDescribes) {
  struct Case {
    const char* name;
    const char* d;
    double cx, cy, rx, ry, phi;
    std::size_t pieces;
    std::optional<RealPoint> middle;  // the anchor between the first two pieces
  };
  const Case cases[] = {
      // Sweep 1 turns toward positive angles: from 180 through 270 degrees,
      // which is up the page (negative y).
      {"a semicircle in two quarters", "M0 0 A10 10 0 0 1 20 0", 10, 0, 10, 10, 0, 2, RealPoint{10, -10}},
      {"sweep 0 goes the other way", "M0 0 A10 10 0 0 0 20 0", 10, 0, 10, 10, 0, 2, RealPoint{10, 10}},
      // A quarter-circle chord about the origin: the large arc is 270 degrees.
      {"the large arc takes three quarters", "M10 0 A10 10 0 1 0 0 10", 0, 0, 10, 10, 0, 3, std::nullopt},
      {"radii too small are scaled up", "M0 0 A1 1 0 0 1 20 0", 10, 0, 10, 10, 0, 2, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto subpaths = Read(c.d);
    ExpectOnEllipse(subpaths, c.cx, c.cy, c.rx, c.ry, c.phi, c.pieces);
    if (c.middle && !subpaths.empty() && subpaths[0].segments.size() > 1) {
      EXPECT_NEAR(subpaths[0].segments[1].anchor.x, c.middle->x, 1e-5);
      EXPECT_NEAR(subpaths[0].segments[1].anchor.y, c.middle->y, 1e-5);
    }
  }
}

// Flags need no separator: "1110 10" after the rotation packs large-arc 1,
// sweep 1 and x = 10. A packed arc reads exactly as the spaced one.
TEST(PathDataArc, PackedFlagsReadAsSpacedOnes) {
  struct Case {
    const char* packed;
    const char* spaced;
    RealPoint end;
  };
  const Case cases[] = {
      {"M0 0 A20 10 30 1110 10", "M0 0 A20 10 30 1 1 10 10", {10, 10}},
      {"m0 0a20 10 30 1110 10", "m0 0a20 10 30 1 1 10 10", {10, 10}},
      {"M5 5 a1 1 0 00 1 1", "M5 5 a1 1 0 0 0 1 1", {6, 6}},  // flags 0 and 0, then the end (1, 1)
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.packed);
    const auto packed = Read(c.packed);
    const auto spaced = Read(c.spaced);
    ASSERT_EQ(packed.size(), 1u);
    ASSERT_EQ(spaced.size(), 1u);
    ASSERT_EQ(packed[0].segments.size(), spaced[0].segments.size());
    EXPECT_LE(packed[0].segments.size(), 5u);
    for (std::size_t i = 0; i < packed[0].segments.size(); ++i)
      EXPECT_EQ(std::memcmp(&packed[0].segments[i], &spaced[0].segments[i], sizeof(SegmentRecord)), 0) << i;
    EXPECT_EQ(packed[0].segments.back().anchor.x, c.end.x);
    EXPECT_EQ(packed[0].segments.back().anchor.y, c.end.y);
  }
  // Relative and absolute spellings of one arc agree.
  const auto absolute = Read("M0 0 A20 10 30 1110 10");
  const auto relative = Read("m0 0a20 10 30 1110 10");
  ASSERT_EQ(absolute[0].segments.size(), relative[0].segments.size());
  for (std::size_t i = 0; i < absolute[0].segments.size(); ++i) {
    EXPECT_FLOAT_EQ(absolute[0].segments[i].anchor.x, relative[0].segments[i].anchor.x);
    EXPECT_FLOAT_EQ(absolute[0].segments[i].anchor.y, relative[0].segments[i].anchor.y);
  }
}

TEST(PathDataArc, EndsExactlyOnTheGivenPoint) {
  auto subpaths = Read("M0.1 0.2 A7.3 3.1 17 0 1 13.7 -4.9");
  EXPECT_EQ(subpaths[0].segments.back().anchor.x, 13.7f);
  EXPECT_EQ(subpaths[0].segments.back().anchor.y, -4.9f);
}

TEST(PathDataPrint, WritesStraightAsLCurvesAsCAndClosesWithZ) {
  auto sub = [](std::initializer_list<SegmentRecord> s, bool closed) { return Subpath{s, closed}; };
  SegmentRecord a{{0, 0}, {0, 0}, {0, 0}, 7};
  SegmentRecord b{{10, 0}, {10, 0}, {10, 0}, 0};
  SegmentRecord b_out{{10, 0}, {10, 0}, {12, 3}, 0};
  SegmentRecord c_in{{10, 10}, {11, 8}, {10, 10}, 0};
  SegmentRecord a_in{{0, 0}, {-1, 1}, {0, 0}, 0};
  struct Case {
    std::vector<Subpath> subpaths;
    const char* text;
  } cases[] = {
      {{sub({a, b}, false)}, "M0 0 L10 0"},
      {{sub({a, b}, true)}, "M0 0 L10 0 Z"},
      // One handle off its anchor makes the segment a curve.
      {{sub({a, b_out, c_in}, false)}, "M0 0 L10 0 C12 3 11 8 10 10"},
      // The closing segment is curved: written, then closed.
      {{sub({a_in, b}, true)}, "M0 0 L10 0 C10 0 -1 1 0 0 Z"},
      {{sub({a}, false)}, "M0 0"},
      {{sub({a, b}, false), sub({c_in}, true)}, "M0 0 L10 0 M10 10 C10 10 11 8 10 10 Z"},
      {{sub({}, false), sub({a}, false)}, "M0 0"},
      {{sub({SegmentRecord{{0.1f, 1.0f / 3}, {0.1f, 1.0f / 3}, {0.1f, 1.0f / 3}, 0}}, false)},
       "M0.1 0.33333334"},
      {{sub({SegmentRecord{{1e-7f, -3.4028235e38f}, {1e-7f, -3.4028235e38f}, {1e-7f, -3.4028235e38f}, 0}}, false)},
       "M1e-07 -3.4028235e+38"},
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_TRUE(PrintPathData(c.subpaths, out));
    EXPECT_EQ(out, c.text);
  }
}

TEST(PathDataPrint, RefusesCoordinatesThatAreNotFinite) {
  for (float bad : {INFINITY, -INFINITY, NAN}) {
    std::vector<Subpath> subpaths{{{{{0, 0}, {0, 0}, {0, 0}, 0}, {{1, 1}, {1, bad}, {1, 1}, 0}}, false}};
    std::string out = "kept";
    EXPECT_FALSE(PrintPathData(subpaths, out));
    EXPECT_EQ(out, "kept");
  }
}

// Random path data with every command, both cases, odd separators and
// number forms: reading, printing and reading again gives the same floats.
TEST(PathDataRoundTrip, PrintThenReadGivesTheSameFloats) {
  std::mt19937 random(12345);
  std::uniform_real_distribution<float> value(-500, 500);
  std::uniform_int_distribution<int> pick(0, 1000);
  const char* letters = "MLHVCSQTAZmlhvcsqtaz";
  auto number = [&](std::string& d) {
    float v = value(random);
    char buf[64];
    switch (pick(random) % 4) {
      case 0: std::snprintf(buf, sizeof buf, "%g", v); break;
      case 1: std::snprintf(buf, sizeof buf, "%.9e", v); break;
      case 2: std::snprintf(buf, sizeof buf, "%.2f", v); break;
      default: std::snprintf(buf, sizeof buf, "%d", static_cast<int>(v)); break;
    }
    d += buf;
    d += pick(random) % 2 ? " " : ",";
  };
  // A comma promises another number; a command letter may not follow one.
  auto end_group = [](std::string& d) {
    if (!d.empty() && d.back() == ',') d.back() = ' ';
  };
  for (int trial = 0; trial < 300; ++trial) {
    std::string d = "M";
    number(d);
    number(d);
    end_group(d);
    for (int n = 0; n < 20; ++n) {
      char letter = letters[pick(random) % 20];
      d += letter;
      char upper = static_cast<char>(letter & ~0x20);
      int args = upper == 'Z' ? 0 : upper == 'H' || upper == 'V' ? 1 : upper == 'C' ? 6 : upper == 'S' || upper == 'Q' ? 4 : upper == 'A' ? 7 : 2;
      for (int repeat = 0, times = upper == 'Z' ? 1 : 1 + pick(random) % 2; repeat < times; ++repeat) {
        for (int i = 0; i < args; ++i) {
          if (upper == 'A' && (i == 3 || i == 4)) {
            d += pick(random) % 2 ? "1 " : "0 ";
          } else {
            number(d);
          }
        }
      }
      end_group(d);
    }
    std::vector<Subpath> first;
    ParseError error;
    ASSERT_TRUE(ParsePathData(d, first, error)) << d << "\n" << error.offset << " " << error.expected;
    std::string printed;
    ASSERT_TRUE(PrintPathData(first, printed));
    std::vector<Subpath> second;
    ASSERT_TRUE(ParsePathData(printed, second, error)) << printed;
    ASSERT_EQ(first.size(), second.size()) << d << "\n" << printed;
    for (std::size_t i = 0; i < first.size(); ++i) {
      ASSERT_EQ(first[i].closed, second[i].closed);
      ASSERT_EQ(first[i].segments.size(), second[i].segments.size()) << d << "\n" << printed;
      for (std::size_t j = 0; j < first[i].segments.size(); ++j) {
        const auto& p = first[i].segments[j];
        const auto& q = second[i].segments[j];
        ASSERT_EQ(std::memcmp(&p, &q, sizeof p), 0) << d << "\n" << printed << "\nsubpath " << i << " segment " << j;
      }
    }
  }
}

}  // namespace
}  // namespace tl::svg
