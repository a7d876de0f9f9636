// What the command left out of a selection it made itself (no --select):
// the hidden shapes and those in locked layers, which a host's Select All
// leaves alone. When the plug-in then finds nothing to straighten, its
// refusal alone does not say that these were there; this says how many,
// why, and how to reach them.
#pragma once
#include <string>

#include "svg/drawing.h"

namespace tl::cli {

/// One sentence on the art the drawing's Select All left out, ending with
/// the --select options that reach it, for example:
///   135 shapes were left out of the selection because they are in the
///   locked layer "CAD"; to straighten them, select them by name:
///   --select layer:CAD
/// Empty when nothing was left out.
std::string LeftOutSentence(const svg::Drawing& drawing);

}  // namespace tl::cli
