// --each: every selected top-level object straightened on its own, so that in
// dominant mode each is squared along its own walls.
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <map>

#include "tests/cli/command_test.h"

namespace tidyline_cli_test {
namespace {

constexpr double kPi = 3.14159265358979323846;

// A hand-drawn w by h rectangle turned by `degrees` about (cx, cy), its
// corners a little off.
std::string Outline(const std::string& id, double cx, double cy, double w, double h, double degrees) {
  const double turn = degrees * kPi / 180.0;
  const double corners[4][2] = {{-w / 2, -h / 2}, {w / 2 + 0.6, -h / 2 + 0.3}, {w / 2 + 0.2, h / 2 - 0.5},
                                {-w / 2 - 0.4, h / 2 + 0.4}};
  std::string d;
  for (const auto& c : corners) {
    char text[64];
    std::snprintf(text, sizeof text, "%s%.4f %.4f ", d.empty() ? "M" : "L",
                  cx + c[0] * std::cos(turn) - c[1] * std::sin(turn), cy + c[0] * std::sin(turn) + c[1] * std::cos(turn));
    d += text;
  }
  return "<path id=\"" + id + "\" d=\"" + d + "Z\"/>";
}

// The buildings of a small map: two alone, at 35 and -20 degrees, in an
// Inkscape layer, and a group of two at 10 and 12 degrees.
std::string Map() {
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" "
         "xmlns:inkscape=\"http://www.inkscape.org/namespaces/inkscape\" viewBox=\"0 0 400 400\">\n"
         "<g id=\"houses\" inkscape:groupmode=\"layer\" inkscape:label=\"houses\">" +
         Outline("tower", 60, 60, 40, 20, 35) + Outline("shed", 200, 60, 50, 30, -20) +
         "</g>\n<g id=\"block\">" + Outline("block-a", 60, 250, 60, 30, 10) + Outline("block-b", 200, 250, 50, 40, 12) +
         "</g>\n</svg>\n";
}

// The axis a path was straightened along, in degrees folded into [0, 90);
// -1 when it was not straightened.
double Axis(const std::string& svg, const std::string& id) {
  const std::string tag = AttributeOf(svg, id, "data-tidyline-axis");
  if (tag == "<none>") return -1;
  return std::fmod(std::fmod(std::stod(tag) * 180.0 / kPi, 90.0) + 90.0, 90.0);
}

using EachTest = CommandTest;

TEST_F(EachTest, EachObjectGetsItsOwnDominantAxis) {
  struct Case {
    std::string name;
    std::vector<std::string> args;
    std::map<std::string, double> axes;  // degrees, folded; -1: not straightened
  };
  const std::vector<Case> cases = {
      {"one axis for the whole map", {}, {}},
      // The group is one object: both its buildings share its axis.
      {"each", {"--each"}, {{"tower", 35}, {"shed", 70}, {"block-a", 11}, {"block-b", 11}}},
      // A path picked out of a group is an object of its own.
      {"a path out of its group", {"--each", "--select", "block-a", "--select", "shed"},
       {{"tower", -1}, {"shed", 70}, {"block-a", 10}, {"block-b", -1}}},
  };
  Write("map.svg", Map());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = {"map.svg", "-o", "out.svg", "--mode", "dominant"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Result result = Run(args);
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string out = Read("out.svg");
    if (c.axes.empty()) {
      // One axis for the map: the buildings it moves all carry that axis, and
      // the tower and the shed lie too far off it to be moved at all.
      const double shared = Axis(out, "block-a");
      EXPECT_NE(shared, -1);
      EXPECT_EQ(Axis(out, "block-b"), shared);
      for (const char* id : {"tower", "shed"}) EXPECT_EQ(Axis(out, id), -1) << id;
      continue;
    }
    for (const auto& [id, degrees] : c.axes) {
      if (degrees < 0) EXPECT_EQ(Axis(out, id), -1) << id;
      else EXPECT_NEAR(Axis(out, id), degrees, 1.5) << id;
    }
  }
}

TEST_F(EachTest, UntilSquareAndReportGoObjectByObject) {
  Write("map.svg", Map());
  const Result result =
      Run({"map.svg", "-o", "out.svg", "--mode", "dominant", "--each", "--until-square", "--report=json"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_NE(result.err.find("3 objects straightened one by one, in "), std::string::npos) << result.err;
  const auto report = nlohmann::json::parse(result.out);
  ASSERT_EQ(report["objects"].size(), 3u) << result.out;
  const std::vector<std::pair<std::string, double>> expected = {
      {"<path id=\"tower\">", 35}, {"<path id=\"shed\">", 70}, {"<g id=\"block\">", 11}};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const auto& object = report["objects"][i];
    EXPECT_EQ(object["object"], expected[i].first);
    const double axis = std::fmod(std::fmod(object["axis_degrees"].get<double>(), 90.0) + 90.0, 90.0);
    EXPECT_NEAR(axis, expected[i].second, 1.5) << expected[i].first;
    EXPECT_LT(object["total"]["worst_angle_after"].get<double>(), 1e-3) << expected[i].first;
  }
  EXPECT_EQ(report["objects"][2]["paths"].size(), 2u) << "the group's two buildings in one report";
}

}  // namespace
}  // namespace tidyline_cli_test
