/*
 * Turns an <svg> element's viewBox and lengths into numbers, and builds the map that fits a
 * viewBox into its viewport as preserveAspectRatio says.
 */
#include "svg/viewport.h"

#include <algorithm>
#include <cmath>

#include "svg/shapes.h"

namespace tl::svg {

bool ParseViewBox(std::string_view text, ViewBox& box) {
  auto separator = [](char c) { return c == ' ' || c == ',' || c == '\t' || c == '\n' || c == '\r'; };
  std::size_t at = 0;
  for (double& v : box) {
    while (at < text.size() && separator(text[at])) ++at;
    const std::size_t start = at;
    while (at < text.size() && !separator(text[at])) ++at;
    if (!ParseLength(text.substr(start, at - start), v)) return false;
  }
  return true;
}

bool ResolveLength(std::string_view text, double reference, double& out) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  if (!text.ends_with('%')) return ParseLength(text, out);
  double percent = 0;
  // For example, "50%" with a reference of 200 gives 100.
  if (!std::isfinite(reference) || !ParseLength(text.substr(0, text.size() - 1), percent)) return false;
  out = percent / 100 * reference;
  return true;
}

double PercentReference(std::string_view attribute, double width, double height) {
  // A 300 by 400 viewport gives r the reference sqrt((90000+160000)/2), about 353.6. Names
  // starting with y, such as y1 and y2, take the height.
  if (attribute == "r") return std::sqrt((width * width + height * height) / 2);
  if (attribute.starts_with('y') || attribute == "height" || attribute == "cy" || attribute == "ry") return height;
  return width;
}

Affine FitViewBox(const ViewBox& box, double x, double y, double width, double height, std::string_view align) {
  double sx = width / box[2], sy = height / box[3];
  double ax = 0, ay = 0;
  // Unless the text contains none, both axes share one scale: the smaller for meet, the larger for
  // slice. An empty align therefore acts as xMidYMid meet.
  if (align.find("none") == std::string_view::npos) {
    const bool slice = align.find("slice") != std::string_view::npos;
    const double s = slice ? std::max(sx, sy) : std::min(sx, sy);
    sx = sy = s;
    ax = align.find("xMin") != std::string_view::npos ? 0 : align.find("xMax") != std::string_view::npos ? 1 : 0.5;
    ay = align.find("YMin") != std::string_view::npos ? 0 : align.find("YMax") != std::string_view::npos ? 1 : 0.5;
  }
  // For example, box 0 0 100 50 into 200 by 200 with xMidYMid: the scale is 2, tx is 0, and ty is
  // 0.5*(200-100) = 50.
  const double tx = x + ax * (width - box[2] * sx) - box[0] * sx;
  const double ty = y + ay * (height - box[3] * sy) - box[1] * sy;
  return {sx, 0, 0, sy, tx, ty};
}

}  // namespace tl::svg
