// What the file says is what the report says. Drawings of noisy building
// outlines are straightened in every mode, with and without --each,
// --until-square and --precision, and the written file is read back: each
// path misses its axis by no more than the report's worst_angle_after, to
// within what the file's numbers can hold.
#include <fmt/format.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>

#include "svg/path_data.h"
#include "tests/cli/command_test.h"

namespace tidyline_cli_test {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegree = kPi / 180.0;

// One outline: its path data, and the turn its element's transform makes
// (none when the turn is in the coordinates themselves).
struct Outline {
  std::string id;
  std::string d;
  std::optional<std::string> transform;
  double degrees = 0;  // the transform's rotate(degrees cx cy)
  double cx = 0;
  double cy = 0;
};

// Rectangles, L and U shapes 20 to 80 units a side; an extra point 30 to
// 70% along 30% of the walls; every point moved by Gaussian noise of sigma
// 0.8; turned by 0 to 90 degrees about a point anywhere on the page, by
// their coordinates or, for every other outline, by a transform.
std::vector<Outline> Outlines(std::uint32_t seed, int count, double page) {
  std::mt19937 random(seed);
  auto uniform = [&random](double from, double to) { return std::uniform_real_distribution<double>(from, to)(random); };
  std::normal_distribution<double> noise(0.0, 0.8);
  std::vector<Outline> outlines;
  for (int k = 0; k < count; ++k) {
    const double a = uniform(20, 80), b = uniform(20, 80);
    std::vector<std::pair<double, double>> corners;
    switch (k % 3) {
      case 0:
        corners = {{0, 0}, {a, 0}, {a, b}, {0, b}};
        break;
      case 1: {
        const double c = uniform(0.3, 0.7) * a, d = uniform(0.3, 0.7) * b;
        corners = {{0, 0}, {a, 0}, {a, d}, {c, d}, {c, b}, {0, b}};
        break;
      }
      default: {
        const double c = uniform(0.2, 0.4) * a, e = uniform(0.6, 0.8) * a, d = uniform(0.3, 0.7) * b;
        corners = {{0, 0}, {a, 0}, {a, b}, {e, b}, {e, d}, {c, d}, {c, b}, {0, b}};
      }
    }
    std::vector<std::pair<double, double>> points;
    for (std::size_t i = 0; i < corners.size(); ++i) {
      const auto [x0, y0] = corners[i];
      const auto [x1, y1] = corners[(i + 1) % corners.size()];
      points.push_back(corners[i]);
      if (uniform(0, 1) < 0.3) {
        const double t = uniform(0.3, 0.7);
        points.push_back({x0 + t * (x1 - x0), y0 + t * (y1 - y0)});
      }
    }
    Outline outline;
    outline.id = fmt::format("b{}", k);
    outline.degrees = uniform(0, 90);
    outline.cx = uniform(0, page);
    outline.cy = uniform(0, page);
    const double dx = uniform(0, page), dy = uniform(0, page);
    const bool by_transform = k % 2 == 1;
    const double c = std::cos(outline.degrees * kDegree), s = std::sin(outline.degrees * kDegree);
    for (std::size_t i = 0; i < points.size(); ++i) {
      double x = points[i].first + noise(random) + dx;
      double y = points[i].second + noise(random) + dy;
      if (!by_transform) {
        const double u = x - outline.cx, v = y - outline.cy;
        x = outline.cx + c * u - s * v;
        y = outline.cy + s * u + c * v;
      }
      outline.d += fmt::format("{}{:.3f} {:.3f}", i == 0 ? "M" : " L", x, y);
    }
    outline.d += " Z";
    if (by_transform) outline.transform = fmt::format("rotate({} {} {})", outline.degrees, outline.cx, outline.cy);
    outlines.push_back(std::move(outline));
  }
  return outlines;
}

std::string Drawing(const std::vector<Outline>& outlines, double page) {
  std::string body;
  for (const Outline& o : outlines) {
    body += "<path id=\"" + o.id + "\" d=\"" + o.d + "\"";
    if (o.transform) body += " transform=\"" + *o.transform + "\"";
    body += "/>\n";
  }
  return fmt::format("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"{0}\" height=\"{0}\" "
                     "viewBox=\"0 0 {0} {0}\">\n",
                     page) +
         body + "</svg>\n";
}

// The `d` of every path of a document, by id.
std::map<std::string, std::string> PathData(const std::string& svg) {
  pugi::xml_document document;
  EXPECT_TRUE(document.load_string(svg.c_str()));
  std::map<std::string, std::string> d;
  for (const pugi::xpath_node& node : document.select_nodes("//path"))
    d[node.node().attribute("id").value()] = node.node().attribute("d").value();
  return d;
}

// Anchors of a path as the file gives them, read as the command reads them
// (32-bit floats), then placed on the page by the outline's transform.
struct PagePoint {
  double x;
  double y;
};

std::vector<PagePoint> OnThePage(const std::string& d, const Outline& outline, float& largest) {
  std::vector<tl::svg::Subpath> subpaths;
  tl::svg::ParseError error;
  EXPECT_TRUE(tl::svg::ParsePathData(d, subpaths, error)) << d;
  EXPECT_EQ(subpaths.size(), 1u) << d;
  std::vector<PagePoint> page;
  if (subpaths.size() != 1) return page;
  EXPECT_TRUE(subpaths[0].closed) << d;
  const double c = std::cos(outline.degrees * kDegree), s = std::sin(outline.degrees * kDegree);
  for (const tl::SegmentRecord& r : subpaths[0].segments) {
    EXPECT_TRUE(tl::svg::SameBits(r.in, r.anchor) && tl::svg::SameBits(r.out, r.anchor)) << "a curve in " << d;
    largest = std::max({largest, std::fabs(r.anchor.x), std::fabs(r.anchor.y)});
    const double x = r.anchor.x, y = r.anchor.y;
    if (!outline.transform) {
      page.push_back({x, y});
    } else {
      const double u = x - outline.cx, v = y - outline.cy;
      page.push_back({outline.cx + c * u - s * v, outline.cy + s * u + c * v});
    }
  }
  return page;
}

// How a path as the file gives it misses the axes, as the report measures:
// the largest angle of a segment within 22.5 degrees of an axis, and the
// shortest such segment.
struct Miss {
  double worst = 0;
  double shortest = HUGE_VAL;
};

Miss MissOf(const std::vector<PagePoint>& p, double axis_degrees) {
  Miss miss;
  for (std::size_t i = 0; i < p.size(); ++i) {
    const PagePoint a = p[i], b = p[(i + 1) % p.size()];
    const double dx = b.x - a.x, dy = b.y - a.y;
    if (dx == 0 && dy == 0) continue;
    double turn = std::fmod(std::atan2(dy, dx) / kDegree - axis_degrees, 90.0);
    if (turn < 0) turn += 90.0;
    const double angle = std::min(turn, 90.0 - turn);
    if (angle >= 22.5) continue;
    miss.worst = std::max(miss.worst, angle);
    miss.shortest = std::min(miss.shortest, std::hypot(dx, dy));
  }
  return miss;
}

double Ulp(float v) { return std::nextafter(std::fabs(v), HUGE_VALF) - std::fabs(v); }

// The runs of a report: one, or one per object with --each.
std::vector<nlohmann::json> Runs(const nlohmann::json& report) {
  if (report.contains("objects")) return report["objects"].get<std::vector<nlohmann::json>>();
  return {report};
}

using ReadBackTest = CommandTest;

TEST_F(ReadBackTest, EveryPathMissesItsAxisByNoMoreThanTheReportSays) {
  constexpr double kPage = 1000;
  const std::vector<Outline> outlines = Outlines(21, 90, kPage);
  const std::string input = Drawing(outlines, kPage);
  Write("in.svg", input);
  const std::map<std::string, std::string> as_read = PathData(input);
  std::map<std::string, const Outline*> by_id;
  float extent = 0;  // how far from the origin the outlines reach on the page
  for (const Outline& o : outlines) {
    by_id[o.id] = &o;
    float largest = 0;
    for (const PagePoint& p : OnThePage(o.d, o, largest))
      extent = std::max({extent, static_cast<float>(std::fabs(p.x)), static_cast<float>(std::fabs(p.y))});
  }

  struct Case {
    std::vector<std::string> args;
    std::optional<int> decimals;
  };
  std::vector<Case> cases;
  for (std::vector<std::string> mode : {std::vector<std::string>{"--mode", "hv"},
                                        {"--mode", "constrain", "--constrain-angle", "17"},
                                        {"--mode", "dominant"},
                                        {"--mode", "collapse"}}) {
    for (const std::vector<std::string>& options : std::vector<std::vector<std::string>>{
             {}, {"--each"}, {"--until-square"}, {"--each", "--until-square"}}) {
      std::vector<std::string> args = mode;
      args.insert(args.end(), options.begin(), options.end());
      cases.push_back({args, std::nullopt});
    }
    std::vector<std::string> args = mode;
    args.insert(args.end(), {"--until-square", "--precision", "2"});
    cases.push_back({args, 2});
    args = mode;
    args.insert(args.end(), {"--each", "--precision", "3"});
    cases.push_back({args, 3});
  }

  for (const Case& c : cases) {
    const std::string name = fmt::format("{}", fmt::join(c.args, " "));
    SCOPED_TRACE(name);
    std::vector<std::string> args = {"in.svg", "-o", "out.svg", "--report=json"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Result result = Run(args);
    ASSERT_EQ(result.status, 0) << result.err;
    const nlohmann::json report = nlohmann::json::parse(result.out);
    const std::map<std::string, std::string> written = PathData(Read("out.svg"));

    std::size_t paths = 0, rewritten = 0;
    for (const nlohmann::json& run : Runs(report)) {
      const double axis = run["axis_degrees"].get<double>();
      for (const nlohmann::json& path : run["paths"]) {
        ++paths;
        const std::string id = path["id"].get<std::string>();
        SCOPED_TRACE(id);
        const double reported = path["worst_angle_after"].is_null() ? 0 : path["worst_angle_after"].get<double>();
        const std::string& d = written.at(id);
        float largest = 0;
        const Miss miss = MissOf(OnThePage(d, *by_id.at(id), largest), axis);
        if (d == as_read.at(id)) {
          // Left as it was read: the report must not say that anything in
          // it snapped, and the rounding that kept it is that of one turn
          // (2^-20 of the extent) and of a few units in the last place of
          // the numbers.
          EXPECT_EQ(path["snapped"].get<int>(), 0) << d;
          const double kept = std::ldexp(extent, -20) + 4 * Ulp(extent) + 4 * Ulp(largest);
          EXPECT_LE(miss.worst, reported + 1.01 * std::atan(kept / miss.shortest) / kDegree) << d;
          continue;
        }
        ++rewritten;
        // Written where the run put it. A path turned by its transform is
        // mapped back into its own coordinates, and read again here, each
        // rounding a coordinate to a float; --precision N rounds a moved
        // coordinate to N decimals.
        double bound = 0;
        if (by_id.at(id)->transform) bound += 4 * Ulp(largest);
        if (c.decimals) bound += 1.5 * std::pow(10.0, -*c.decimals);
        EXPECT_LE(miss.worst, reported + std::atan(bound / miss.shortest) / kDegree + 1e-12) << d;
      }
    }
    EXPECT_EQ(paths, outlines.size());
    if (c.args[1] != "collapse") {
      EXPECT_GT(rewritten, outlines.size() / 4) << "too few outlines snapped to judge";
    }
  }
}

// With --each an object's result is its own: an outline comes out the same,
// to the byte, among the others as beside an outline far out on the page
// that takes many passes, and alone.
TEST_F(ReadBackTest, WithEachAnOutlineDoesNotDependOnTheOthers) {
  constexpr double kPage = 1000;
  const std::vector<Outline> outlines = Outlines(7, 60, kPage);
  // A long wall of 120 noisy steps, 30 000 units out.
  Outline far{"far", "M30000 30000", std::nullopt};
  std::mt19937 random(3);
  std::uniform_real_distribution<double> jitter(-0.4, 0.4);
  for (int step = 1; step <= 120; ++step)
    far.d += fmt::format(" L{:.3f} {:.3f}", 30000 + 10 * step + jitter(random), 30000 + jitter(random));
  std::vector<Outline> with_far = outlines;
  with_far.push_back(far);
  Write("in.svg", Drawing(outlines, kPage));
  Write("far.svg", Drawing(with_far, kPage));

  const std::vector<std::vector<std::string>> cases = {
      {"--mode", "dominant", "--each"},
      {"--mode", "dominant", "--each", "--until-square"},
      {"--mode", "constrain", "--constrain-angle", "17", "--each", "--until-square"},
      {"--mode", "hv", "--each", "--until-square", "--precision", "2"},
  };
  auto run = [&](const std::string& input, const std::vector<std::string>& options) {
    std::vector<std::string> args = {input, "-o", "out.svg"};
    args.insert(args.end(), options.begin(), options.end());
    const Result result = Run(args);
    EXPECT_EQ(result.status, 0) << result.err;
    return PathData(Read("out.svg"));
  };
  for (const std::vector<std::string>& options : cases) {
    SCOPED_TRACE(fmt::format("{}", fmt::join(options, " ")));
    const std::map<std::string, std::string> together = run("in.svg", options);
    const std::map<std::string, std::string> beside_far = run("far.svg", options);
    for (const Outline& o : outlines) EXPECT_EQ(beside_far.at(o.id), together.at(o.id)) << o.id;
    for (std::size_t k = 0; k < outlines.size(); k += 12) {
      Write("alone.svg", Drawing({outlines[k]}, kPage));
      EXPECT_EQ(run("alone.svg", options).at(outlines[k].id), together.at(outlines[k].id)) << outlines[k].id;
    }
  }
}

}  // namespace
}  // namespace tidyline_cli_test
