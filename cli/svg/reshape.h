// A straightened shape written back as the same element: its geometry
// attributes from its new anchors, so that stylesheets and animations that
// name the element still reach it.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "svg/path_data.h"

namespace tl::svg {

/// A geometry attribute's new value text.
struct AttributeText {
  std::string_view name;
  std::string text;
};

/// For shape `element` read as `was` and now `now` (both in its own
/// coordinates, direction points on their anchors where straight): whether
/// `now` is still that shape, and if so the geometry attributes whose value
/// changed, in `changed`. A line stays a line, a polyline or polygon keeps
/// its points, a square-cornered rect that is still an axis-aligned
/// rectangle stays a rect; a circle, an ellipse or a rounded rect never does.
/// Every value reads back as the very anchors of `now`, but a rect's: its
/// corners may be off its axes by `rounding` (the rounding of its numbers,
/// a distance in its own coordinates), and it is written as the
/// axis-aligned rectangle through the middle of each edge; an edge within
/// `rounding` of where it was read keeps its value.
bool ReshapeAttributes(std::string_view element, const Subpath& was, const Subpath& now, float rounding,
                       std::vector<AttributeText>& changed);

}  // namespace tl::svg
