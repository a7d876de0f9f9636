// What a run straightens: every path, or the elements that --select names
// by id, by class (.CLASS) or by Inkscape layer (layer:NAME), less those that
// --exclude names in the same ways. A named group or compound path brings
// all its paths; a group with a member left out is no longer selected as a
// whole, only the members that are.
#pragma once
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "svg/drawing.h"

namespace tl::cli {

enum class SelectorKind { kId, kClass, kLayer };

struct Selector {
  SelectorKind kind = SelectorKind::kId;
  std::string name;  // the id, the class or the layer's label
};

/// "wall" is an id, ".furniture" a class, "layer:walls" a layer.
Selector ParseSelector(std::string_view text);

struct SelectionOutcome {
  std::vector<std::string> errors;    // selectors that match nothing
  std::vector<std::string> warnings;  // selectors that match only what holds no path
};

/// Sets the drawing's selected flags from the --select and --exclude texts.
SelectionOutcome ApplySelection(svg::Drawing& drawing, std::span<const std::string> select,
                                std::span<const std::string> exclude);

}  // namespace tl::cli
