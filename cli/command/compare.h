// --compare: a picture of what moved. A new SVG file draws every straightened
// path twice, as it was (red) and as it is now (teal, on top), over the other
// paths of the drawing in light grey, so that red shows only where a path
// moved. It uses nothing but plain paths and text, so any browser shows it.
#pragma once
#include <span>
#include <string>

#include "command/binding.h"
#include "svg/drawing.h"

namespace tl::cli {

/// The comparison of `root` (as read) with the host's paths after the run.
/// Call it before StoreResults, while the drawing still holds the paths as read.
std::string CompareDrawing(const svg::ArtNode& root, std::span<const BoundPath> paths);

}  // namespace tl::cli
