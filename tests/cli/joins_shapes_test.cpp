// --keep-joins keeps the shape first, then the joins, then the snaps: no
// shape folds, flattens or comes to lie on another; pieces of a wall shrink
// rather than turn round and follow the wall's line; ends stay on their walls,
// diagonal ones too; and whatever gives way is named.
#include <cmath>
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/cli/command_test.h"

namespace tidyline_cli_test {
namespace {

std::string Num(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4f", v);
  return text;
}

std::string Polygon(const std::string& id, const std::vector<Point>& points) {
  std::string text = "<polygon id=\"" + id + "\" points=\"";
  for (const Point& p : points) text += Num(p.x) + "," + Num(p.y) + " ";
  return text + "\"/>\n";
}

// The drawn lines of a written file: each <line>, <polygon>, <polyline> and
// <path> (as the command prints one: M, L and Z) by id, with its anchors.
struct Shape {
  std::vector<Point> anchors;
  bool closed = false;
};

std::vector<double> Numbers(const std::string& text) {
  std::vector<double> values;
  static const std::regex number(R"([-+]?(\d+\.?\d*|\.\d+)([eE][-+]?\d+)?)");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), number); it != std::sregex_iterator(); ++it)
    values.push_back(std::stod(it->str()));
  return values;
}

std::map<std::string, Shape> Shapes(const std::string& svg) {
  std::map<std::string, Shape> shapes;
  static const std::regex element(R"re(<(line|polygon|polyline|path) id="([^"]+)")re");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), element); it != std::sregex_iterator(); ++it) {
    const std::string kind = (*it)[1];
    const std::string id = (*it)[2];
    Shape& shape = shapes[id];
    if (kind == "line") {
      auto at = [&](const char* name) { return std::stod(AttributeOf(svg, id, name)); };
      shape.anchors = {{at("x1"), at("y1")}, {at("x2"), at("y2")}};
      continue;
    }
    const std::string data = AttributeOf(svg, id, kind == "path" ? "d" : "points");
    const std::vector<double> v = Numbers(data);
    for (std::size_t k = 0; k + 1 < v.size(); k += 2) shape.anchors.push_back({v[k], v[k + 1]});
    shape.closed = kind == "polygon" || data.find_first_of("Zz") != std::string::npos;
  }
  return shapes;
}

double Area(const Shape& s) {
  double twice = 0;
  for (std::size_t i = 0; i < s.anchors.size(); ++i) {
    const Point a = s.anchors[i];
    const Point b = s.anchors[(i + 1) % s.anchors.size()];
    twice += a.x * b.y - b.x * a.y;
  }
  return twice / 2;
}

struct Seg {
  Point a;
  Point b;
  std::string id;
};

std::vector<Seg> Segments(const std::map<std::string, Shape>& shapes) {
  std::vector<Seg> segments;
  for (const auto& [id, shape] : shapes) {
    const std::size_t n = shape.anchors.size();
    for (std::size_t i = 0; i + 1 < n + (shape.closed ? 1 : 0); ++i)
      segments.push_back({shape.anchors[i], shape.anchors[(i + 1) % n], id});
  }
  return segments;
}

// How many pairs of segments lie on one line over more than `overlap` of
// their length: a fold where they are consecutive, a stack elsewhere.
int Stacked(const std::vector<Seg>& segments, double overlap = 1e-3) {
  int pairs = 0;
  for (std::size_t i = 0; i < segments.size(); ++i) {
    const Seg& s = segments[i];
    const double length = std::hypot(s.b.x - s.a.x, s.b.y - s.a.y);
    if (length == 0) continue;
    const Point u{(s.b.x - s.a.x) / length, (s.b.y - s.a.y) / length};
    for (std::size_t j = i + 1; j < segments.size(); ++j) {
      const Seg& t = segments[j];
      auto across = [&](Point p) { return std::fabs((p.x - s.a.x) * u.y - (p.y - s.a.y) * u.x); };
      auto along = [&](Point p) { return (p.x - s.a.x) * u.x + (p.y - s.a.y) * u.y; };
      if (across(t.a) > 1e-6 * length || across(t.b) > 1e-6 * length) continue;
      const double lo = std::max(0.0, std::min(along(t.a), along(t.b)));
      const double hi = std::min(length, std::max(along(t.a), along(t.b)));
      pairs += hi - lo > overlap ? 1 : 0;
    }
  }
  return pairs;
}

class JoinsShapesTest : public CommandTest {
 protected:
  // Straightens `body` (as in.svg, into out.svg) with --keep-joins and the
  // JSON report, in `mode`, with `more` options.
  Result KeepJoins(const std::string& body, const std::string& mode = "hv",
                   const std::vector<std::string>& more = {}) {
    Write("in.svg", Svg(body));
    std::vector<std::string> args = {"in.svg", "-o", "out.svg", "--mode", mode, "--keep-joins", "--report=json"};
    args.insert(args.end(), more.begin(), more.end());
    return Run(args);
  }
};

// Whether every segment of `shape` runs along one of the axes at `degrees`
// (to within the rounding of 32-bit coordinates).
bool OnAxes(const Shape& shape, double degrees) {
  const double c = std::cos(degrees * 3.14159265358979323846 / 180);
  const double s = std::sin(degrees * 3.14159265358979323846 / 180);
  const std::size_t n = shape.anchors.size();
  for (std::size_t i = 0; i + 1 < n + (shape.closed ? 1 : 0); ++i) {
    const Point a = shape.anchors[i];
    const Point b = shape.anchors[(i + 1) % n];
    const double along = (b.x - a.x) * c + (b.y - a.y) * s;
    const double across = -(b.x - a.x) * s + (b.y - a.y) * c;
    if (std::min(std::fabs(along), std::fabs(across)) > 1e-4 * std::max(1.0, std::hypot(a.x, a.y))) return false;
  }
  return true;
}

// The axis a straightened element was tagged with, in degrees.
double TaggedAxis(const std::string& svg, const std::string& id) {
  return std::stod(AttributeOf(svg, id, "data-tidyline-axis")) * 180 / 3.14159265358979323846;
}

// Drawings whose snaps and joins together would fold, flatten or stack a
// shape: the snaps give way, each path that gave one up is named, and every
// closed shape keeps its area and its turn.
TEST_F(JoinsShapesTest, SnapsGiveWayRatherThanFoldFlattenOrStack) {
  const double lean = std::tan(14 * 3.14159265358979323846 / 180) * 40;
  std::string spring;
  for (int i = 0; i < 6; ++i)
    spring += Line("s" + std::to_string(i), {100 + i * lean, i % 2 == 0 ? 100.0 : 140.0},
                   {100 + (i + 1) * lean, i % 2 == 0 ? 140.0 : 100.0});
  struct Case {
    const char* name;
    std::string body;
    const char* named;  // a path the warnings name
  };
  const Case cases[] = {
      // A zigzag of separate lines, each 14 degrees off vertical: every line
      // would go vertical and the joins tie them onto one.
      {"spring", spring, "s1"},
      // Every edge within 22.5 degrees of horizontal: all anchors on one y.
      {"arrowhead", Polygon("arrow", {{130, 100}, {100, 105}, {120, 100}, {100, 95}}), "arrow"},
      // A side face in an oblique view, its receding edges 21.8 degrees off
      // vertical: both its upright edges would land on one vertical line.
      {"oblique face",
       Polygon("front", {{100, 100}, {160, 100}, {160, 180}, {100, 180}}) +
           Polygon("side", {{160, 100}, {180, 150}, {180, 230}, {160, 180}}),
       "side"},
      // The folded sheet of a bed: a thin triangle whose long side is 16.7
      // degrees off horizontal.
      {"folded sheet",
       Polygon("frame", {{0, 0}, {100, 0}, {100, 200}, {0, 200}}) +
           Polygon("sheet", {{0, 60}, {100, 60}, {100, 90}}),
       "sheet"},
      // An arrowhead whose two long edges are 15 degrees off vertical, its
      // tip and notch on the axis line it ends: no path is given up for it.
      {"arrowhead on its axis",
       "<polyline id=\"axis\" points=\"585,945 585,1395\"/>\n" +
           Polygon("head", {{555, 1267}, {585, 1380}, {615, 1267}, {585, 1290}, {555, 1267}}),
       "head"},
      // A tall thin triangle of separate lines: both sides near vertical, so
      // the base's ends would meet on one vertical line.
      {"thin triangle",
       Line("base", {40, 90}, {42, 90.1}) + Line("left", {40, 90}, {41, 10}) +
           Line("right", {42, 90.1}, {41, 10}),
       "left"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* mode : {"hv", "dominant"}) {
      SCOPED_TRACE(mode);
      const Result r = KeepJoins(c.body, mode);
      ASSERT_EQ(r.status, 0) << r.err;
      const auto before = Shapes(Read("in.svg"));
      const auto after = Shapes(Read("out.svg"));
      EXPECT_EQ(Stacked(Segments(after)), Stacked(Segments(before))) << Read("out.svg");
      for (const auto& [id, shape] : after) {
        if (!shape.closed) continue;
        EXPECT_GT(Area(shape) * Area(before.at(id)), 0) << id;
      }
      const auto json = nlohmann::json::parse(r.out);
      EXPECT_EQ(json["total"]["joins_kept"], json["total"]["joins_found"]);
      EXPECT_EQ(r.err.find("keeps the plug-in's own result"), std::string::npos) << r.err;
      // The report counts what the warnings say gave way.
      int let_go = 0;
      for (const auto& path : json["paths"]) let_go += path["snaps_let_go"].get<int>();
      EXPECT_EQ(json["total"]["snaps_let_go"], let_go);
      EXPECT_EQ(let_go > 0, r.err.find("let go to keep its shape") != std::string::npos) << r.err;
      // On the page's axes, where the snaps would break the shape; the
      // dominant axis may lie along the shape itself.
      if (std::string(mode) != "hv") continue;
      EXPECT_NE(r.err.find("id=\"" + std::string(c.named) + "\">: "), std::string::npos) << r.err;
      EXPECT_NE(r.err.find("let go to keep its shape"), std::string::npos) << r.err;
    }
  }
}

// A wall turned by 10 degrees, cut where two cross walls meet it 2 units
// apart, one going up and one down: levelling each cross wall about its
// middle would swap the junctions. The piece between them shrinks to nothing
// instead, both junctions at their common mean, and every join holds.
TEST_F(JoinsShapesTest, JunctionsThatWouldSwapPoolAndThePieceShrinks) {
  const double turn = 10 * 3.14159265358979323846 / 180;
  auto at = [&](double x, double y) {
    return Point{100 + x * std::cos(turn) - y * std::sin(turn),
                 100 + x * std::sin(turn) + y * std::cos(turn)};
  };
  const Result r = KeepJoins(Line("p1", at(0, 0), at(40, 0)) + Line("p2", at(40, 0), at(42, 0)) +
                             Line("p3", at(42, 0), at(100, 0)) + Line("up", at(40, 0), at(40, -50)) +
                             Line("down", at(42, 0), at(42, 50)));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const auto json = nlohmann::json::parse(r.out);
  EXPECT_EQ(json["total"]["joins_kept"], json["total"]["joins_found"]);
  const auto out = Shapes(Read("out.svg"));
  const auto& p2 = out.at("p2").anchors;
  EXPECT_EQ(p2[0].x, p2[1].x) << Read("out.svg");
  EXPECT_EQ(out.at("down").anchors[0].x, out.at("down").anchors[1].x);
  EXPECT_EQ(out.at("up").anchors[0].x, out.at("down").anchors[0].x);
  for (const char* id : {"p1", "p2", "p3"})
    EXPECT_EQ(out.at(id).anchors[0].y, out.at("p1").anchors[1].y) << id;
  // p1 still runs left to right, p3 too: nothing turned round.
  EXPECT_LT(out.at("p1").anchors[0].x, out.at("p1").anchors[1].x);
  EXPECT_LT(out.at("p3").anchors[0].x, out.at("p3").anchors[1].x);
}

// Pieces of one wall: a piece of 0.3 units that noise turned 24.5 degrees
// off the wall (outside the 22.5 degrees of a snap) between two long ones,
// and a wall that was exactly horizontal until the plug-in's snap of its
// neighbour tilted it. Each stays on its wall's one line, and the T-junction
// on it holds.
TEST_F(JoinsShapesTest, AWallIsOneLine) {
  struct Case {
    const char* name;
    std::string body;
    std::vector<std::string> wall;  // ids whose anchors share one y
  };
  const Case cases[] = {
      {"tiny piece",
       Line("a", {0, 0}, {50, 0.5}) + Line("piece", {50, 0.5}, {50.273, 0.376}) +
           Line("b", {50.273, 0.376}, {100, 0}) + Line("up", {50, 0.5}, {50.4, -40}) +
           Line("down", {50.273, 0.376}, {50, 40}),
       {"a", "piece", "b"}},
      {"tilted wall",
       "<path id=\"wall\" d=\"M 0,100 L 10,104 L 60,104\"/>\n" + Line("stem", {40, 104}, {40, 160}),
       {"wall"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Result r = KeepJoins(c.body);
    ASSERT_EQ(r.status, 0) << r.err;
    const auto json = nlohmann::json::parse(r.out);
    EXPECT_GT(json["total"]["joins_found"], 0);
    EXPECT_EQ(json["total"]["joins_kept"], json["total"]["joins_found"]) << r.err;
    const auto out = Shapes(Read("out.svg"));
    const double y = out.at(c.wall.front()).anchors.back().y;
    for (const std::string& id : c.wall)
      for (const Point& p : out.at(id).anchors) EXPECT_EQ(p.y, y) << id << "\n" << Read("out.svg");
  }
}

// Two cross walls meet a wall from either side less than a unit apart, and
// noise turned the piece between the junctions nearly across the wall, so
// the run snapped it that way. The piece belongs to both walls: it shrinks
// to a point, the wall is one line and so are the cross walls.
TEST_F(JoinsShapesTest, CloseJunctionsBecomeOneCrossing) {
  const Result r =
      KeepJoins(Line("upper", {100, 0}, {100.4, 100}) + Line("piece", {100.4, 100}, {101.2, 100.15}) +
                Line("lower", {101.2, 100.15}, {101, 200}) + Line("left", {0, 100.5}, {100.4, 100}) +
                Line("right", {101.2, 100.15}, {200, 99.5}));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const auto json = nlohmann::json::parse(r.out);
  EXPECT_EQ(json["total"]["joins_kept"], json["total"]["joins_found"]);
  const auto out = Shapes(Read("out.svg"));
  const double x = out.at("upper").anchors[0].x;
  for (const char* id : {"upper", "piece", "lower"})
    for (const Point& p : out.at(id).anchors) EXPECT_EQ(p.x, x) << id << "\n" << Read("out.svg");
  const double y = out.at("left").anchors[0].y;
  for (const char* id : {"left", "piece", "right"})
    for (const Point& p : out.at(id).anchors) EXPECT_EQ(p.y, y) << id << "\n" << Read("out.svg");
}

// An end on a wall stays on the wall's line and within the wall: on a
// diagonal wall, which no tie holds, and near a wall's end, where its cross
// wall leans out past it.
TEST_F(JoinsShapesTest, AnEndStaysOnItsWallAndWithinIt) {
  struct Case {
    const char* name;
    std::string body;
  };
  const Case cases[] = {
      {"on a diagonal", Line("wall", {100, 100}, {200, 200}) + Line("stem", {150, 150}, {60, 151.5})},
      {"near the end", Line("wall", {0, 0}, {100, 0.5}) + Line("stem", {99.8, 0.499}, {101, 60})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Result r = KeepJoins(c.body);
    ASSERT_EQ(r.status, 0) << r.err;
    const auto json = nlohmann::json::parse(r.out);
    EXPECT_EQ(json["total"]["joins_found"], 1);
    EXPECT_EQ(json["total"]["joins_kept"], 1) << r.err;
    const auto out = Shapes(Read("out.svg"));
    const Point a = out.at("wall").anchors[0];
    const Point b = out.at("wall").anchors[1];
    const Point e = out.at("stem").anchors[0];
    const double length = std::hypot(b.x - a.x, b.y - a.y);
    EXPECT_NEAR(((e.x - a.x) * (b.y - a.y) - (e.y - a.y) * (b.x - a.x)) / length, 0, 1e-3) << Read("out.svg");
    const double along = ((e.x - a.x) * (b.x - a.x) + (e.y - a.y) * (b.y - a.y)) / length;
    EXPECT_GE(along, -1e-4);
    EXPECT_LE(along, length + 1e-4);
    // The stem itself is snapped: horizontal or vertical.
    const Point f = out.at("stem").anchors[1];
    EXPECT_TRUE(e.x == f.x || e.y == f.y) << Read("out.svg");
  }
}

// Every join that does not hold is named, path by path, with a count: here
// joins between two objects straightened on different axes.
TEST_F(JoinsShapesTest, EveryJoinLetGoIsNamed) {
  const std::string body = "<g id=\"left\">" + Polygon("l", {{0, 0}, {50, 1}, {49, 50}, {-1, 49}}) +
                           "</g><g id=\"right\">" + Polygon("r", {{50, 1}, {90, 20}, {70, 60}, {30, 40}}) +
                           "</g>";
  const Result r = KeepJoins(body, "dominant", {"--each"});
  ASSERT_EQ(r.status, 0) << r.err;
  int lost = 0;
  const auto json = nlohmann::json::parse(r.out);
  for (const auto& object : json["objects"])
    lost += object["total"]["joins_found"].get<int>() - object["total"]["joins_kept"].get<int>();
  EXPECT_EQ(lost, 2) << r.out << r.err;
  for (const char* id : {"l", "r"})
    EXPECT_NE(r.err.find("id=\"" + std::string(id) + "\">: 1 join let go"), std::string::npos) << r.err;
}

// --square-all: every segment on an axis, each on the one nearest its angle,
// unless that would fold or flatten its shape. A notch whose short side,
// 34 degrees off horizontal, would fold back onto the wall it leaves goes
// vertical; a short wall that noise turned 35 degrees off vertical (a
// diagonal to the 22.5 degree rule) goes vertical too. A triangle has no
// choice of axes that keeps it a shape: its snaps are let go, as without
// --square-all, and the warning says so.
TEST_F(JoinsShapesTest, SquareAllPutsEverySegmentOnAnAxisWithoutFolding) {
  const double jog_x = 4 * std::sin(35 * 3.14159265358979323846 / 180);
  const double jog_y = 4 * std::cos(35 * 3.14159265358979323846 / 180);
  struct Case {
    const char* name;
    std::string body;
    bool squared;  // false: no choice of axes serves, and snaps are let go
  };
  const Case cases[] = {
      {"notch", Polygon("notch", {{100, 100}, {140, 100}, {137, 102}, {137, 130}, {100, 130}}), true},
      {"short wall",
       Polygon("jog", {{100, 100}, {150, 100}, {150 + jog_x, 100 + jog_y}, {180, 100 + jog_y}, {180, 140},
                       {100, 140}}),
       true},
      {"triangle", Polygon("tri", {{100, 100}, {140, 100}, {120, 130}}), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* mode : {"hv", "dominant"}) {
      SCOPED_TRACE(mode);
      const Result r = KeepJoins(c.body, mode, {"--square-all"});
      ASSERT_EQ(r.status, 0) << r.err;
      const std::string out = Read("out.svg");
      const auto before = Shapes(Read("in.svg"));
      const auto after = Shapes(out);
      for (const auto& [id, shape] : after) {
        EXPECT_GT(Area(shape) * Area(before.at(id)), 0) << id << "\n" << out;
        if (c.squared)
          EXPECT_TRUE(OnAxes(shape, TaggedAxis(out, id))) << id << "\n" << out;
        else
          EXPECT_FALSE(OnAxes(shape, 0)) << id << "\n" << out;
      }
      EXPECT_EQ(Stacked(Segments(after)), Stacked(Segments(before))) << out;
      EXPECT_EQ(r.err.find("let go to keep its shape") != std::string::npos, !c.squared) << r.err;
      EXPECT_EQ(r.err.find("keeps the plug-in's own result"), std::string::npos) << r.err;
    }
  }
}

// Real diagonals stay diagonal unless --square-all asks otherwise: a
// rectangle with one corner cut at 45 degrees.
TEST_F(JoinsShapesTest, DiagonalsStayWithoutSquareAll) {
  const std::string body = Polygon("cut", {{100, 100}, {160, 100}, {160, 120}, {140, 140}, {100, 140}});
  for (const bool square_all : {false, true}) {
    SCOPED_TRACE(square_all);
    const Result r = KeepJoins(body, "hv", square_all ? std::vector<std::string>{"--square-all"}
                                                      : std::vector<std::string>{});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(OnAxes(Shapes(Read("out.svg")).at("cut"), 0), square_all) << Read("out.svg");
  }
}

// --fit-axis turns a dominant run's axis, each object's with --each, to the
// least-squares fit of its walls: the anchors move less than on the
// plug-in's own axis, every wall lies on the axis the file's tag gives, and
// the report gives it too.
TEST_F(JoinsShapesTest, FitAxisMovesTheAnchorsLeast) {
  // Quadrilaterals whose long walls run at `turn` and short ones 2 degrees
  // further round: squaring moves their anchors, and the fit lies between.
  auto outline = [](const std::string& id, Point at, double turn) {
    auto dir = [](double degrees) {
      return Point{std::cos(degrees * 3.14159265358979323846 / 180), std::sin(degrees * 3.14159265358979323846 / 180)};
    };
    const Point u = dir(turn);
    const Point v = dir(turn + 92);
    const Point a = at;
    const Point b{a.x + 100 * u.x, a.y + 100 * u.y};
    const Point c{b.x + 30 * v.x, b.y + 30 * v.y};
    const Point d{a.x + 30 * v.x, a.y + 30 * v.y};
    return Polygon(id, {a, b, c, d});
  };
  const std::string body = outline("p", {100, 100}, 10) + outline("q", {100, 300}, 40);
  auto moved = [&](const std::string& svg) {
    const auto before = Shapes(Read("in.svg"));
    double sum = 0;
    for (const auto& [id, shape] : Shapes(svg))
      for (std::size_t i = 0; i < shape.anchors.size(); ++i) {
        const Point a = before.at(id).anchors[i];
        const Point b = shape.anchors[i];
        sum += (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
      }
    return sum;
  };
  ASSERT_EQ(KeepJoins(body, "dominant", {"--each"}).status, 0);
  const double plain = moved(Read("out.svg"));
  const Result r = KeepJoins(body, "dominant", {"--each", "--fit-axis"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string out = Read("out.svg");
  EXPECT_LT(moved(out), plain) << out;
  const auto json = nlohmann::json::parse(r.out);
  for (const char* id : {"p", "q"}) {
    SCOPED_TRACE(id);
    EXPECT_TRUE(OnAxes(Shapes(out).at(id), TaggedAxis(out, id))) << out;
  }
  EXPECT_NEAR(TaggedAxis(out, "q") - TaggedAxis(out, "p"), 30, 0.5);
  EXPECT_EQ(json["objects"].size(), 2u) << r.out;
  for (const auto& object : json["objects"]) {
    const std::string id = object["object"].get<std::string>().find("\"p\"") != std::string::npos ? "p" : "q";
    EXPECT_NEAR(object["axis_degrees"].get<double>(), TaggedAxis(out, id), 1e-2) << r.out;
  }
}

// Random drawings of joined lines (zigzags, polygons of separate lines and
// closed polylines, with noise), in hv and dominant mode, with and without
// --square-all: whatever they are, no closed shape loses its area or turns
// inside out, no more segments lie on one another than before, every
// coordinate is finite, and every join the report calls kept holds in the
// file.
TEST_F(JoinsShapesTest, RandomDrawingsNeverFoldAndKeptJoinsHold) {
  std::mt19937 random(20261214);
  std::uniform_real_distribution<double> unit(0, 1);
  for (int drawing = 0; drawing < 40; ++drawing) {
    std::string body;
    std::vector<std::pair<Point, Point>> meets;  // line ends that met before
    int id = 0;
    for (int shape = 0; shape < 4; ++shape) {
      const int corners = 3 + static_cast<int>(unit(random) * 4);
      const Point centre{100 + unit(random) * 300, 100 + unit(random) * 300};
      const double size = 5 + unit(random) * 60;
      const double turn = unit(random) * 6.283;
      std::vector<Point> points;
      for (int k = 0; k < corners; ++k) {
        const double angle = turn + 6.283 * k / corners + (unit(random) - 0.5) * 0.9;
        const double radius = size * (0.3 + unit(random));
        points.push_back({centre.x + radius * std::cos(angle),
                          centre.y + radius * std::sin(angle) * (unit(random) < 0.3 ? 0.15 : 1)});
      }
      if (unit(random) < 0.5) {
        body += Polygon("g" + std::to_string(id++), points);
        continue;
      }
      const bool closed = unit(random) < 0.7;
      for (int k = 0; k + 1 < corners + (closed ? 1 : 0); ++k) {
        const Point a = points[k];
        const Point b = points[(k + 1) % corners];
        body += Line("g" + std::to_string(id++), a, b);
      }
    }
    SCOPED_TRACE(body);
    const std::vector<std::pair<const char*, std::vector<std::string>>> runs = {
        {"hv", {}}, {"dominant", {}}, {"hv", {"--square-all"}}, {"dominant", {"--square-all", "--fit-axis"}}};
    for (const auto& [mode, more] : runs) {
      SCOPED_TRACE(std::string(mode) + (more.empty() ? "" : " " + more.front()));
      const Result r = KeepJoins(body, mode, more);
      ASSERT_EQ(r.status, 0) << r.err;
      const auto before = Shapes(Read("in.svg"));
      const auto after = Shapes(Read("out.svg"));
      ASSERT_EQ(after.size(), before.size());
      for (const auto& [name, shape] : after) {
        for (const Point& p : shape.anchors) ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << name;
        if (!shape.closed) continue;
        EXPECT_GT(Area(shape) * Area(before.at(name)), 0) << name << "\n" << Read("out.svg");
      }
      EXPECT_LE(Stacked(Segments(after)), Stacked(Segments(before))) << Read("out.svg");
      // Every pair of line ends that met before: the report counts as kept
      // exactly those that meet in the file (within the rounding of 32-bit
      // coordinates).
      int meeting = 0;
      int met = 0;
      std::vector<std::pair<std::string, int>> ends;
      for (const auto& [name, shape] : before) {
        if (shape.closed || shape.anchors.size() != 2) continue;
        ends.push_back({name, 0});
        ends.push_back({name, 1});
      }
      for (std::size_t i = 0; i < ends.size(); ++i)
        for (std::size_t j = i + 1; j < ends.size(); ++j) {
          if (ends[i].first == ends[j].first) continue;
          const Point a = before.at(ends[i].first).anchors[ends[i].second];
          const Point b = before.at(ends[j].first).anchors[ends[j].second];
          if (a.x != b.x || a.y != b.y) continue;
          ++met;
          const Point c = after.at(ends[i].first).anchors[ends[i].second];
          const Point d = after.at(ends[j].first).anchors[ends[j].second];
          meeting += std::hypot(c.x - d.x, c.y - d.y) <= 1e-4 * std::max(1.0, std::fabs(c.x) + std::fabs(c.y))
                         ? 1
                         : 0;
        }
      const auto json = nlohmann::json::parse(r.out);
      const int found = json["total"]["joins_found"];
      const int kept = json["total"]["joins_kept"];
      EXPECT_EQ(found - kept, met - meeting) << r.err;
    }
  }
}

}  // namespace
}  // namespace tidyline_cli_test
