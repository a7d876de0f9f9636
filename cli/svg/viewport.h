// Viewports: the lengths of an <svg> element, its viewBox, and the map that
// fits the one into the other.
#pragma once
#include <array>
#include <optional>
#include <string_view>

#include "svg/matrix.h"

namespace tl::svg {

/// min-x, min-y, width, height.
using ViewBox = std::array<double, 4>;

/// Reads a viewBox: four numbers separated by whitespace and/or commas.
bool ParseViewBox(std::string_view text, ViewBox& box);

/// A length in user units, where a percentage is of `reference` (a
/// viewport's width or height; NaN when not known, and a percentage then
/// fails).
bool ResolveLength(std::string_view text, double reference, double& out);

/// The reference of a shape attribute's percentage in a viewport of this
/// size: the width for x, cx, rx, width..., the height for y, cy, ry,
/// height..., their root mean square for r.
double PercentReference(std::string_view attribute, double width, double height);

/// The map from `box` into the viewport of `width` by `height` at (x, y),
/// aligned as preserveAspectRatio `align` says.
Affine FitViewBox(const ViewBox& box, double x, double y, double width, double height, std::string_view align);

}  // namespace tl::svg
