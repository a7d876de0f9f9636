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

/// Reads the CSS `transform` property: "none", or functions separated by
/// whitespace, their arguments separated by commas: matrix, translate(X|Y),
/// scale(X|Y), rotate, skew(X|Y). Angles take deg, rad, turn or grad,
/// lengths px; a bare 0 is either. On failure returns false with the offset
/// and what was expected there.
bool ParseCssTransform(std::string_view text, Affine& out, ParseError& error);

}  // namespace tl::svg
