// SVG's basic shapes as paths, the way a drawing program imports them:
// rect (with rounded corners), circle, ellipse, line, polyline, polygon.
#pragma once
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "svg/path_data.h"

namespace tl::svg {

/// True for the elements this file turns into paths.
bool IsShape(std::string_view element);

/// The attributes that hold a shape's geometry, which a <path> replaces.
std::span<const std::string_view> GeometryAttributes(std::string_view element);

/// Reads a length in user units: a number, optionally with px, in, cm, mm,
/// pt or pc. Relative units (%, em, ex...) cannot be placed without layout
/// and are refused, as is anything else.
bool ParseLength(std::string_view text, double& out);

enum class ShapeStatus {
  kPath,     // `out` holds the shape's one subpath
  kNothing,  // the shape draws nothing (a zero size, no points)
  kError,    // `message` says what is wrong; the shape is left alone
};

/// Returns an attribute's (decoded) value, or nothing when it is absent.
using AttributeLookup = std::function<std::optional<std::string>(std::string_view name)>;

/// Builds the subpath of shape `element` from its attributes.
ShapeStatus ShapeToSubpaths(std::string_view element, const AttributeLookup& attribute,
                            std::vector<Subpath>& out, std::string& message);

}  // namespace tl::svg
