// Number texts of the AI User suite, for host code that reads or writes them.
//
// Number to text writes fixed notation with exactly the requested number of
// decimal places (no decimal point for 0 places): an optional '-', the integer
// digits, '.', the decimals; rounded to nearest, ties to even, from the exact
// value of the float, '.' as the decimal separator whatever the locale, no grouping, no
// exponent, and no '-' on a value that prints as zero ("0.0000", never
// "-0.0000"). A value that is not finite prints as "nan", "inf" or "-inf".
// The text is length-prefixed: one length byte, then the characters.
//
// Text to number reads a length-prefixed decimal number: optional spaces, an
// optional sign, digits with an optional '.', an optional exponent, optional
// spaces. Anything else, and a value beyond the float range, answers
// kNotANumber and leaves the value as it was; a value too small for a float
// reads as the nearest float, possibly 0.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "tidyline/result.h"

namespace host {

/// Text that is not a number, or not one a float can hold.
inline constexpr tl::ResultCode kNotANumber = tl::FourChar("!Num");

/// The text number-to-text writes for `value` with `decimals` places (0 to
/// 255), without the length byte; empty when it would not fit in 255 characters.
std::string FormatNumber(float value, int decimals);

/// Reads `text` (without its length byte) as the text-to-number operation does.
tl::ResultCode ParseNumber(std::string_view text, float* value);

}  // namespace host
