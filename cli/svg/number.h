// Numbers as SVG writes them, read into and printed from 32-bit floats.
// These two run for every coordinate of a file, so both avoid allocation
// and locale: reading goes through numbers::FromChars, printing through
// numbers::ShortestText, which gives the shortest text that reads back
// exactly; both read and print alike in every build.
#pragma once
#include <cstddef>
#include <string>

#include "numbers/numbers.h"

namespace tl::svg {

enum class NumberStatus {
  kOk,
  kMissing,     // no number starts here
  kOutOfRange,  // too large for a 32-bit float
};

struct NumberScan {
  const char* end;  // first byte after the number (== first when missing)
  NumberStatus status;
};

/// Reads one number of the SVG grammar at `first`:
///   sign? (digits ('.' digits?)? | '.' digits) (('e'|'E') sign? digits)?
/// An exponent marker not followed by digits is not part of the number, so
/// "1em" reads 1 and stops at 'e'. Values too small for a float read as a
/// zero of the same sign. Never reads at or past `last`.
NumberScan ScanFloat(const char* first, const char* last, float& value);

/// Longest text AppendFloat writes.
inline constexpr std::size_t kMaxFloatText = 16;
static_assert(kMaxFloatText >= numbers::kMaxShortestText);

/// Writes `value` into `out` as the shortest text that reads back as the same
/// float; returns the end. `out` must hold kMaxFloatText bytes; `value` must
/// be finite.
char* FormatFloat(char* out, float value);

/// Appends the shortest text of `value` to `text`.
void AppendFloat(std::string& text, float value);

}  // namespace tl::svg
