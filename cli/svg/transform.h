// The `transform` attribute: a list of matrix, translate, scale, rotate,
// skewX and skewY, separated by whitespace and/or commas, applied so that
// the rightmost acts on the element's coordinates first.
#pragma once
#include <string_view>

#include "svg/matrix.h"
#include "svg/path_data.h"

namespace tl::svg {

/// Reads a transform list; empty text is the identity. On failure returns
/// false with the offset and what was expected there.
bool ParseTransform(std::string_view text, Affine& out, ParseError& error);

}  // namespace tl::svg
