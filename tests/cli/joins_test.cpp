// --keep-joins: a drawing of separate lines stays whole when it is
// straightened. Corners and T-junctions hold, the snapped segments stay on
// their axis, in one pass, in every mode that snaps.
#include <nlohmann/json.hpp>

#include <cmath>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/cli/command_test.h"

namespace tidyline_cli_test {
namespace {

constexpr double kPi = 3.14159265358979323846;

Point LineEnd(const std::string& svg, const std::string& id, int end) {
  const std::string n = std::to_string(end);
  return {std::stod(AttributeOf(svg, id, "x" + n)), std::stod(AttributeOf(svg, id, "y" + n))};
}

// Distance of p from the line through a and b.
double OffLine(Point p, Point a, Point b) {
  return std::fabs((p.x - a.x) * (b.y - a.y) - (p.y - a.y) * (b.x - a.x)) / std::hypot(b.x - a.x, b.y - a.y);
}

// A room drawn as four walls sharing their corners, turned by 8 degrees with
// the corners a little off, and a divider from the top wall to the bottom
// one whose ends miss the walls by up to 0.4.
std::string Room() {
  const double turn = 8 * kPi / 180;
  auto at = [&](double x, double y) {
    return Point{100 + x * std::cos(turn) - y * std::sin(turn), 40 + x * std::sin(turn) + y * std::cos(turn)};
  };
  const Point c[4] = {at(0, 0), at(120.6, 1.1), at(119.3, 80.8), at(-0.9, 79.4)};
  auto on = [&](Point a, Point b, double t, double off) {
    const double len = std::hypot(b.x - a.x, b.y - a.y);
    return Point{a.x + (b.x - a.x) * t - (b.y - a.y) / len * off, a.y + (b.y - a.y) * t + (b.x - a.x) / len * off};
  };
  return Svg(Line("top", c[0], c[1]) + Line("right", c[1], c[2]) + Line("bottom", c[2], c[3]) +
             Line("left", c[3], c[0]) + Line("divider", on(c[0], c[1], 0.4, 0.3), on(c[3], c[2], 0.42, -0.4)));
}

struct Corner {
  const char* a;
  int a_end;
  const char* b;
  int b_end;
};
constexpr Corner kCorners[] = {{"top", 2, "right", 1}, {"right", 2, "bottom", 1},
                               {"bottom", 2, "left", 1}, {"left", 2, "top", 1}};

using JoinsTest = CommandTest;

TEST_F(JoinsTest, CornersAndTJunctionsHoldOnTheAxisInOnePass) {
  struct Case {
    std::vector<std::string> args;
    bool keep;
  };
  const std::vector<Case> cases = {
      {{"--mode", "hv"}, false},
      {{"--mode", "hv", "--until-square"}, false},
      {{"--mode", "hv"}, true},
      {{"--mode", "constrain", "--constrain-angle", "8"}, true},
      {{"--mode", "dominant"}, true},
      {{"--mode", "dominant", "--until-square"}, true},
  };
  Write("room.svg", Room());
  for (const Case& c : cases) {
    std::vector<std::string> args = {"room.svg", "-o", "out.svg", "--report=json"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    if (c.keep) args.insert(args.end(), {"--keep-joins", "--join-tolerance", "0.5"});
    std::string label;
    for (const std::string& a : args) label += a + " ";
    SCOPED_TRACE(label);
    const Result r = Run(args);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string out = Read("out.svg");
    // Corners print as the same text: the walls share one coordinate space.
    bool corners_meet = true;
    for (const Corner& k : kCorners) {
      const std::string ea = std::to_string(k.a_end);
      const std::string eb = std::to_string(k.b_end);
      corners_meet = corners_meet && AttributeOf(out, k.a, "x" + ea) == AttributeOf(out, k.b, "x" + eb) &&
                     AttributeOf(out, k.a, "y" + ea) == AttributeOf(out, k.b, "y" + eb);
    }
    const double top = OffLine(LineEnd(out, "divider", 1), LineEnd(out, "top", 1), LineEnd(out, "top", 2));
    const double bottom = OffLine(LineEnd(out, "divider", 2), LineEnd(out, "bottom", 1), LineEnd(out, "bottom", 2));
    const auto json = nlohmann::json::parse(r.out);
    const auto& total = json["total"];
    if (!c.keep) {
      EXPECT_FALSE(corners_meet && top < 1e-3 && bottom < 1e-3) << "the fault this option mends is gone";
      EXPECT_FALSE(total.contains("joins_found"));
      continue;
    }
    EXPECT_TRUE(corners_meet) << out;
    EXPECT_LT(top, 1e-3) << out;
    EXPECT_LT(bottom, 1e-3) << out;
    EXPECT_EQ(total["joins_found"], 6);
    EXPECT_EQ(total["joins_kept"], 6);
    EXPECT_EQ(total["snapped"], 5);
    // On the axis to the rounding of 32-bit coordinates, after one pass.
    EXPECT_LT(total["worst_angle_after"].get<double>(), 1e-4);
    if (std::find(c.args.begin(), c.args.end(), "--until-square") == c.args.end()) {
      EXPECT_EQ(json["passes"], 1);
    }
    EXPECT_EQ(json["paths"][4]["joins_found"], 2);
  }
}

// A wall turned by 15 degrees and a stem from the point 0.4 along it, all
// written with three decimals: the stem's end is left 0.98 units of the last
// decimal off the wall's line, farther than two printed points may be apart
// and still be one spot. It is on the wall all the same, and stays on it.
TEST_F(JoinsTest, AnEndRoundedOffItsWallIsATJunctionByDefault) {
  const double turn = 15 * kPi / 180;
  const Point from{20.5355, 30.9566};
  const Point on{from.x + 40 * std::cos(turn), from.y + 40 * std::sin(turn)};
  auto three = [](Point p) {
    char text[64];
    std::snprintf(text, sizeof text, "%.3f %.3f", p.x, p.y);
    Point q;
    std::sscanf(text, "%lf %lf", &q.x, &q.y);
    return q;
  };
  const Point a = three(from);
  const Point b = three({from.x + 100 * std::cos(turn), from.y + 100 * std::sin(turn)});
  const Point end = three(on);
  ASSERT_GT(OffLine(end, a, b), 0.9e-3);
  auto line = [](const std::string& id, Point p, Point q) {
    char text[160];
    std::snprintf(text, sizeof text, "<line id=\"%s\" x1=\"%.3f\" y1=\"%.3f\" x2=\"%.3f\" y2=\"%.3f\"/>\n", id.c_str(),
                  p.x, p.y, q.x, q.y);
    return std::string(text);
  };
  Write("t.svg", Svg(line("wall", a, b) + line("stem", end, {end.x - 15, end.y + 60})));
  const Result r = Run({"t.svg", "-o", "out.svg", "--mode", "hv", "--keep-joins", "--report=json"});
  ASSERT_EQ(r.status, 0) << r.err;
  const auto json = nlohmann::json::parse(r.out);
  EXPECT_EQ(json["total"]["joins_found"], 1);
  EXPECT_EQ(json["total"]["joins_kept"], 1);
  const std::string out = Read("out.svg");
  EXPECT_EQ(AttributeOf(out, "stem", "y1"), AttributeOf(out, "wall", "y1")) << out;
  EXPECT_EQ(AttributeOf(out, "wall", "y1"), AttributeOf(out, "wall", "y2")) << out;
}

TEST_F(JoinsTest, WithoutToleranceOnlyEndsOnTheSameSpotAreJoins) {
  Write("room.svg", Room());
  const Result r = Run({"room.svg", "-o", "out.svg", "--mode", "hv", "--keep-joins", "--report=json"});
  ASSERT_EQ(r.status, 0) << r.err;
  const auto json = nlohmann::json::parse(r.out);
  EXPECT_EQ(json["total"]["joins_found"], 4);  // the corners; the divider's ends miss the walls
  EXPECT_EQ(json["total"]["joins_kept"], 4);
}

// Only the walls are selected. A door hinged exactly on a wall's end pins
// it; one that only nearly touches a wall is let go; two doors on one wall
// at different heights cannot both pin it.
TEST_F(JoinsTest, AnUnselectedLineTouchingExactlyPinsTheWall) {
  const std::string svg = Svg(
      "<g id=\"walls\">" + Line("wall", {10, 10}, {12, 60}) + Line("wall-2", {50, 10}, {51, 60}) +
      Line("wall-3", {80, 10}, {82, 60}) + "</g>\n" + Line("door", {12, 60}, {30, 70}) +
      Line("near-door", {51.5, 40}, {70, 45}) + Line("door-a", {80.4, 20}, {90, 20}) +
      Line("door-b", {81.4, 45}, {90, 45}));
  Write("plan.svg", svg);
  const Result r = Run({"plan.svg", "-o", "out.svg", "--mode", "hv", "--select", "walls", "--keep-joins",
                        "--join-tolerance", "1", "--report=json"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string out = Read("out.svg");
  EXPECT_EQ(AttributeOf(out, "wall", "x1"), "12");
  EXPECT_EQ(AttributeOf(out, "wall", "x2"), "12.0000") << "the door's end, as written";
  EXPECT_EQ(AttributeOf(out, "wall", "y2"), "60.0000");
  EXPECT_EQ(AttributeOf(out, "wall-2", "x1"), "50.5") << "the door near it does not pin it";
  EXPECT_EQ(AttributeOf(out, "wall-3", "x1"), "81") << "two doors that disagree do not pin it";
  EXPECT_NE(r.err.find("<line id=\"wall-3\">: unselected <line id=\"door-a\"> and <line id=\"door-b\"> touch it"),
            std::string::npos)
      << r.err;
  for (const char* id : {"door", "near-door", "door-a", "door-b"})
    EXPECT_EQ(AttributeOf(out, id, "data-tidyline-axis"), "<none>") << id;
  const auto json = nlohmann::json::parse(r.out);
  EXPECT_EQ(json["total"]["joins_found"], 3);  // not the door that misses its wall
  EXPECT_EQ(json["total"]["joins_kept"], 1);
}

// A shape that breaks on the first placing is placed again by itself, and
// the wall that two doors pin where no one straight line can is still
// named: the warnings of the pins are those of the whole drawing.
TEST_F(JoinsTest, PinsThatDisagreeAreNamedWhenAnotherShapeIsPlacedAgain) {
  const std::string svg = Svg("<g id=\"walls\">" + Line("wall", {80, 10}, {82, 60}) +
                              Line("base", {240, 90}, {242, 90.1}) + Line("left", {240, 90}, {241, 10}) +
                              Line("right", {242, 90.1}, {241, 10}) + "</g>\n" +
                              Line("door-a", {80.4, 20}, {90, 20}) + Line("door-b", {81.4, 45}, {90, 45}));
  Write("plan.svg", svg);
  const Result r = Run({"plan.svg", "-o", "out.svg", "--mode", "hv", "--select", "walls", "--keep-joins",
                        "--join-tolerance", "1"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("<line id=\"left\">: 1 snap let go to keep its shape"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("<line id=\"wall\">: unselected <line id=\"door-a\"> and <line id=\"door-b\"> touch it"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(AttributeOf(Read("out.svg"), "wall", "x1"), "81") << "two doors that disagree do not pin it";
}

// With --each in hv mode every object has the page's axes, and a join
// between two objects holds; the outlines of dominant mode each keep their
// own axis and are square after one pass.
TEST_F(JoinsTest, EachKeepsJoinsBetweenObjectsOnOneAxis) {
  Write("room.svg", Room());
  Result r = Run({"room.svg", "-o", "out.svg", "--mode", "hv", "--each", "--keep-joins", "--report=json"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::string out = Read("out.svg");
  EXPECT_EQ(AttributeOf(out, "top", "x2"), AttributeOf(out, "right", "x1"));
  EXPECT_EQ(AttributeOf(out, "top", "y2"), AttributeOf(out, "right", "y1"));
  EXPECT_EQ(nlohmann::json::parse(r.out)["objects"][0]["total"]["joins_kept"], 2);

  Write("blocks.svg", Svg("<path id=\"a\" d=\"M10 10 L40 12 L60 11.5 L59 40 L9 38 Z\"/>\n"
                          "<path id=\"b\" d=\"M70 70 L90 75 L86 91 L66 86 Z\"/>"));
  r = Run({"blocks.svg", "-o", "out.svg", "--mode", "dominant", "--each", "--keep-joins"});
  ASSERT_EQ(r.status, 0) << r.err;
  out = Read("out.svg");
  for (const char* id : {"a", "b"}) {
    const std::vector<Point> p = Anchors(AttributeOf(out, id, "d"));
    for (std::size_t i = 0; i < p.size(); ++i) {
      const Point a = p[i];
      const Point b = p[(i + 1) % p.size()];
      const Point c = p[(i + 2) % p.size()];
      const double cross = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
      const double dot = (b.x - a.x) * (c.x - b.x) + (b.y - a.y) * (c.y - b.y);
      const double degrees = std::fabs(std::atan2(cross, dot)) * 180 / kPi;
      EXPECT_LT(std::min(degrees, std::fabs(90 - degrees)), 0.01) << id << " at " << i << ": " << out;
    }
  }
}

TEST_F(JoinsTest, ANegativeToleranceIsAUsageError) {
  Write("room.svg", Room());
  const Result r = Run({"room.svg", "-o", "out.svg", "--keep-joins", "--join-tolerance", "-1"});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("--join-tolerance"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace tidyline_cli_test
