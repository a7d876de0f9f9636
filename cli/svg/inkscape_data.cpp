/*
 * Decides which attributes of a <path> become stale once it gets a new `d`. `sodipodi:nodetypes`
 * and `inkscape:original-d` are stale for every path. For a path with a `sodipodi:type`, so are
 * the type itself and that shape's parameters from kShapes, looked up under the attribute's
 * namespace. The older sodipodi URI is mapped to the current one before any comparison.
 */
#include "svg/inkscape_data.h"

#include <algorithm>
#include <array>

namespace tl::svg {

namespace {

struct ShapeParameters {
  std::string_view shape;                 // the value of sodipodi:type
  // Unused slots stay empty views; Holds refuses an empty name, so those slots never match.
  std::array<std::string_view, 9> sodipodi;
  std::array<std::string_view, 3> inkscape;
  std::array<std::string_view, 6> plain;  // without a namespace
};

// The parameters from which Inkscape draws each shape it keeps as a path.
constexpr std::array<ShapeParameters, 5> kShapes = {{
    {"star", {"cx", "cy", "r1", "r2", "arg1", "arg2", "sides"}, {"flatsided", "rounded", "randomized"}, {}},
    {"arc", {"cx", "cy", "rx", "ry", "start", "end", "open", "arc-type"}, {}, {}},
    {"spiral", {"cx", "cy", "expansion", "revolution", "radius", "argument", "t0"}, {}, {}},
    {"inkscape:offset", {}, {"radius", "original", "href"}, {}},
    {"rect", {}, {}, {"x", "y", "width", "height", "rx", "ry"}},
}};

template <std::size_t N>
bool Holds(const std::array<std::string_view, N>& names, std::string_view name) {
  return !name.empty() && std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

bool StaleWithNewGeometry(std::string_view uri, std::string_view local, std::string_view shape) {
  if (uri == kOldSodipodiNamespace) uri = kSodipodiNamespace;
  if (uri == kSodipodiNamespace && local == "nodetypes") return true;
  // The source of a live path effect, left behind without its effect.
  if (uri == kInkscapeNamespace && local == "original-d") return true;
  // A path without a shape stops here, after the two checks that apply to any path.
  if (shape.empty()) return false;
  if (uri == kSodipodiNamespace && local == "type") return true;
  for (const ShapeParameters& s : kShapes) {
    if (s.shape != shape) continue;
    // The first entry whose shape matches decides; an attribute in any other namespace falls
    // through to false.
    if (uri == kSodipodiNamespace) return Holds(s.sodipodi, local);
    if (uri == kInkscapeNamespace) return Holds(s.inkscape, local);
    if (uri.empty()) return Holds(s.plain, local);
  }
  return false;
}

std::string_view ShapeName(std::string_view shape) {
  // E.g. "inkscape:offset" gives "offset", while "star" comes back as it is.
  if (shape == "inkscape:offset") return "offset";
  return shape;
}

}  // namespace tl::svg
