// What the command tells about a run: --report, --report=json and --compare.
#include <pugixml.hpp>

#include <cmath>
#include <sstream>
#include <nlohmann/json.hpp>

#include "tests/cli/command_test.h"

namespace tidyline_cli_test {
namespace {

using ReportTest = CommandTest;

// An open corner: (0,0) (10,1) (11,12) becomes (0,0.5) (10.5,0.5) (10.5,12);
// beside it a curve, whose chord is not measured before the run, and a
// diagonal, which the filter leaves alone.
const std::string kDrawing = Svg(
    R"(<path id="p" d="M0 0 L10 1 L11 12"/>)"
    "\n"
    R"(<g id="g"><path d="M0 50 C10 40 20 40 30 50"/></g>)"
    "\n"
    R"(<path id="left" d="M0 90 L5 95"/>)");

// Selects the open corner, the group holding the curve and the diagonal, then parses the JSON
// report from standard output: "paths" must hold one entry each, in the order p, g, left, and
// "total" must combine them.
TEST_F(ReportTest, JsonGivesEachStraightenedPathAndTheTotal) {
  Write("in.svg", kDrawing);
  const Result result =
      Run({"in.svg", "-o", "out.svg", "--mode", "hv", "--select", "p", "--select", "g", "--select", "left",
           "--report=json"});
  ASSERT_EQ(result.status, 0) << result.err;
  const nlohmann::json report = nlohmann::json::parse(result.out);

  EXPECT_EQ(report["mode"], "hv");
  EXPECT_EQ(report["passes"], 1);
  ASSERT_EQ(report["paths"].size(), 3u);
  const nlohmann::json& p = report["paths"][0];
  EXPECT_EQ(p["id"], "p");
  EXPECT_EQ(p["element"], "path");
  EXPECT_EQ(p["line"], 2);
  // The two L commands give two segments, and the hv filter snaps both.
  EXPECT_EQ(p["segments"], 2);
  EXPECT_EQ(p["snapped"], 2);
  EXPECT_NEAR(p["largest_move"].get<double>(), std::sqrt(0.5), 1e-6);  // (10,1) to (10.5,0.5)
  // The first segment rises 1 in 10, so it is off by atan(0.1) ≈ 5.711°. The second leans 1 in 11
  // off vertical, only about 5.194°, so the first segment gives the worst angle.
  EXPECT_NEAR(p["worst_angle_before"].get<double>(), std::atan(0.1) * 180 / M_PI, 1e-6);
  EXPECT_EQ(p["worst_angle_after"].get<double>(), 0.0);

  // The curve's id is null because the selected id belongs to its group g, and the path itself has
  // none.
  const nlohmann::json& curve = report["paths"][1];
  EXPECT_TRUE(curve["id"].is_null());
  EXPECT_TRUE(curve["worst_angle_before"].is_null()) << "a curve has no straight segment";
  EXPECT_EQ(curve["worst_angle_after"].get<double>(), 0.0);
  EXPECT_EQ(curve["snapped"], 0) << "its chord was on the axis already";

  // M0 90 L5 95 runs at 45°, so the entry reports neither angle and the path is not moved.
  const nlohmann::json& diagonal = report["paths"][2];
  EXPECT_EQ(diagonal["id"], "left");
  EXPECT_TRUE(diagonal["worst_angle_before"].is_null()) << "a diagonal is not a crooked line";
  EXPECT_TRUE(diagonal["worst_angle_after"].is_null());
  EXPECT_EQ(diagonal["largest_move"].get<double>(), 0.0);

  const nlohmann::json& total = report["total"];
  EXPECT_EQ(total["paths"], 3);
  // The segments add up as 2 for p, 1 for the curve and 1 for the diagonal. Snapped counts only
  // p's 2, and the move and angle are p's because they are the largest.
  EXPECT_EQ(total["segments"], 4);
  EXPECT_EQ(total["snapped"], 2);
  EXPECT_NEAR(total["largest_move"].get<double>(), std::sqrt(0.5), 1e-6);
  EXPECT_NEAR(total["worst_angle_before"].get<double>(), std::atan(0.1) * 180 / M_PI, 1e-6);
}

TEST_F(ReportTest, TextHasALinePerPathAndATotal) {
  Write("in.svg", kDrawing);
  const Result result = Run({"in.svg", "-o", "-", "--mode", "hv", "--select", "p", "--report"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out.find("total"), std::string::npos) << "with -o - the report goes to standard error";
  std::vector<std::string> words;
  // Starts at the row for path p by finding a newline followed by "p " and skipping the newline.
  // If that row is missing, npos + 1 wraps to 0 and all of stderr is read.
  std::istringstream line(result.err.substr(result.err.find("\np ") + 1));
  for (std::string word; words.size() < 7 && line >> word;) words.push_back(word);
  // The columns are id, segments, snapped, largest move to four places (√0.5 ≈ 0.7071), worst
  // angle before, an arrow, and worst angle after.
  EXPECT_EQ(words, (std::vector<std::string>{"p", "2", "2", "0.7071", "5.711°", "→", "0°"})) << result.err;
  EXPECT_NE(result.err.find("total, 1 path"), std::string::npos) << result.err;
  // For a count of one, the singular words "path" and "pass" are expected.
  EXPECT_NE(result.err.find("mode hv, axis 0°, 1 pass\n"), std::string::npos) << result.err;
}

// --compare writes a separate SVG whose groups before, after and untouched hold the selected path
// as it was, its straightened form, and the paths that were not selected.
TEST_F(ReportTest, CompareDrawsBeforeAndAfterInTwoColours) {
  Write("in.svg", kDrawing);
  const Result result = Run({"in.svg", "-o", "out.svg", "--mode", "hv", "--select", "p", "--compare", "cmp.svg"});
  ASSERT_EQ(result.status, 0) << result.err;
  pugi::xml_document compare;
  ASSERT_TRUE(compare.load_string(Read("cmp.svg").c_str()));
  const pugi::xml_node svg = compare.child("svg");
  ASSERT_TRUE(svg);
  const pugi::xml_node before = svg.find_child_by_attribute("g", "id", "before");
  const pugi::xml_node after = svg.find_child_by_attribute("g", "id", "after");
  const pugi::xml_node untouched = svg.find_child_by_attribute("g", "id", "untouched");
  ASSERT_TRUE(before && after && untouched);
  EXPECT_STRNE(before.attribute("stroke").value(), after.attribute("stroke").value());
  EXPECT_STREQ(before.child("path").attribute("d").value(), "M0 0 L10 1 L11 12");
  EXPECT_STREQ(after.child("path").attribute("d").value(), "M0 0.5 L10.5 0.5 L10.5 12");
  // The curve and the diagonal were not selected here, so untouched must hold exactly two direct
  // path children.
  EXPECT_EQ(std::distance(untouched.children("path").begin(), untouched.children("path").end()), 2);
}

}  // namespace
}  // namespace tidyline_cli_test
